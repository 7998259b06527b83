/*
 * Writes type changes to t_treecode inside write transactions and records each one in the change
 * log. addType locks the table and allocates the code inside the transaction. renameType and
 * deleteType first claim the row at the version the caller read, and let a RowConflict escape to
 * the caller. Other database errors become a false result instead.
 */
#include "typetreestore.h"

#include "typetree.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"

#include <QSqlQuery>

namespace {

const char *const InsertType = "insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(:code,:name,:path,:kind)";
const char *const RenameNode = "update t_treecode set F_name = :name, F_likecode = :path where F_code = :code and F_flag = :kind";
const char *const NodeName = "select F_name as \"F_name\", F_likecode as \"F_likecode\" from t_treecode where F_code = :code and F_flag = :kind";
// How the change log names the tree.
const char *const kTitle = "货品类型设置";
// The prefix match also deletes every descendant, because descendant codes begin with the deleted
// type's code.
const char *const DeleteTypes = "delete from t_treecode where F_code like :prefix ESCAPE '\\' and F_flag = :kind";

// Rewrites the head of the paths held in table.column: the path itself and the paths below it.
QString carryPathStatement(const QString &table, const QString &column, const QString &extraCondition)
{
    // The equality branch rewrites the path itself, and the like branch rewrites paths below it
    // with a separator after the old path. substr keeps everything after the old head.
    return QStringLiteral("update %1 set %2 = :newPath || substr(%2, :tailFrom) "
                          "where (%2 = :oldPath or %2 like :below ESCAPE '\\')%3")
        .arg(table, column, extraCondition);
}

} // namespace

TypeTreeStore::TypeTreeStore(TdmData &dm, const QString &kind) : m_dm(dm), m_kind(kind) {}

RowVersion::Record TypeTreeStore::record(const QString &code) const
{
    // Codes are unique within a kind only: the claim names the row by its key.
    QSqlQuery q = m_dm.newQuery();
    m_dm.exec(q, QStringLiteral("select F_ID from t_treecode where F_code = :code and F_flag = :kind"),
              {{QStringLiteral("code"), code}, {QStringLiteral("kind"), m_kind}});
    // If no row matches, the record carries a null id.
    return {QStringLiteral("t_treecode"), QStringLiteral("F_ID"), q.next() ? q.value(0) : QVariant(), code};
}

QString TypeTreeStore::addType(const QString &parentCode, const QString &name, const QString &path)
{
    DbTransaction t(m_dm, DbTransaction::Mode::Write);
    // The table lock is taken before the code is computed, so two desks adding under the same
    // parent cannot compute the same code between the lookup and the insert.
    m_dm.exec(SqlDialect::lockTableForWrite(m_dm.backend(), QStringLiteral("t_treecode")));
    const std::optional<QString> code = TypeTree::NextTypeCode(m_dm, parentCode, m_kind, 2);
    // When the level is full, the function returns without commit or insert, and the caller gets
    // an empty code.
    if (!code)
        return QString();
    m_dm.exec(m_dm.QryPub(), QLatin1String(InsertType),
              {{QStringLiteral("code"), *code},
               {QStringLiteral("name"), name},
               {QStringLiteral("path"), path},
               {QStringLiteral("kind"), m_kind}});
    ChangeLogEntry entry(QStringLiteral("t_treecode"), QString::fromUtf8(kTitle), *code, ChangeLogEntry::Action::New);
    entry.setMemo(path);
    entry.write(m_dm);
    t.commit();
    return *code;
}

bool TypeTreeStore::renameType(const QString &code, qint64 version, const QString &oldPath, const QString &newPath,
                               const QString &newName, RenameFailure *failure)
{
    // step records how far the rename got. Any database error before the name read reports Paths;
    // any later one reports Name.
    RenameFailure step = RenameFailure::Paths;
    try {
        DbTransaction t(m_dm, DbTransaction::Mode::Write);
        RowVersion::claim(m_dm, record(code), version);
        // Positions count characters on both backends.
        const int tailFrom = int(oldPath.toUcs4().size()) + 1;
        const SqlParams carry{{QStringLiteral("newPath"), newPath},
                              {QStringLiteral("tailFrom"), tailFrom},
                              {QStringLiteral("oldPath"), oldPath},
                              {QStringLiteral("below"), SqlDialect::escapeLike(oldPath + QLatin1Char('\\')) + QLatin1Char('%')}};
        QSqlQuery &q = m_dm.QryTemp();
        // The goods rows and the two document-line tables keep type paths as text, so they are
        // rewritten in the same transaction as the tree.
        m_dm.exec(q, carryPathStatement(QStringLiteral("t_goods"), QStringLiteral("F_type"), QString()), carry);
        m_dm.exec(q, carryPathStatement(QStringLiteral("depotD"), QStringLiteral("F_type"), QString()), carry);
        m_dm.exec(q, carryPathStatement(QStringLiteral("ddDepotD"), QStringLiteral("F_type"), QString()), carry);
        SqlParams treeParams = carry;
        treeParams.append({QStringLiteral("kind"), m_kind});
        // The tree's own paths are limited to this kind. The goods and line tables have no kind
        // column in these statements.
        m_dm.exec(q, carryPathStatement(QStringLiteral("t_treecode"), QStringLiteral("F_likecode"), QStringLiteral(" and F_flag = :kind")),
                  treeParams);
        step = RenameFailure::Name;
        // The old name is read before the update so the change log can record the name before and
        // after the change.
        const QList<QVariantMap> old = ChangeLogEntry::readRows(m_dm, QLatin1String(NodeName),
                                                                {{QStringLiteral("code"), code}, {QStringLiteral("kind"), m_kind}});
        m_dm.exec(q, QLatin1String(RenameNode),
                  {{QStringLiteral("name"), newName},
                   {QStringLiteral("path"), newPath},
                   {QStringLiteral("code"), code},
                   {QStringLiteral("kind"), m_kind}});
        ChangeLogEntry entry(QStringLiteral("t_treecode"), QString::fromUtf8(kTitle), code, ChangeLogEntry::Action::Edit);
        entry.addChange(QStringLiteral("F_name"), old.isEmpty() ? QVariant() : old.first().value(QStringLiteral("F_name")), newName);
        entry.addChange(QStringLiteral("F_likecode"), oldPath, newPath);
        entry.write(m_dm);
        t.commit();
    } catch (const RowConflict &) {
        throw;
    } catch (const DbError &e) {
        qWarning("type rename: %s", qPrintable(e.message()));
        if (failure)
            *failure = step;
        return false;
    }
    if (failure)
        *failure = RenameFailure::None;
    return true;
}

bool TypeTreeStore::deleteType(const QString &code, qint64 version)
{
    try {
        DbTransaction t(m_dm, DbTransaction::Mode::Write);
        RowVersion::claim(m_dm, record(code), version);
        // The row is read before deleting so the change log memo can keep the path of the type
        // that was removed.
        const QList<QVariantMap> old = ChangeLogEntry::readRows(m_dm, QLatin1String(NodeName),
                                                                {{QStringLiteral("code"), code}, {QStringLiteral("kind"), m_kind}});
        if (!m_dm.ExecCommand(QLatin1String(DeleteTypes),
                              {{QStringLiteral("prefix"), SqlDialect::escapeLike(code) + QLatin1Char('%')},
                               {QStringLiteral("kind"), m_kind}}))
            return false;
        ChangeLogEntry entry(QStringLiteral("t_treecode"), QString::fromUtf8(kTitle), code, ChangeLogEntry::Action::Delete);
        if (!old.isEmpty())
            entry.setMemo(old.first().value(QStringLiteral("F_likecode")).toString());
        entry.write(m_dm);
        t.commit();
    } catch (const RowConflict &) {
        throw;
    } catch (const DbError &e) {
        // This is the only error here shown to the user directly. The dialog's delete handler
        // shows nothing more when false comes back.
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError);
        return false;
    }
    return true;
}
