#pragma once

#include "settingsrow.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "软件当前设置": decimals of quantities, prices and amounts, the price-suggestion and
// goods-code switches, barcode entry, rows per printed page and the captions of the goods'
// eleven custom items. Saved settings take effect in the running session at once.
class TfrmSysInfoGl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSysInfoGl(QWidget *parent = nullptr);

    // The eleven custom items: check box cbZF1 ... cbRQ3 and caption field edtZF1 ... edtRQ3.
    QList<QCheckBox *> itemBoxes() const { return m_itemBoxes; }
    QList<QLineEdit *> itemFields() const { return m_itemFields; }

    void FormShow();
    void BitBtn2Click();   // 确定

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSpinBox *rceAmount;
    QSpinBox *rcePrice;
    QSpinBox *rceTotal;
    QCheckBox *CheckBox2;   // 自动生成货品编码
    QCheckBox *CheckBox3;   // 显示上次单价
    QCheckBox *CheckBox4;   // 显示上次本供应商单价
    QCheckBox *CheckBox5;   // 启用条码输入
    QSpinBox *rsPrintNum;
    QCheckBox *chkOverdueTip;    // 登录时提醒逾期未到货订单
    QSpinBox *rseDashRefresh;    // 今日概览刷新间隔（秒，0 不自动刷新）
    QList<QCheckBox *> m_itemBoxes;
    QList<QLineEdit *> m_itemFields;
    QPushButton *BitBtn2;
    QPushButton *BitBtn4;
    bool m_shown = false;
    SettingsRow m_row; // the settings row as read when the values were shown
};
