#pragma once

#include "installrun.h"

#include "forms/connectionfields.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QFormLayout;
class QPushButton;
class QRadioButton;

// The installation dialog of dbinstall: which database to create (a SQLite file beside the
// program or a database on a PostgreSQL server), the company name, whether to fill the demo
// company and whether an existing database may be replaced. "安装" creates it, writes
// Config.ini and says clearly whether it worked.
class TDlgDbInstall : public QDialog
{
    Q_OBJECT
public:
    // The request gives the initial field values, the folder relative SQLite names are taken
    // from and the Config.ini to write (none when empty).
    explicit TDlgDbInstall(const InstallRun::Request &initial, QWidget *parent = nullptr);
    ~TDlgDbInstall() override;

    // The request the fields describe.
    InstallRun::Request request() const;
    bool succeeded() const { return m_succeeded; }

    // After a failed start: shows the settings that failed (none when empty) and the error.
    void showFailure(const ConnectionSettings &failed, const QString &error);

    // The first start of a program that was never set up: three choices instead of the form,
    // the demo company (ticked), a new empty database or a database server, an existing
    // database under the chosen name kept and used, and the dialog closes once it is ready
    // (the program then starts).
    void setFirstStart();
    bool isFirstStart() const { return m_firstStart; }

    void btnInstallClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void driverChanged();
    void firstStartChoiceChanged();
    void demoToggled(bool on);
    void setBusy(bool busy);
    void showResult(bool ok, const QString &text);

    InstallRun::Request m_initial;
    ConnectionFields m_conn;
    QLineEdit *m_edtCompany = nullptr;
    QCheckBox *m_chkDemo = nullptr;
    QCheckBox *m_chkOverwrite = nullptr;
    QLabel *m_lblFailure = nullptr;
    QLabel *m_lblStatus = nullptr;
    QPushButton *m_btnInstall = nullptr;
    QPushButton *m_btnClose = nullptr;
    QFormLayout *m_form = nullptr;
    QRadioButton *m_rbDemo = nullptr;
    QRadioButton *m_rbEmpty = nullptr;
    QRadioButton *m_rbServer = nullptr;
    bool m_firstStart = false;
    bool m_busy = false;
    bool m_succeeded = false;
};
