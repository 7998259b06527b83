/*
 * Builds the row of captioned line edits under a document's lines, and fills it from a row of the
 * day's list or blanks it for a new document. The constructor adds a stretch before any box, so
 * the boxes sit to its right. Each addBox call appends a caption label and its edit as a pair, and
 * records the label for setCaptionsWithColon. showValues and clearValues write only the maker,
 * auditor and entry date boxes, plus the audit date box once addAuditDateBox has created it.
 */
#include "documentbottompanel.h"

#include "documentlinemodel.h"

#include "data/session.h"
#include "data/sqlparams.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A stored date as "yyyy-MM-dd"; a missing one (none, or before 1901-08-14) as nothing.
QString dateText(const QVariant &v)
{
    const QDate d = Sql::toDate(v);
    // A valid QDate is not enough. isMissingDate also rules out the stored placeholder for "no
    // date", so that value shows as empty text.
    return d.isValid() && !DocumentLineModel::isMissingDate(v) ? d.toString(kDateFormat) : QString();
}
} // namespace

DocumentBottomPanel::DocumentBottomPanel(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("pZD"));
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->addStretch(1);
    m_maker = addBox("edtMaker", "制 单 人", true);
    m_auditer = addBox("edtAuditer", "审 核 人", true);
    m_entryDate = addBox("edtDate", "制单日期", false);
}

QLineEdit *DocumentBottomPanel::addBox(const char *name, const char *caption, bool readOnly)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    auto *l = new QLabel(QString::fromUtf8(caption), this);
    // The buddy lets the caption's mnemonic move the focus to its box.
    l->setBuddy(e);
    m_labels << l;
    m_layout->addWidget(l);
    m_layout->addWidget(e);
    return e;
}

QLineEdit *DocumentBottomPanel::addAuditDateBox()
{
    // The box is created at most once, and later calls return the same one.
    if (!m_auditDate)
        m_auditDate = addBox("edtAudDate", "审核日期", true);
    return m_auditDate;
}

void DocumentBottomPanel::setCaptionsWithColon()
{
    for (QLabel *l : std::as_const(m_labels))
        if (!l->text().endsWith(QStringLiteral("：")))
            l->setText(l->text() + QStringLiteral("："));
}

void DocumentBottomPanel::showValues(const GridDataModel &list, int row, bool entryDateToday)
{
    m_maker->setText(list.value(row, QStringLiteral("F_Maker")).toString());
    QString entry = dateText(list.value(row, QStringLiteral("F_date")));
    // Today only replaces an empty or missing stored date, never a real one.
    if (entry.isEmpty() && entryDateToday)
        entry = QDate::currentDate().toString(kDateFormat);
    m_entryDate->setText(entry);
    bool ok = false;
    // A document counts as audited only when F_CheckFlag converts to a number that is not 0. A
    // null value or non-numeric text means not audited.
    const bool audited = list.value(row, QStringLiteral("F_CheckFlag")).toInt(&ok) != 0 && ok;
    if (audited || m_auditorAlways)
        m_auditer->setText(list.value(row, QStringLiteral("F_Auditer")).toString());
    else
        m_auditer->clear();
    // The audit date follows the audit flag alone, even when the auditor is always shown.
    if (m_auditDate) {
        if (audited)
            m_auditDate->setText(dateText(list.value(row, QStringLiteral("F_AudDate"))));
        else
            m_auditDate->clear();
    }
}

void DocumentBottomPanel::clearValues(bool forNew, bool blankMaker, bool entryDateToday)
{
    // The maker is blanked only for a new document with blankMaker set. Otherwise, including an
    // empty day, the box shows the current operator's name.
    if (blankMaker && forNew)
        m_maker->clear();
    else
        m_maker->setText(Session::instance().sOperName);
    m_auditer->clear();
    if (m_auditDate)
        m_auditDate->clear();
    // A new document always shows today as its entry date. Otherwise the box shows today only when
    // entryDateToday is set.
    if (forNew || entryDateToday)
        m_entryDate->setText(QDate::currentDate().toString(kDateFormat));
    else
        m_entryDate->clear();
}

bool DocumentBottomPanel::checkEntryDate()
{
    // The entry date box can be typed into; only a real date is stored.
    if (QDate::fromString(entryDate(), kDateFormat).isValid())
        return true;
    ShowMess(QStringLiteral("制单日期不正确，请按“年-月-日”输入！"), MessNotice, parentWidget());
    m_entryDate->setFocus();
    return false;
}

QString DocumentBottomPanel::entryDate() const
{
    return m_entryDate->text().trimmed();
}
