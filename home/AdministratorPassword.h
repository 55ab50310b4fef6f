#pragma once
// The administrator password of the log viewer. It is a setting held only as
// a salted PBKDF2-HMAC-SHA256 hash, "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in Base64), under the key "Administrator/PasswordHash" of the
// reader's settings. Without that setting the built-in hash below is used.
#include <QByteArray>
#include <QString>

namespace AdministratorPassword {

// The settings key and the built-in hash used when the key is absent.
inline constexpr const char *SettingsKey = "Administrator/PasswordHash";
QString DefaultHash();

// The settings file read for the hash; empty means the reader's usual
// per-user settings. Tests point it at a temporary file.
void SetSettingsFile(const QString &iniPath);

// The hash in force: the setting when it is present, else the default.
QString StoredHash();

// PBKDF2 with HMAC-SHA256 (RFC 8018), dkLen bytes; empty when iterations or
// dkLen is below one.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int dkLen);

// A hash string in the stored form, for the given password and salt.
QString MakeHash(const QString &password, const QByteArray &salt, int iterations);

// True when the password matches the hash string (compared in constant time).
// A malformed hash string matches nothing.
bool Matches(const QString &password, const QString &hash);

// The check of the password dialog: the typed text against StoredHash().
bool Verify(const QString &password);

} // namespace AdministratorPassword
