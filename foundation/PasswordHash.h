#pragma once
#include <QString>

// Passwords kept as a salted PBKDF2-HMAC-SHA256 hash in the self-describing form
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in base64), so that a settings file that
// is read by the wrong person gives away no password.
inline constexpr char PasswordHashScheme[] = "pbkdf2-sha256";
inline constexpr int DefaultPasswordHashIterations = 600000;
// The work one comparison may cost: a value asking more is refused, not computed.
inline constexpr int MaxPasswordHashIterations = 5000000;

// The stored form of `password` with a fresh random salt; empty when the random source fails or
// the count lies outside 1 to MaxPasswordHashIterations.
QString MakePasswordHash(const QString& password, int iterations = DefaultPasswordHashIterations);
// Whether the stored value is in the hash form (well made or not).
bool IsPasswordHash(const QString& stored);
// Whether `entered` is the password that `stored` holds: through the hash when it is one, else
// as clear text. Compared in constant time; a damaged hash matches nothing.
bool PasswordMatchesStored(const QString& entered, const QString& stored);
