#pragma once

#include <QDate>
#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "数据备份及恢复": the backup folder (kept in SysInfo for every client), the schedule of the
// automatic backup (kept in this client's Config.ini), the day's backup on demand and the
// restore from a chosen backup file.
class TFrmDataBack : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataBack(QWidget *parent = nullptr);

    QLineEdit *backPath() const { return edtBackPath; }
    int schedule() const;
    void setSchedule(int mode);
    // The day whose file "备份" writes (today unless a test sets it).
    void setToday(const QDate &day) { m_today = day; }

    // Whether the operator asked to start the program again after a restore.
    bool restartRequested() const { return m_restart; }
    // Whether a restore replaced the database (with or without the restart).
    bool restored() const { return m_restored; }

    void FormShow();
    void BackDataClick();     // 备份
    void RecoverDataClick();  // 恢复
    void Button1Click();      // 确定
    void pickFolderClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The restore itself once the file is chosen; false when it did not happen.
    bool restoreFrom(const QString &file);
    // Whether the operator may restore: holds the backup command and re-enters his password.
    bool restoreAllowed();

    QLineEdit *edtBackPath;
    QButtonGroup *RadioGroup1;
    QPushButton *BackData;
    QPushButton *RecoverData;
    QPushButton *Button1;
    QPushButton *Button2;
    QDate m_today;
    bool m_restart = false;
    bool m_restored = false;
    bool m_shown = false;
};
