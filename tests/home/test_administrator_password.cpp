/*
 * Tests the administrator password module without a GUI: the PBKDF2-HMAC-SHA256 derivation against
 * fixed vectors, its refusal of non-positive rounds and lengths, the layout of the default hash,
 * which typed values Verify accepts, that a hash in the settings file is ignored, and that Matches
 * rejects malformed hash strings. initTestCase sends per-user settings into a temporary folder
 * once. init then resets the global state and points the log folder there before each test.
 */
#include "core/GlobalState.h"
#include "home/AdministratorPassword.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace AP = AdministratorPassword;

// The temporary folder lives as long as the test object, so the settings and any log of every test
// share it, and it is removed when the object is destroyed.
class TestAdministratorPassword : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // The value the reader has always been delivered with, put together
    // here only to check that the built-in hash belongs to it.
    static QString builtIn() { return QStringLiteral("wend") + QStringLiteral("spike"); }

private slots:
    void initTestCase()
    {
        // The reader's names, and its per-user settings in the test's folder.
        QCoreApplication::setOrganizationName(QStringLiteral("Marvendi"));
        QCoreApplication::setApplicationName(QStringLiteral("Marvendi"));
        // A default-constructed QSettings then finds its file under this folder by the
        // organization and application names set above, which noPasswordHashSettingIsRead checks.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init()
    {
        // Runs before each test so global state left by an earlier test cannot affect the next,
        // and any log output lands in the temporary folder.
        ResetGlobalState();
        LogFolder = dir.path() + QLatin1Char('/');
    }

    // RFC 7914 section 11 and common PBKDF2-HMAC-SHA256 vectors.
    void pbkdf2MatchesKnownVectors_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("expectedHex");
        QTest::newRow("rfc7914 c=1 64 bytes")
            << QByteArray("passwd") << QByteArray("salt") << 1
            << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                          "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        QTest::newRow("c=2") << QByteArray("password") << QByteArray("salt") << 2
                             << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("c=4096") << QByteArray("password") << QByteArray("salt") << 4096
                                << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        // The RFC 6070 inputs under SHA-256: a key cut inside its second
        // block, and NUL bytes inside password and salt.
        QTest::newRow("c=4096 40 bytes")
            << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
            << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
        QTest::newRow("c=4096 with NUL bytes")
            << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
            << QByteArray("89b69d0516f829893c696226650a8687");
    }
    void pbkdf2MatchesKnownVectors()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, expectedHex);
        // The key length asked for is half the hex digits, so 128 digits ask for 64 bytes and 80
        // digits for 40 bytes, a length that is not a whole number of 32-byte blocks.
        const QByteArray key =
            AP::Pbkdf2Sha256(password, salt, iterations, int(expectedHex.size() / 2));
        QCOMPARE(key.toHex(), expectedHex);
    }

    void pbkdf2RefusesNoRoundsAndNoLength()
    {
        // Zero or negative rounds, and a zero or negative key length, each give an empty key, not
        // a key of some default size.
        QVERIFY(AP::Pbkdf2Sha256("password", "salt", 0, 32).isEmpty());
        QVERIFY(AP::Pbkdf2Sha256("password", "salt", -5, 32).isEmpty());
        QVERIFY(AP::Pbkdf2Sha256("password", "salt", 1, 0).isEmpty());
        QVERIFY(AP::Pbkdf2Sha256("password", "salt", 1, -1).isEmpty());
    }

    void defaultHashIsTheBuiltInPasswordAndHoldsNoClearText()
    {
        const QString hash = AP::DefaultHash();
        QVERIFY(hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
        QVERIFY(!hash.contains(builtIn(), Qt::CaseInsensitive));
        // The stored hash has four $-separated parts: the scheme tag, the round count (at least
        // 100000), the base64 salt (at least 16 bytes) and the key. The case-insensitive search
        // above ensures the built-in value does not appear in it as text.
        const QStringList parts = hash.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QVERIFY(parts[1].toInt() >= 100000);
        QVERIFY(QByteArray::fromBase64(parts[2].toLatin1()).size() >= 16);
        // Recomputing the hash from the built-in value and the stored salt.
        QCOMPARE(AP::MakeHash(builtIn(), QByteArray::fromBase64(parts[2].toLatin1()),
                              parts[1].toInt()),
                 hash);
    }

    void verifyChecksTheBuiltInPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Only the exact value is accepted: a change of case, a missing last character, an added
        // character and empty input are all refused.
        QTest::newRow("exact") << builtIn() << true;
        QTest::newRow("other case") << builtIn().toUpper() << false;
        QTest::newRow("first letter capital") << (builtIn().left(1).toUpper() + builtIn().mid(1)) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("prefix") << builtIn().chopped(1) << false;
        QTest::newRow("longer") << builtIn() + QStringLiteral("x") << false;
    }
    void verifyChecksTheBuiltInPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(AP::Verify(typed), accepted);
    }

    // The password is the one fixed password: a hash put under
    // [Administrator] PasswordHash of the reader's settings file is not read.
    void noPasswordHashSettingIsRead()
    {
        // Few rounds keep this fast. The inner block ends the QSettings object after sync, so the
        // value is written out before it is read back below.
        const QString other = AP::MakeHash(QStringLiteral("Another one"), QByteArray("0123456789abcdef"), 1000);
        QString file;
        {
            QSettings settings;
            settings.setValue(QStringLiteral("Administrator/PasswordHash"), other);
            settings.sync();
            file = settings.fileName();
        }
        // The file lies in the temporary folder and really holds the key. So the refusal that
        // follows comes from Verify not reading the setting, not from the value never having been
        // stored.
        QVERIFY(file.startsWith(dir.path()));
        QVERIFY(QSettings().contains(QStringLiteral("Administrator/PasswordHash")));
        QVERIFY(!AP::Verify(QStringLiteral("Another one")));
        QVERIFY(AP::Verify(builtIn()));
    }

    void malformedHashesMatchNothing_data()
    {
        QTest::addColumn<QString>("hash");
        // Each bad row changes one part of a well-formed hash of "pw" with 10 rounds: the scheme
        // name, the rounds set to 0 or 2000000000, the last part made invalid base64 or a
        // too-short key, or the last part dropped.
        const QString good = AP::MakeHash(QStringLiteral("pw"), QByteArray("saltsaltsaltsalt"), 10);
        QTest::newRow("empty") << QString();
        QTest::newRow("clear text") << QStringLiteral("pw");
        QTest::newRow("other scheme") << QString(good).replace(QStringLiteral("sha256"), QStringLiteral("md5"));
        QTest::newRow("zero iterations") << QString(good).replace(QStringLiteral("$10$"), QStringLiteral("$0$"));
        QTest::newRow("huge iterations") << QString(good).replace(QStringLiteral("$10$"), QStringLiteral("$2000000000$"));
        QTest::newRow("bad base64") << good.left(good.lastIndexOf(QLatin1Char('$')) + 1) + QStringLiteral("!!!!");
        QTest::newRow("short key") << good.left(good.lastIndexOf(QLatin1Char('$')) + 1) + QStringLiteral("AAAA");
        QTest::newRow("missing part") << good.left(good.lastIndexOf(QLatin1Char('$')));
    }
    void malformedHashesMatchNothing()
    {
        QFETCH(QString, hash);
        // The well-formed hash is checked first, so a passing row cannot come from Matches
        // refusing every hash.
        QVERIFY(AP::Matches(QStringLiteral("pw"), AP::MakeHash(QStringLiteral("pw"), QByteArray("saltsaltsaltsalt"), 10)));
        QVERIFY(!AP::Matches(QStringLiteral("pw"), hash));
    }
};

// Builds main() around a QCoreApplication with no widgets. The moc include supplies the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAdministratorPassword)
#include "test_administrator_password.moc"
