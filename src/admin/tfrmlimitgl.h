#pragma once

#include "operatorstore.h"

#include <QDialog>

#include <functional>

class KeyPreview;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class RowConflict;

// The editor of one operator ("用户权限") or one role ("角色权限"). A new entry keeps the
// editor open after each save for the next one; an edited entry closes it. Every save calls
// the window's `saved` signal so that the list behind it is read again.
//
//   TFrmLimitGl e(TFrmLimitGl::OperatorMode, this);
//   if (e.setUp(code, true)) e.exec();
class TFrmLimitGl : public QDialog
{
    Q_OBJECT
public:
    enum Mode { OperatorMode, RoleMode };

    TFrmLimitGl(Mode mode, QWidget *parent = nullptr);

    // Edit operator / role (code, is-edit): the saved code when the editor closed with OK,
    // else empty.
    static QString EditOperator(QWidget *parent, const QString &code, bool isEdit, const std::function<void()> &saved = {});
    static QString EditRole(QWidget *parent, const QString &code, bool isEdit, const std::function<void()> &saved = {});

    // Fills the editor for a new entry or for the entry with this code; false (message shown)
    // when the entry cannot be read.
    bool setUp(const QString &code, bool isEdit);

    Mode mode() const { return m_mode; }
    QString savedCode() const { return m_savedCode; }

    // "保存"
    void BitBtn1Click();
    // "全选" / "清除" of the permission list
    void selectAllLimits(bool checked);

signals:
    void saved();

private:
    // Sizes the rights list to show every right in three whole columns.
    void fitLimitColumns();
    void buildOperatorPage();
    void buildRolePages();
    void clearOperator();
    void clearRole();
    void fillRoles(const QString &currentCode);
    void showDepots(bool own);
    void cbeDepotButtonClick();
    bool saveOperator();
    bool saveRole();
    // Another desk changed or deleted the record meanwhile.
    void conflictMeanwhile(const RowConflict &conflict);
    OperatorRecord operatorFromFields() const;
    // "审核限额": the amount box with its hint, and whether it holds none or an amount >= 0.
    QWidget *addAuditLimitField(QWidget *page);
    bool auditLimitValid() const;
    RoleRecord roleFromFields() const;
    static QString edit(Mode mode, QWidget *parent, const QString &code, bool isEdit, const std::function<void()> &saved);

    Mode m_mode;
    bool m_isEdit = false;
    QString m_openedCode;
    qint64 m_openedId = 0;       // the record being edited, as read
    qint64 m_openedVersion = 0;
    QString m_savedCode;

    QTabWidget *PageControl1 = nullptr;
    // operator page
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtPassWord = nullptr;
    QComboBox *cbbPart = nullptr;
    QPlainTextEdit *Mem1 = nullptr;
    QList<QCheckBox *> m_flags;
    QGroupBox *rgCKflag = nullptr;
    QRadioButton *m_allDepots = nullptr;
    QRadioButton *m_ownDepots = nullptr;
    QWidget *m_depotBox = nullptr;
    QLineEdit *cbeDepot = nullptr;
    QLineEdit *edtAuditLimit = nullptr;
    // role pages
    QLineEdit *edtPartCode = nullptr;
    QLineEdit *edtPartName = nullptr;
    QPlainTextEdit *Mem2 = nullptr;
    QListWidget *clbPartLimit = nullptr;
    // always
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    KeyPreview *m_keys = nullptr;
};
