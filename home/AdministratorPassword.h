#pragma once
// The administrator password of the log viewer: one fixed password, held in
// the program only as a salted PBKDF2-HMAC-SHA256 hash,
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in Base64).
#include <QByteArray>
#include <QString>

namespace AdministratorPassword {

// The hash of the built-in password.
QString DefaultHash();

// PBKDF2 with HMAC-SHA256 (RFC 8018), dkLen bytes; empty when iterations or
// dkLen is below one.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int dkLen);

// A hash string in the stored form, for the given password and salt.
QString MakeHash(const QString &password, const QByteArray &salt, int iterations);

// True when the password matches the hash string (compared in constant time).
// A malformed hash string matches nothing.
bool Matches(const QString &password, const QString &hash);

// The check of the password dialog: the typed text against DefaultHash().
bool Verify(const QString &password);

} // namespace AdministratorPassword
