#pragma once

#include <QList>
#include <QWidget>

class GridDataModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// The panel under a document's lines: the maker, the auditor and the entry date ("制 单 人",
// "审 核 人", "制单日期") on the right, optionally the audit date; a window may put more
// fields before them through boxLayout().
class DocumentBottomPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentBottomPanel(QWidget *parent = nullptr);

    QHBoxLayout *boxLayout() const { return m_layout; }
    QLineEdit *makerBox() const { return m_maker; }
    QLineEdit *auditerBox() const { return m_auditer; }
    QLineEdit *entryDateBox() const { return m_entryDate; }
    // "审核日期" after the entry date (documents that keep their audit date).
    QLineEdit *addAuditDateBox();
    QLineEdit *auditDateBox() const { return m_auditDate; }
    // The captions end in "：".
    void setCaptionsWithColon();
    // The auditor shows for an audited document only (default), or always.
    void setAuditorAlwaysShown(bool always) { m_auditorAlways = always; }

    // Values from a row of the day's list; `entryDateToday`: an empty entry date shows today
    // rather than nothing.
    void showValues(const GridDataModel &list, int row, bool entryDateToday);
    // Cleared for a new document (maker = operator unless `blankMaker`) or an empty day.
    void clearValues(bool forNew, bool blankMaker, bool entryDateToday);
    // Whether the entry date box holds a real date; otherwise says so and takes the focus there.
    bool checkEntryDate();
    // The entry date as typed (trimmed).
    QString entryDate() const;

private:
    QLineEdit *addBox(const char *name, const char *caption, bool readOnly);

    QHBoxLayout *m_layout;
    QList<QLabel *> m_labels;
    QLineEdit *m_maker;
    QLineEdit *m_auditer;
    QLineEdit *m_entryDate;
    QLineEdit *m_auditDate = nullptr;
    bool m_auditorAlways = false;
};
