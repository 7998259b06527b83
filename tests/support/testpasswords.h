#pragma once

#include <QString>

// Password hashes for fixtures, made at the hashing library's minimum limits. The stored string
// names its own limits, so the program verifies it exactly as one of its own; only making it is
// cheap (a fixture that adds operators would otherwise spend a fifth of a second on each).
namespace TestPasswords {

// The stored form of a password, as Password::hash makes it but at minimum cost; empty for an
// empty password.
QString cheapHash(const QString &clear);

} // namespace TestPasswords
