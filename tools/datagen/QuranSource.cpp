/*
 * Loads the 114 surahs from two JSON arrays. Names, Arabic text and English come from
 * quran_en.json, and only each ayah's transliteration comes from quran_transliteration.json; the
 * two files are paired by position. readArray yields each file as a JSON array or an error
 * message. ReadQuranSource checks counts and numbering as it fills the output.
 */
#include "tools/datagen/QuranSource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
bool readArray(const QString &path, QJsonArray &out, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A file that parses but holds an object rather than an array also fails here.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        error = QStringLiteral("%1 is not a JSON array: %2").arg(path, parseError.errorString());
        return false;
    }
    out = doc.array();
    return true;
}
}

bool ReadQuranSource(const QString &distFolder, std::vector<SourceSurah> &surahs, QString &error)
{
    QJsonArray english;
    QJsonArray transliteration;
    if (!readArray(distFolder + QStringLiteral("/quran_en.json"), english, error)
        || !readArray(distFolder + QStringLiteral("/quran_transliteration.json"), transliteration, error))
        return false;
    // Both files must hold 114 entries, because surahs and ayahs are matched by index, not by id.
    if (english.size() != 114 || transliteration.size() != 114) {
        error = QStringLiteral("expected 114 surahs, found %1 and %2").arg(english.size()).arg(transliteration.size());
        return false;
    }
    // The output is cleared only once both files have loaded. A later check that fails returns
    // with the surahs read so far still in it.
    surahs.clear();
    for (int i = 0; i < 114; ++i) {
        const QJsonObject en = english.at(i).toObject();
        const QJsonObject tr = transliteration.at(i).toObject();
        SourceSurah surah;
        surah.number = en.value(QStringLiteral("id")).toInt();
        surah.arabicName = en.value(QStringLiteral("name")).toString();
        surah.transliteratedName = en.value(QStringLiteral("transliteration")).toString();
        surah.meaning = en.value(QStringLiteral("translation")).toString();
        // Any type other than medinan, including a missing one, counts as Meccan.
        surah.meccan = en.value(QStringLiteral("type")).toString() != QLatin1String("medinan");
        surah.totalAyahs = en.value(QStringLiteral("total_verses")).toInt();
        const QJsonArray enVerses = en.value(QStringLiteral("verses")).toArray();
        const QJsonArray trVerses = tr.value(QStringLiteral("verses")).toArray();
        // The id must equal the position plus one, and both files must hold exactly total_verses
        // ayahs for this surah.
        if (surah.number != i + 1 || surah.totalAyahs <= 0 || enVerses.size() != surah.totalAyahs
            || trVerses.size() != surah.totalAyahs) {
            error = QStringLiteral("surah %1: ayah counts do not agree").arg(i + 1);
            return false;
        }
        for (int a = 0; a < surah.totalAyahs; ++a) {
            const QJsonObject ev = enVerses.at(a).toObject();
            const QJsonObject tv = trVerses.at(a).toObject();
            SourceAyah ayah;
            ayah.number = ev.value(QStringLiteral("id")).toInt();
            ayah.arabic = ev.value(QStringLiteral("text")).toString();
            ayah.english = ev.value(QStringLiteral("translation")).toString();
            ayah.transliteration = tv.value(QStringLiteral("transliteration")).toString();
            // Arabic and English must be present, while an empty transliteration is accepted.
            if (ayah.number != a + 1 || ayah.arabic.isEmpty() || ayah.english.isEmpty()) {
                error = QStringLiteral("surah %1 ayah %2: missing text").arg(i + 1).arg(a + 1);
                return false;
            }
            surah.ayahs.push_back(ayah);
        }
        surahs.push_back(std::move(surah));
    }
    return true;
}
