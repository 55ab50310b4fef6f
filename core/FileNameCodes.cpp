#include "core/FileNameCodes.h"

#include "core/FileServices.h"

namespace {
// The running value moves by the step from one digit to the next; an odd
// digit adds to it, an even one subtracts. Start values lie where every
// letter of three positions stays within a..z (v-8 >= 'a', v+9 <= 'z').
struct CodeRule {
    int start;
    int step;
};
constexpr CodeRule SurathRule{106, 2};
constexpr CodeRule AyathRule{112, -3};
// Page codes never start with 'l', so no page name meets "xlhq", "xlfo",
// "xlri", "xlen" or "xlml".
constexpr CodeRule PageRule{113, -4};

QString code(const QString &digits, CodeRule rule)
{
    QString out;
    int running = rule.start;
    for (QChar ch : digits) {
        const int d = ch.digitValue() < 0 ? 0 : ch.digitValue();
        out += QChar(d % 2 == 1 ? running + d : running - d);
        running += rule.step;
    }
    return out;
}
}

QString EncryptSurathNumber(const QString &digits)
{
    return code(AddZeros_100(digits.trimmed().remove(QLatin1Char(' '))), SurathRule);
}

QString EncryptAyathNumber(const QString &digits)
{
    return code(AddZeros_100(digits.trimmed().remove(QLatin1Char(' '))), AyathRule);
}

QString EncryptString(const QString &digits)
{
    return code(digits, PageRule);
}

QString PageImageFileName(const QString &imageFolder, int pageNumber)
{
    return imageFolder + QStringLiteral("x") + EncryptString(AddZeros_100(QString::number(pageNumber)))
           + QStringLiteral(".qvd");
}

QString StoredRecitationFileName(const QString &soundFolder, int surath, int ayath)
{
    return soundFolder + EncryptSurathNumber(QString::number(surath)) + QStringLiteral("b")
           + EncryptAyathNumber(QString::number(ayath)) + QStringLiteral(".qvx");
}

