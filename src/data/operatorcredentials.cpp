/*
 * Runs the dialect's operator statements through TdmData, passing the code plus either a proof or
 * the hash of a new password. A check first reads the challenge with challengeOf, then derives the
 * proof from that challenge and the typed text. done() accepts both shapes of answer a backend
 * statement can give: one truth row or a count of changed rows.
 */
#include "operatorcredentials.h"

#include "dberror.h"
#include "sqldialect.h"
#include "tdmdata.h"

#include "platform/password.h"

#include <QSqlQuery>

namespace OperatorCredentials {

namespace {

// Gives an empty challenge when no row comes back for the code.
QString challengeOf(TdmData &dm, const QString &code)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, SqlDialect::operatorChallenge(dm.backend()), {{QStringLiteral("code"), code}});
    return q.next() ? Password::challenge(q.value(0).toString()) : QString();
}

// Whether a statement that either gives one row with a truth value or changes rows did.
bool done(QSqlQuery &q)
{
    if (q.isSelect())
        return q.next() && q.value(0).toInt() != 0;
    return q.numRowsAffected() > 0;
}

bool proves(TdmData &dm, const QString &code, const QString &challenge, const QString &typed)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, SqlDialect::operatorLogin(dm.backend()),
            {{QStringLiteral("code"), code}, {QStringLiteral("proof"), Password::proof(challenge, typed)}});
    return done(q);
}

} // namespace

// The trimmed password is tried first, and the typed one as it stands only when it differs; " abc
// " tries "abc", then " abc ". The code is trimmed for both tries, and the challenge is read once.
bool login(TdmData &dm, const QString &code, const QString &typed)
{
    const QString challenge = challengeOf(dm, code.trimmed());
    return proves(dm, code.trimmed(), challenge, typed.trimmed())
        || (typed != typed.trimmed() && proves(dm, code.trimmed(), challenge, typed));
}

bool matchesExactly(TdmData &dm, const QString &code, const QString &typed)
{
    return proves(dm, code.trimmed(), challengeOf(dm, code.trimmed()), typed);
}

// An empty challenge counts as no password.
bool needsPassword(TdmData &dm, const QString &code) { return !challengeOf(dm, code.trimmed()).isEmpty(); }

// The old password is proved untrimmed, against the challenge read just before the statement runs.
bool changeOwn(TdmData &dm, const QString &code, const QString &oldTyped, const QString &newPassword)
{
    const QString challenge = challengeOf(dm, code.trimmed());
    QSqlQuery q = dm.newQuery();
    dm.exec(q, SqlDialect::changeOwnPassword(dm.backend()),
            {{QStringLiteral("code"), code.trimmed()},
             {QStringLiteral("proof"), Password::proof(challenge, oldTyped)},
             {QStringLiteral("hash"), Password::hash(newPassword)}});
    return done(q);
}

// No challenge or proof is sent here; the statement's result is not examined.
void set(TdmData &dm, const QString &code, const QString &newPassword)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, SqlDialect::setOperatorPassword(dm.backend()),
            {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("hash"), Password::hash(newPassword)}});
}

} // namespace OperatorCredentials
