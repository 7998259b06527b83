#pragma once

#include <QString>

#include <optional>

class TdmData;

// The amount up to which an operator may audit documents (OperList.F_AuditLimit, empty: no
// limit). Auditing or un-auditing a document whose total exceeds the operator's limit is
// refused, so that larger amounts go to a second, entitled person:
//
//   const AuditLimit::Check c = AuditLimit::check(dm, operCode, "ddDepotM", code);
//   if (!c.allowed) { ShowMess(c.message, c.kind, this); return; }
namespace AuditLimit {

// The operator's limit (none when empty or the operator is unknown). Throws DbError.
std::optional<double> of(TdmData &dm, const QString &operCode);
// Stores the operator's limit (none: empty). Runs inside the caller's transaction; throws
// DbError.
void set(TdmData &dm, const QString &operCode, std::optional<double> limit);

// The refusal for a document of this total under this limit (empty when it is allowed).
QString refusal(std::optional<double> limit, double total);

struct Check {
    bool allowed = true;
    QString message; // the refusal, or what failed
    int kind = 0;    // MessWarning for a refusal, MessError for a failure
};
// Whether the operator may audit (or un-audit) the document with this code of the master
// table, by its stored total F_TotalPrice. A failed read refuses with the database's message.
Check check(TdmData &dm, const QString &operCode, const QString &masterTable, const QString &code);

} // namespace AuditLimit
