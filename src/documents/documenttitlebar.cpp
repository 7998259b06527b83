/*
 * Builds the bar above a document: a date label with a calendar-popup date editor on the left, the
 * enlarged bold title centred between two stretches, and the bold audit status on the right.
 */
#include "documenttitlebar.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

DocumentTitleBar::DocumentTitleBar(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_date(new QDateEdit(QDate::currentDate(), this)),
      m_status(new QLabel(this))
{
    m_title->setObjectName(QStringLiteral("Label1"));
    QFont f = m_title->font();
    // The title grows relative to the inherited font, so a 10-point font becomes 16 points and the
    // title follows the platform's size.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    m_title->setFont(f);
    m_date->setObjectName(QStringLiteral("dtpXzDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *dateLabel = new QLabel(QStringLiteral("日期："), this);
    dateLabel->setBuddy(m_date);
    m_status->setObjectName(QStringLiteral("Label22"));
    QFont sf = m_status->font();
    sf.setBold(true);
    m_status->setFont(sf);
    // Called once here so that the status label starts with the unaudited text and colour rather
    // than empty.
    setAudited(false);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(8, 4, 8, 4);
    line->addWidget(dateLabel);
    line->addWidget(m_date);
    line->addStretch(1);
    line->addWidget(m_title);
    line->addStretch(1);
    line->addWidget(m_status);
}

void DocumentTitleBar::setAudited(bool audited)
{
    m_status->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    // The colour goes into the style sheet together with the text, so both always change together.
    m_status->setStyleSheet(audited ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}
