#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TdmData;

// One operator as the operator editor shows and saves it.
struct OperatorRecord {
    QString code;
    QString name;
    // The password typed in the editor. When editing, an empty field keeps the stored one.
    QString password;
    QString partCode;
    QString mem;
    bool disabled = false;                 // F_Flag "用户禁用"
    // F_new, F_edit, F_del, F_check, F_set, F_YGedit, F_HPedit, F_KHedit, F_price
    std::array<bool, 9> flags{true, true, true, true, true, true, true, true, true};
    int ckFlag = 0;                        // 0 all depots, 1 only the depots below
    QString depots;                        // stored form 'A','B'
    qint64 version = 0;                    // the row version it was read at
    std::optional<double> auditLimit;      // F_AuditLimit "审核限额" (none: no limit)
};

// One role with the permission codes it grants.
struct RoleRecord {
    QString code;
    QString name;
    QString mem;
    bool disabled = false;
    QStringList limitCodes;
    qint64 version = 0;
};

// Reads and writes operators and roles. Every write runs in one transaction; a failure rolls
// back and throws DbError (the caller shows its message).
//
//   OperatorStore::saveOperator(dm, rec, editId);      // editId 0: a new operator
namespace OperatorStore {

// The code of the built-in administrator, which nobody edits or deletes.
inline QString builtInCode() { return QStringLiteral("000"); }
// The command that manages operators and roles: at least one enabled operator keeps it.
inline QString adminLimitCode() { return QStringLiteral("103"); }

// The operator with this code (false when there is none); the password stays empty.
bool loadOperator(TdmData &dm, const QString &code, OperatorRecord *out, qint64 *id);
bool loadRole(TdmData &dm, const QString &code, RoleRecord *out, qint64 *id);

// F_ID of the operator / role with this code, 0 when there is none. Throws DbError.
qint64 operatorId(TdmData &dm, const QString &code);
qint64 roleId(TdmData &dm, const QString &code);

// Inserts (id 0) or updates the operator row. On update an empty password keeps the stored
// hash. The password is stored as its hash only. Updates and deletions claim the row at the
// version it was read at: RowConflict when another desk changed or deleted it since.
void saveOperator(TdmData &dm, const OperatorRecord &rec, qint64 id);
// Inserts (id 0) or updates the role and rewrites its permission rows from limitCodes.
void saveRole(TdmData &dm, const RoleRecord &rec, qint64 id);
void deleteOperator(TdmData &dm, const QString &code, qint64 version);
// Deletes the role and its permission rows.
void deleteRole(TdmData &dm, const QString &code, qint64 version);

// How many operators refer to the role.
int operatorsOfRole(TdmData &dm, const QString &partCode);

// Whether an enabled operator other than `exceptCode` can still manage operators (holds the
// administration command through an enabled role, or is the built-in administrator).
bool anotherAdministrator(TdmData &dm, const QString &exceptCode);
// Whether an enabled operator can still manage operators when the role `partCode` is saved
// with these codes (or deleted, when `deleted`). A role's "disabled" flag only keeps it out of
// the editor's role list; its operators keep their commands.
bool administratorAfterRoleChange(TdmData &dm, const QString &partCode, const QStringList &codes, bool deleted);
// Whether this operator record grants the administration command.
bool grantsAdministration(TdmData &dm, const OperatorRecord &rec);

} // namespace OperatorStore
