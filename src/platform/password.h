#pragma once

#include <QString>

// Operator passwords are stored as salted Argon2id hashes. An empty stored value means
// "empty password" (the built-in operator of a new database has one).
namespace Password {

// The stored form of a password typed by the user; empty for an empty password.
QString hash(const QString &clear);

// True when the typed password matches the stored form.
bool verify(const QString &stored, const QString &typed);

// A stored form without its digest: the algorithm, its costs and the salt. It is all a client
// needs to prove a password to a database that does not hand out the stored forms; empty for
// an empty password. A text that is a challenge already comes back as it is.
QString challenge(const QString &stored);

// The stored form the typed password gives under the challenge (same salt and costs): equal to
// the stored form exactly when the password is right. An empty challenge proves the empty
// password only; a challenge that cannot be used gives a text that matches nothing.
QString proof(const QString &challenge, const QString &typed);

} // namespace Password
