#pragma once

#include "settingsrow.h"

#include <QDialog>

class FormBinder;
class KeyPreview;
class QLineEdit;
class QPushButton;

// "公司信息": the company's own data kept in SysInfo and printed on documents.
class TFrmUserInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUserInfo(QWidget *parent = nullptr);

    void FormShow();
    // "修改": the stored values again. False when they cannot be read.
    bool loadValues();
    void clearFields();       // 重填
    void btnSaveClick();      // 保存
    void edtHomepageDblClick();
    void edtEmailDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormBinder *m_form;
    QLineEdit *edtCode;
    QLineEdit *edtPhone;
    QLineEdit *edtMovePhone;
    QLineEdit *edtHomepage;
    QLineEdit *edtEmail;
    KeyPreview *m_keys;
    bool m_shown = false;
    SettingsRow m_row; // the settings row as read when the values were shown
};
