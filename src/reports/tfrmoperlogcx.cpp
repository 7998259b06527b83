/*
 * Defines the change log query window: ChangeLog entries left-joined to their changed-field rows,
 * with a readable caption for each field. Filters cover operation date, operator, logged title,
 * code and action. The descriptor gives two row openers. One is a document link, found from the
 * row's table and title and given only while the document still has a date. The other is a record
 * opener that receives the row's table and code. The descriptor is built once on the first call.
 */
#include "tfrmoperlogcx.h"

#include "reportrecords.h"

#include "data/changelog.h"
#include "data/fieldcaptions.h"
#include "data/tdmdata.h"
#include "widgets/griddatamodel.h"

namespace {

const QStringList kColumns{
    QStringLiteral("c.F_ID"),       QStringLiteral("c.F_OperTime"), QStringLiteral("c.F_OperCode"), QStringLiteral("c.F_OperName"),
    QStringLiteral("c.F_Desk"),     QStringLiteral("c.F_Title"),    QStringLiteral("c.F_Table"),    QStringLiteral("c.F_Code"),
    QStringLiteral("c.F_Action"),   QStringLiteral("c.F_Memo"),     QStringLiteral("d.F_Line"),     QStringLiteral("d.F_Field"),
    QStringLiteral("d.F_OldValue"), QStringLiteral("d.F_NewValue")};
// One row per changed field; an entry without changed fields is one row.
const QString kFrom = QStringLiteral("from ChangeLog c left join ChangeLogD d on d.F_LogID = c.F_ID where (1=1)");
// Entries come in log ID order, and the fields of one entry by their own ID.
const QString kOrder = QStringLiteral(" order by c.F_ID, d.F_ID");

// The date of a document: the day its window lists it on.
const QString kEntryDate = QStringLiteral("select F_date from %1 where F_Code = :code");

ReportQuery buildQuery(const ReportInput &in)
{
    // The field as the clerk knows it, beside its column name.
    const SqlStatement caption = FieldCaptions::captionExpression(QStringLiteral("c.F_Table"), QStringLiteral("d.F_Field"));
    // The caption expression becomes an extra select column, F_FieldCaption, and its parameters
    // join the select's own so they are bound with it.
    ReportQuery q = ReportQuery::selecting(kColumns + QStringList{caption.sql + QStringLiteral(" as F_FieldCaption")}, kFrom);
    q.select.params += caption.params;
    ReportSqlBuilder b;
    // Filters are gathered in a builder, and its where text and parameters are appended after the
    // select.
    in.applyFilters(b);
    q += b.statement();
    q.append(kOrder);
    return q;
}

// The document kind a log row stands for: the master table and the title it was logged under.
std::optional<DocKind> documentKindOf(const QString &table, const QString &title)
{
    // Both tests must hold: the table must equal the kind's master table, ignoring case, and the
    // title must match exactly. The first of the five kinds that matches wins, and if none matches
    // the result is nullopt.
    for (DocKind k : {DocKind::Order, DocKind::Receipt, DocKind::Return, DocKind::Invoice, DocKind::Payment}) {
        const DocumentKindInfo &info = documentKind(k);
        if (table.compare(QLatin1String(info.masterTable), Qt::CaseInsensitive) == 0 && title == QString::fromUtf8(info.title))
            return k;
    }
    return std::nullopt;
}

std::optional<DocumentLink> rowDocument(const GridDataModel &rows, int sourceRow)
{
    const QString table = rows.value(sourceRow, QStringLiteral("F_Table")).toString();
    const std::optional<DocKind> kind = documentKindOf(table, rows.value(sourceRow, QStringLiteral("F_Title")).toString());
    const QString code = rows.value(sourceRow, QStringLiteral("F_Code")).toString();
    TdmData *dm = TdmData::instance();
    // Without a known kind, a code, or the data module, there is no document to look up.
    if (!kind || code.isEmpty() || !dm)
        return std::nullopt;
    // A deleted document has no day to open on.
    const QVariant day = dm->QueryString(kEntryDate.arg(QLatin1String(documentKind(*kind).masterTable)), {{QStringLiteral("code"), code}});
    // kEntryDate is filled with the kind's master table and bound to the code. The date it returns
    // becomes the day in the link.
    const QDate entry = Sql::toDate(day);
    if (!entry.isValid())
        return std::nullopt;
    return DocumentLink{*kind, code, entry};
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmOperLogCX");
    d.caption = QStringLiteral("操作日志查询");
    d.command = 111;
    d.layoutName = QStringLiteral("OperLogCX");
    d.templateName = QStringLiteral("frOperLogCX");
    d.exportName = QStringLiteral("操作日志");

    // Operator names match at their start; the combo is listed from OperList in code order when
    // the window is shown.
    FilterSpec oper = FilterSpec::prefixText(QStringLiteral("cbbOper"), QStringLiteral("操 作 员："), QStringLiteral("c.F_OperName"),
                                             FilterSpec::Kind::Combo);
    oper.list = [] { return SqlStatement{QStringLiteral("select F_Name from OperList order by F_Code"), {}}; };
    oper.fill = FilterSpec::Fill::AtShow;
    FilterSpec table = FilterSpec::prefixText(QStringLiteral("cbbTable"), QStringLiteral("数 据 表："), QStringLiteral("c.F_Title"),
                                              FilterSpec::Kind::Combo);
    // This filter matches the logged title, not the table name; its list, the distinct titles in
    // the log, is filled on enter.
    table.list = [] { return SqlStatement{QStringLiteral("select distinct F_Title from ChangeLog order by F_Title"), {}}; };
    table.fill = FilterSpec::Fill::OnEnter;
    FilterSpec action = FilterSpec::valueOnly(QStringLiteral("cbbAction"), QStringLiteral("操    作："), FilterSpec::Kind::Choice);
    action.items = QStringList{QStringLiteral("全部")} + ChangeLogEntry::actionTexts();
    // Item 0 is 全部 and adds nothing; item i adds c.F_Action equal to action text i - 1, so the
    // second item picks the first action text.
    action.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        if (v.toInt() > 0)
            b.equals(QStringLiteral("c.F_Action"), ChangeLogEntry::actionTexts().value(v.toInt() - 1));
    };
    // Dates filter on c.F_OperDate, while the grid shows F_OperTime.
    d.filters = {FilterSpec::dateFrom(QStringLiteral("操作日期：自"), QStringLiteral("c.F_OperDate")),
                 FilterSpec::dateTo(QStringLiteral("c.F_OperDate")),
                 oper,
                 table,
                 FilterSpec::containsText(QStringLiteral("edtCode"), QStringLiteral("编    号："), QStringLiteral("c.F_Code")),
                 action};

    GridColumn time(QStringLiteral("F_OperTime"), QStringLiteral("操作时间"), 130);
    time.setFooterText(QStringLiteral("合计"));
    d.columns = {time,
                 GridColumn(QStringLiteral("F_OperName"), QStringLiteral("操作员"), 70),
                 GridColumn(QStringLiteral("F_Desk"), QStringLiteral("机器"), 90),
                 GridColumn(QStringLiteral("F_Title"), QStringLiteral("数据表"), 90),
                 GridColumn(QStringLiteral("F_Code"), QStringLiteral("编号"), 120),
                 GridColumn(QStringLiteral("F_Action"), QStringLiteral("操作"), 45),
                 GridColumn(QStringLiteral("F_Line"), QStringLiteral("行"), 110),
                 GridColumn(QStringLiteral("F_FieldCaption"), QStringLiteral("字段"), 90),
                 GridColumn(QStringLiteral("F_OldValue"), QStringLiteral("原值"), 140),
                 GridColumn(QStringLiteral("F_NewValue"), QStringLiteral("新值"), 140),
                 GridColumn(QStringLiteral("F_Memo"), QStringLiteral("说明"), 160),
                 GridColumn(QStringLiteral("F_OperCode"), QStringLiteral("操作员编号"), 70),
                 GridColumn(QStringLiteral("F_Table"), QStringLiteral("表名"), 80),
                 GridColumn(QStringLiteral("F_Field"), QStringLiteral("字段名"), 90)};
    d.query = buildQuery;
    d.document = rowDocument;
    // The record opener gets the row's table and code and the widget it was opened from, and
    // returns what ReportRecords::open returns.
    d.openRecord = [](const GridDataModel &rows, int sourceRow, QWidget *from) {
        return ReportRecords::open(rows.value(sourceRow, QStringLiteral("F_Table")).toString(),
                                   rows.value(sourceRow, QStringLiteral("F_Code")).toString(), from);
    };
    return d;
}

} // namespace

const ReportDescriptor &TfrmOperLogCX::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
