/*
 * Builds the before and after snapshots of a document that the change log compares, and the short
 * size text for new and deleted documents. read takes the master row by F_ID, finds its F_Code,
 * and then reads the lines stored under that code. compare passes both snapshots to
 * ChangeLogEntry. It uses lineFields to choose the compared columns, and the first of those
 * columns to name each line.
 */
#include "documentchanges.h"

#include "data/changelog.h"
#include "data/tdmdata.h"

#include <QSqlQuery>

namespace DocumentChanges {

QStringList lineFields(const DocumentKindInfo &kind)
{
    // Goods lines compare five fields. Other kinds compare only the settled document and the
    // amount, and in both cases the key field comes first.
    if (kind.goodsLines)
        return {QStringLiteral("F_GoodCode"), QStringLiteral("F_Amount"), QStringLiteral("F_Price"), QStringLiteral("F_Rate"),
                QStringLiteral("F_TotalPrice")};
    return {QStringLiteral("F_CGDcode"), QStringLiteral("F_TotalPrice")};
}

Snapshot read(TdmData &dm, const DocumentKindInfo &kind, qint64 id)
{
    Snapshot s;
    s.header = ChangeLogEntry::readRow(dm, QLatin1String(kind.masterTable), QStringLiteral("F_ID"), id);
    if (!s.exists())
        return s;
    QString code;
    // The column name is matched without regard to case. If several keys match, the last one wins.
    for (auto it = s.header.cbegin(); it != s.header.cend(); ++it)
        if (it.key().compare(QLatin1String("F_Code"), Qt::CaseInsensitive) == 0)
            code = it.value().toString();
    // Ordering by F_ID keeps the lines in entry order. The table name comes from the kind, and the
    // code is bound as a parameter.
    s.lines = ChangeLogEntry::readRows(dm,
                                       QStringLiteral("select F_ID, %1 from %2 where F_Code = :code order by F_ID")
                                           .arg(lineFields(kind).join(QStringLiteral(", ")), QLatin1String(kind.lineTable)),
                                       {{QStringLiteral("code"), code}}, QLatin1String(kind.lineTable));
    return s;
}

void compare(ChangeLogEntry &entry, const DocumentKindInfo &kind, const Snapshot &before, const Snapshot &after)
{
    entry.compareRows(before.header, after.header);
    // The key is F_GoodCode for goods lines and F_CGDcode otherwise.
    const QString key = lineFields(kind).first();
    entry.compareLines(before.lines, after.lines, QStringLiteral("F_ID"), lineFields(kind), [&](const QVariantMap &line, int position) {
        // Example: the line at position 2 whose key is A01 is named "第2行 A01".
        return QStringLiteral("第%1行 %2").arg(position).arg(ChangeLogEntry::valueText(line.value(key)));
    });
}

QString summary(TdmData &dm, const DocumentKindInfo &kind, const QString &code)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // coalesce turns the null sum of a document without lines into 0, so it still reports 0 lines
    // and an amount of 0.
    dm.exec(q, QStringLiteral("select count(*), coalesce(sum(F_TotalPrice),0) from %1 where F_Code = :code").arg(QLatin1String(kind.lineTable)),
            {{QStringLiteral("code"), code}});
    // When no row comes back, the summary is empty text.
    if (!q.next())
        return QString();
    return QStringLiteral("%1 行，金额 %2").arg(q.value(0).toInt()).arg(ChangeLogEntry::valueText(q.value(1).toDouble()));
}

} // namespace DocumentChanges
