/*
 * Derives and checks PBKDF2-SHA256 hashes in the four-part "$"-separated string form: MakeHash
 * writes that form, Matches parses it and recomputes the key, and Verify applies Matches to the
 * built-in hash.
 */
#include "home/AdministratorPassword.h"

#include <QPasswordDigestor>
#include <QStringList>

namespace AdministratorPassword {

namespace {
// Caps the iteration count read from a hash string, so that a string with a huge count cannot make
// Matches run for a very long time.
constexpr int MaxIterations = 10'000'000;
}

QString DefaultHash()
{
    // The hash of the password the reader has always shipped with.
    return QStringLiteral("pbkdf2-sha256$210000$BpPYMZM40x/clElqKAEjuw==$"
                          "viKzY++t5LaXrHYkg2IdwEivxDVmPlbnvGl6VoJ7Hn4=");
}

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int dkLen)
{
    // The length is signed here and unsigned in Qt: a negative one must not
    // reach it as a huge request.
    if (iterations < 1 || dkLen < 1)
        return {};
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations,
                                              quint64(dkLen));
}

QString MakeHash(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray key = Pbkdf2Sha256(password.toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool Matches(const QString &password, const QString &hash)
{
    // Example: "pbkdf2-sha256$210000$<salt>$<key>" splits into four parts; an extra or missing "$"
    // gives another count and fails.
    const QStringList parts = hash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto expected = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    // An empty salt or a stored key under 16 bytes is rejected; the key is then derived at the
    // stored key's length, so both are the same size for the loop below.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() < 16)
        return false;
    const QByteArray actual =
        Pbkdf2Sha256(password.toUtf8(), salt.decoded, iterations, int(expected.decoded.size()));
    // Every byte is compared whatever mismatches came earlier, so the time taken does not depend
    // on where the first difference lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected.decoded[i]);
    return diff == 0;
}

bool Verify(const QString &password)
{
    return Matches(password, DefaultHash());
}

} // namespace AdministratorPassword
