#pragma once

#include <QString>

class TdmData;

// How an operator proves his password to the database, the same on both backends: the client
// reads the challenge of the stored form (salt and costs, never the stored form itself where a
// server guards it), computes the proof of the typed password and lets the database compare.
// A right password also binds the connection to the operator, so that a server lets an
// administrator's connection - and no other desk's - change operators, roles and passwords.
// Every function throws DbError when a statement fails.
namespace OperatorCredentials {

// Whether the typed password is the operator's; blanks around the typed text do not count
// (a password stored with blanks of its own still matches when typed exactly). On a match the
// connection is bound to the operator.
bool login(TdmData &dm, const QString &code, const QString &typed);

// Whether the typed password, blanks included, is the operator's (the connection is bound to
// him on a match, as at the login).
bool matchesExactly(TdmData &dm, const QString &code, const QString &typed);

// Whether the operator has a password at all (an empty one is proved by typing nothing).
bool needsPassword(TdmData &dm, const QString &code);

// Stores the new password when the old one, typed exactly, is the operator's; false (and
// nothing changed) when it is not.
bool changeOwn(TdmData &dm, const QString &code, const QString &oldTyped, const QString &newPassword);

// Stores the operator's new password; a server allows it on an administrator's connection only.
// Run it inside the transaction of the operator's save.
void set(TdmData &dm, const QString &code, const QString &newPassword);

} // namespace OperatorCredentials
