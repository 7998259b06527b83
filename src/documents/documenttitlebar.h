#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;

// The line above a document: the browse date on the left, the form's title in the middle and
// the audit status ("已审核" in red, "未审核" in black) on the right.
class DocumentTitleBar : public QWidget
{
    Q_OBJECT
public:
    DocumentTitleBar(const QString &title, QWidget *parent = nullptr);

    QDateEdit *dateEdit() const { return m_date; }
    void setAudited(bool audited);

private:
    QLabel *m_title;
    QDateEdit *m_date;
    QLabel *m_status;
};
