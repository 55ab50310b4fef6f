/*
 * Builds the sample content of the generator from the source surahs: surah and ayah records,
 * messages, topic notes, library items, and search tables for words, names and subjects, plus the
 * alphabet letters and verb endings. BuildContent runs its steps in order, because later steps
 * read what earlier ones stored: topics scan the stored ayah Malayalam, the library rewrites ayah
 * media fields, word hit lists search the stored ayah texts, and verb endings read the finished
 * Malayalam word list. The fixed Malayalam texts go through ml and mlText, which report faults
 * through a file-level pointer to the caller's error string, set only while BuildContent runs.
 * English text is stored with every apostrophe as '@' and Malayalam font text with '[' as '~'.
 */
#include "tools/datagen/Content.h"

#include "core/FileNameCodes.h"
#include "core/FontText.h"
#include "tools/datagen/MalayalamText.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
// Short surahs recited by speech in the full profile.
const QSet<int> SpokenSurahs{1, 103, 108, 112, 113, 114};

// The first fault met while encoding the builder's fixed Malayalam texts.
QString *fixedTextError = nullptr;

QString ml(const char16_t *unicode)
{
    // Encodes a UTF-16 literal as fixed Malayalam font text; any fault goes into fixedTextError.
    return FixedMalayalam(QString::fromUtf16(unicode), fixedTextError);
}

QString mlText(const QString &unicode)
{
    return FixedMalayalam(unicode, fixedTextError);
}

bool hasTopic(int surah, int ayah)
{
    // A fixed arithmetic rule, so every run marks the same ayahs: surah 1, ayah 5 gives 31 + 35 =
    // 66, and 66 % 11 == 0, so it has a topic.
    return (surah * 31 + ayah * 7) % 11 == 0;
}

int topicNumber(int surah, int ayah, int which)
{
    // Always in 1..150: surah 1, ayah 5, which 0 gives (7 + 15 + 0) % 150 + 1 = 23, and which 1
    // adds 41 to give 64.
    return ((surah * 7 + ayah * 3 + which * 41) % 150) + 1;
}

QString withoutInsertions(const QString &english)
{
    // Removes each bracketed insertion together with the blanks before it; for example "[And] they
    // said , yes ." becomes "They said, yes." after collapsing blanks, joining the punctuation and
    // raising the first letter.
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\[[^\\]]*\\]"));
    QString text = english;
    text.remove(bracketed);
    text = text.simplified();
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    text.replace(QStringLiteral(" ."), QStringLiteral("."));
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString ordinal(int n)
{
    const int lastTwo = n % 100;
    const char *suffix = "th";
    // 11, 12 and 13 keep "th" even at higher hundreds: 12 gives "12th", 22 gives "22nd", and 113
    // gives "113th" because 113 % 100 is 13.
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

// Removes the marks that the Uthmani script puts around the letters, so that
// a speech synthesiser reads plain Arabic.
QString cleanArabic(const QString &arabic)
{
    QString out;
    for (QChar ch : arabic) {
        const ushort c = ch.unicode();
        // Drops the Quranic annotation marks U+06D6 to U+06ED, the superscript alef U+0670 and the
        // tatweel U+0640.
        if ((c >= 0x06D6 && c <= 0x06ED) || c == 0x0670 || c == 0x0640)
            continue;
        if (c == 0x0671) { // alef wasla
            out += QChar(0x0627);
            continue;
        }
        out += ch;
    }
    // Collapses the blanks that removed marks leave behind.
    return out.simplified();
}

struct MessageText {
    int number;
    const char16_t *text;
};

// The Malayalam interface texts by number, with the meaning of the English
// texts they stand for.
const MessageText Messages[] = {
    {1, u"അപ്രതീക്ഷിതമായ പിശക്...!!!"},
    {2, u"പുറത്തു പോകണോ ...? "},
    {3, u"സ്ക്രീൻ റെസല്യൂഷൻ കുറവാണ്...!!!"},
    {4, u"റെസല്യൂഷൻ കുറഞ്ഞത് 800 * 600 ആയിരിക്കണം"},
    {5, u"ഇപ്പോൾ പാരായണം ചെയ്യുന്നത് സൂറത്ത് "},
    {6, u" ആയത്ത്"},
    {7, u"തെറ്റായ പാസ്‌വേഡ്...!!! നിങ്ങൾ അഡ്മിനിസ്ട്രേറ്റർ അല്ല ...!!!"},
    {8, u"നിങ്ങൾ ഒരു നുഴഞ്ഞുകയറ്റക്കാരനാണ് ... !!!"},
    {9, u"പരിധി"},
    {10, u" സൂറത്ത് "},
    {11, u"ആവർത്തനം"},
    {12, u"സമയം"},
    {13, u"സെക്കന്റ്"},
    {14, u"സൂറത്തിന്റെ പേര്"},
    {15, u"സൂറത്ത് നമ്പർ"},
    {16, u"ആയത്ത് നമ്പർ"},
    {17, u"മലയാളം"},
    {18, u"ഇംഗ്ലീഷ്"},
    {19, u"വാക്ക്"},
    {20, u"വിഷയം"},
    {21, u"പേര്"},
    {22, u"ആ വാക്ക് മാത്രം"},
    {23, u"ആ വാക്കിൽ തുടങ്ങുന്നവ"},
    {24, u"ആ വാക്ക് അടങ്ങുന്നവ"},
    {25, u"മെർക്വിസ്റ്റ് വെയ്ൻ"},
    {26, u"ഡോർണവെൽ"},
    {27, u" എല്ലാ വാക്കുകളും "},
    {28, u" ഫലങ്ങൾ ഒന്നുമില്ല"},
    {29, u" ഫലം കണ്ടെത്തി"},
    {30, u" ഫലങ്ങൾ കണ്ടെത്തി"},
    {31, u"പരമകാരുണികനും കരുണാനിധിയുമായ അല്ലാഹുവിന്റെ നാമത്തിൽ"},
    {32, u"പാരായണം ചെയ്യുന്നില്ല"},
    {33, u"മായ്ക്കുക"},
    {34, u"മക്കയിൽ അവതരിച്ചത്"},
    {35, u"മദീനയിൽ അവതരിച്ചത്"},
    {36, u"വിവരങ്ങൾ"},
    {37, u"സഹായം"},
    {38, u"സൗണ്ട് കാർഡ് ഇല്ല...!!! പാരായണം പ്രവർത്തിക്കില്ല...!!!"},
};

// The related pairs are (surah, ayah); video chooses "VID-" rather than "IMG-" in the media
// reference an ayah receives.
struct LibraryEntry {
    bool video;
    const char *id;
    const char *titleEnglish;
    const char16_t *titleMalayalam;
    const char *descriptionEnglish;
    const char16_t *descriptionMalayalam;
    std::vector<std::pair<int, int>> related;
};

// Media identifiers are capital letters and digits: no recitation name
// (three small letters, "b", three small letters) and no page name can equal
// them.
const std::vector<LibraryEntry> &libraryEntries()
{
    // Built once; the order of the entries fixes the order and scene numbers, and decides which
    // item claims an ayah's media first.
    static const std::vector<LibraryEntry> entries{
        {false, "PH01", "The House in Makkah", u"മക്കയിലെ ഭവനം",
         "A drawing of the ancient House of worship in Makkah, with the open courtyard around it.",
         u"മക്കയിലെ പുരാതന ആരാധനാലയത്തിന്റെ ചിത്രം.", {{106, 3}, {2, 125}, {3, 96}, {22, 26}}},
        {false, "PH02", "Mount Sinai", u"സീനാ പർവ്വതം",
         "The mountain by which the fig, the olive and the secure city are sworn.",
         u"സീനാ പർവ്വതത്തിന്റെ ചിത്രം.", {{95, 2}, {52, 1}, {19, 52}, {28, 46}}},
        {false, "PH03", "Dwellings carved in the rock", u"പാറയിൽ കൊത്തിയ വീടുകൾ",
         "Homes cut into the mountains by a people of old.", u"പാറയിൽ കൊത്തിയ പഴയ വീടുകൾ.",
         {{69, 4}, {15, 82}, {89, 9}, {7, 74}}},
        {false, "PH04", "The cave", u"ഗുഹ", "A cave in the hills, a place of refuge.", u"മലയിലെ ഒരു ഗുഹ.",
         {{18, 9}, {18, 10}, {18, 17}}},
        {true, "VD01", "Night and day", u"രാവും പകലും",
         "The sun sets and the night comes: a short clip of the alternation of night and day.",
         u"രാവും പകലും മാറിമാറി വരുന്നതിന്റെ ചെറിയ ദൃശ്യം.", {{92, 1}, {92, 2}, {93, 1}, {93, 2}, {3, 190}}},
        {true, "VD02", "The two seas", u"രണ്ടു കടലുകൾ",
         "Waves of the sea: a short clip of moving water.", u"കടലിലെ തിരമാലകളുടെ ചെറിയ ദൃശ്യം.",
         {{82, 3}, {55, 19}, {55, 20}, {25, 53}}},
        {true, "VD03", "Rain and green land", u"മഴയും പച്ചപ്പും",
         "Rain falls on dry land and it turns green.", u"മഴ പെയ്ത് ഭൂമി പച്ചയാകുന്നതിന്റെ ദൃശ്യം.",
         {{80, 25}, {2, 164}, {22, 5}}},
    };
    return entries;
}

struct SubjectEntry {
    const char *english;
    const char16_t *malayalam;
    std::vector<const char *> keys; // lower-case fragments searched in the English translation
};

const std::vector<SubjectEntry> &subjectEntries()
{
    // Keys match as substrings of the lower-cased translation, so "patien" finds both patience and
    // patient.
    static const std::vector<SubjectEntry> entries{
        {"Prayer", u"നമസ്കാരം", {"prayer"}},
        {"Charity", u"ദാനധർമ്മം", {"charity", "zakah", "spend"}},
        {"Patience", u"ക്ഷമ", {"patien"}},
        {"Paradise", u"സ്വർഗ്ഗം", {"paradise", "gardens"}},
        {"Hellfire", u"നരകം", {"hellfire", "the fire"}},
        {"Mercy", u"കാരുണ്യം", {"merc"}},
        {"Repentance", u"പശ്ചാത്താപം", {"repent"}},
        {"Day of Judgement", u"ന്യായവിധി ദിനം", {"day of resurrection", "day of judgement", "day of recompense"}},
        {"Creation", u"സൃഷ്ടി", {"created", "creation"}},
        {"Guidance", u"സന്മാർഗ്ഗം", {"guid"}},
        {"Gratitude", u"നന്ദി", {"grateful", "thank"}},
        {"Prophets", u"പ്രവാചകന്മാർ", {"prophet", "messenger"}},
    };
    return entries;
}

const char *const Names[] = {
    "Allah",   "Moses",   "Abraham", "Noah",    "Jesus",     "Mary",    "Pharaoh", "Adam",  "Joseph",
    "David",   "Solomon", "Jacob",   "Isaac",   "Ishmael",   "Lot",     "Aaron",   "Jonah", "Job",
    "Zechariah", "John",  "Muhammad", "Gabriel", "Satan",    "Iblees",  "Hud",     "Salih", "Shu'ayb",
    "Luqman",  "Thamud",  "Aad",     "Makkah",  "Egypt",
};

// Latin spellings that BuildContent turns into font text; any that come out equal are kept only
// once.
const char *const MalayalamNames[] = {
    "Allah", "Moosa", "Ibraheem", "Nooh", "Eesa", "Maryam", "FirAAawn", "Adam", "Yoosuf", "Dawood",
    "Sulayman", "YaAAqoob", "Ishaq", "IsmaAAeel", "Loot", "Haroon", "Yoonus", "Ayyoob", "Zakariyya",
    "Yahya", "Muhammad", "Jibreel", "Shaytan", "Iblees", "Hood", "Salih", "ShuAAayb", "Luqman",
    "Thamood", "AAad", "Makka", "Misr",
};

const QSet<QString> &stopWords()
{
    // Words left out of the English counts; only words of three or more letters are counted at
    // all.
    static const QSet<QString> words{
        QStringLiteral("the"),  QStringLiteral("and"),   QStringLiteral("of"),   QStringLiteral("to"),
        QStringLiteral("in"),   QStringLiteral("is"),    QStringLiteral("a"),    QStringLiteral("that"),
        QStringLiteral("they"), QStringLiteral("you"),   QStringLiteral("for"),  QStringLiteral("who"),
        QStringLiteral("not"),  QStringLiteral("will"),  QStringLiteral("be"),   QStringLiteral("them"),
        QStringLiteral("it"),   QStringLiteral("we"),    QStringLiteral("he"),   QStringLiteral("have"),
        QStringLiteral("from"), QStringLiteral("and"),   QStringLiteral("with"), QStringLiteral("are"),
        QStringLiteral("those"), QStringLiteral("their"), QStringLiteral("his"), QStringLiteral("said"),
        QStringLiteral("what"), QStringLiteral("but"),   QStringLiteral("your"), QStringLiteral("which"),
        QStringLiteral("was"),  QStringLiteral("were"),  QStringLiteral("has"),  QStringLiteral("this"),
        QStringLiteral("him"),  QStringLiteral("indeed"), QStringLiteral("upon"), QStringLiteral("all"),
        QStringLiteral("when"), QStringLiteral("there"), QStringLiteral("our"),  QStringLiteral("then"),
        QStringLiteral("had"),  QStringLiteral("any"),   QStringLiteral("its"),  QStringLiteral("she"),
        QStringLiteral("her"),  QStringLiteral("or"),    QStringLiteral("if"),   QStringLiteral("so"),
        QStringLiteral("by"),   QStringLiteral("on"),    QStringLiteral("as"),   QStringLiteral("no"),
        QStringLiteral("do"),   QStringLiteral("an"),    QStringLiteral("at"),   QStringLiteral("us"),
    };
    return words;
}

bool isLeadingSign(QChar c)
{
    // A letter for which MalayalamFilingLetter looks past the first character of a word.
    return c == QLatin1Char('s') || c == QLatin1Char('t') || c == QLatin1Char('{');
}

// Does the text hold the word at its start or after one of the delimiters
// " ,(" (byte for byte, as the word search compares Malayalam: a capital and
// a small letter of the font encoding are different Malayalam letters)?
bool startsWordIn(const QString &text, const QString &word)
{
    const qsizetype n = word.size();
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
        // Position 0 counts as coming after a blank, so a word at the very start of the text
        // matches.
        const QChar before = at == 0 ? QChar(u' ') : text.at(at - 1);
        if (before != QLatin1Char(' ') && before != QLatin1Char(',') && before != QLatin1Char('('))
            continue;
        // Only the start of the word is checked, so text "x,abc" holds word "ab": at 2 the
        // character before is ',' and "ab" matches.
        if (QStringView(text).mid(at, n) == word)
            return true;
    }
    return false;
}
}

QString ToStoredEnglish(const QString &text)
{
    QString out = text;
    // Curly quotes and straight apostrophes all become '@', which is also why the English word
    // pattern accepts '@'.
    out.replace(QChar(0x2019), QLatin1Char('@'));
    out.replace(QChar(0x2018), QLatin1Char('@'));
    out.replace(QLatin1Char('\''), QLatin1Char('@'));
    return out;
}

QString ToStoredMalayalam(const QString &fontText)
{
    QString out = fontText;
    // Every '[' in font text is stored as '~'.
    out.replace(QLatin1Char('['), QLatin1Char('~'));
    return out;
}

QString HitList(const std::vector<std::pair<int, int>> &hits)
{
    QString out;
    // Each hit ends with a comma, so {(1,5),(2,7)} gives "1-5,2-7," and no hits give an empty
    // string.
    for (const auto &[surah, ayah] : hits)
        out += QString::number(surah) + QLatin1Char('-') + QString::number(ayah) + QLatin1Char(',');
    return out;
}

QString MalayalamFilingLetter(const QString &fontWord)
{
    if (fontWord.isEmpty())
        return {};
    // Letters that are filed together map to one letter: B with A, G with F, and the two bytes
    // 0xA2 and 0xA3 with I.
    auto group = [](QChar c) -> QString {
        if (c == QLatin1Char('B'))
            return QStringLiteral("A");
        if (c == QLatin1Char('G'))
            return QStringLiteral("F");
        if (c.unicode() == 0xA2 || c.unicode() == 0xA3)
            return QStringLiteral("I");
        return QString(c);
    };
    const QChar c1 = fontWord.at(0);
    // Only a leading sign makes the second letter count: "sab" files under "a", "ssb" under "b", a
    // lone "s" under "s", and "ss" under "s".
    if (!isLeadingSign(c1))
        return group(c1);
    if (fontWord.size() < 2)
        return QString(c1);
    const QChar c2 = fontWord.at(1);
    if (c2 == QLatin1Char('s'))
        return fontWord.size() >= 3 ? QString(fontWord.at(2)) : QString(c2);
    return group(c2);
}

SampleContent BuildContent(const std::vector<SourceSurah> &source, const ProfileOptions &options, QString &error)
{
    SampleContent content;
    // Lets ml and mlText report into the caller's error string while the content is built.
    fixedTextError = &error;

    // Surahs and ayahs.
    for (const SourceSurah &s : source) {
        SurahRecord surah;
        surah.number = s.number;
        surah.arabicName = s.arabicName;
        surah.nameEnglish = ToStoredEnglish(s.transliteratedName);
        surah.nameMalayalam = ToStoredMalayalam(LatinToFontText(s.transliteratedName));
        surah.meaningEnglish = ToStoredEnglish(s.meaning);
        surah.meaningMalayalam = ToStoredMalayalam(LatinToFontText(s.meaning));
        surah.revelationPlace = s.meccan ? QStringLiteral("MAK") : QStringLiteral("MAD");
        // A positive limit caps the ayahs: a limit of 3 on a surah of 7 gives 3, while 0 or less
        // keeps them all.
        surah.totalAyahs = options.ayahsPerSurah > 0 ? std::min(options.ayahsPerSurah, s.totalAyahs) : s.totalAyahs;
        surah.folderName = EncryptSurathNumber(QString::number(s.number));
        // The info text gives the full ayah count of the surah, not the capped count.
        surah.infoEnglish = ToStoredEnglish(
            QStringLiteral("Surah %1, \"%2\", is the %3 surah of the Quran. It has %4 ayahs and was revealed at %5.")
                .arg(s.transliteratedName, s.meaning, ordinal(s.number))
                .arg(s.totalAyahs)
                .arg(s.meccan ? QStringLiteral("Makkah") : QStringLiteral("Madeenah")));
        surah.infoMalayalam = ToStoredMalayalam(
            mlText(QString::fromUtf16(u"സൂറത്ത് ") + TransliterateToMalayalam(s.transliteratedName)
                                + QString::fromUtf16(u": ആയത്തുകൾ ") + QString::number(s.totalAyahs) + QStringLiteral(". ")
                                + QString::fromUtf16(s.meccan ? u"മക്കയിൽ അവതരിച്ചത്." : u"മദീനയിൽ അവതരിച്ചത്.")));
        content.surahs.push_back(surah);

        for (int a = 1; a <= surah.totalAyahs; ++a) {
            // The source must hold at least as many ayahs as are generated, since at() is used for
            // each.
            const SourceAyah &src = s.ayahs.at(a - 1);
            AyahRecord ayah;
            ayah.surah = s.number;
            ayah.ayah = a;
            ayah.arabic = src.arabic;
            QString malayalam = LatinToFontText(src.transliteration);
            if (hasTopic(s.number, a)) {
                // Topic references are written as " (n)" so the topic scan below can find them; a
                // second reference is added only on even ayahs.
                malayalam += QStringLiteral(" (%1)").arg(topicNumber(s.number, a, 0));
                if (a % 2 == 0)
                    malayalam += QStringLiteral(" (%1)").arg(topicNumber(s.number, a, 1));
            }
            ayah.malayalam = ToStoredMalayalam(malayalam);
            ayah.merquist = ToStoredEnglish(src.english);
            ayah.dornavel = ToStoredEnglish(withoutInsertions(src.english));
            // "****" marks an ayah with no media; the library step may replace it.
            ayah.media = QStringLiteral("****");
            ayah.speech = options.speech && SpokenSurahs.contains(s.number);
            ayah.recitationText = cleanArabic(src.arabic);
            content.ayahs.push_back(ayah);
        }
    }

    // Linear search that returns a pointer into content.ayahs; the pointers stay valid because no
    // ayah is added after this point.
    auto findAyah = [&](int surah, int ayah) -> AyahRecord * {
        for (AyahRecord &r : content.ayahs)
            if (r.surah == surah && r.ayah == ayah)
                return &r;
        return nullptr;
    };

    // Messages.
    for (const MessageText &m : Messages)
        content.messages.push_back({m.number, ToStoredMalayalam(ml(m.text))});

    // Topics: one explanation per language for every number referenced.
    std::map<int, std::pair<int, int>> topicFirstUse;
    static const QRegularExpression topicRef(QStringLiteral("\\((\\d+)\\)"));
    for (const AyahRecord &r : content.ayahs) {
        auto it = topicRef.globalMatch(r.malayalam);
        while (it.hasNext()) {
            const int number = it.next().captured(1).toInt();
            // emplace keeps the first use, and ayahs are in source order, so each note belongs to
            // the earliest ayah that cites it.
            topicFirstUse.emplace(number, std::make_pair(r.surah, r.ayah));
        }
    }
    for (const auto &[number, where] : topicFirstUse) {
        // Relies on the source list holding surah n at index n - 1.
        const SourceSurah &s = source.at(where.first - 1);
        const QString english = s.ayahs.at(where.second - 1).english;
        // The English note quotes the first ten words of that ayah's translation.
        const QStringList words = english.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        content.topicsEnglish.push_back(
            {number, ToStoredEnglish(QStringLiteral("Note %1. It belongs to Surah %2 (%3), ayah %4, which begins: \"%5\".")
                                         .arg(number)
                                         .arg(s.transliteratedName, s.meaning)
                                         .arg(where.second)
                                         .arg(words.mid(0, 10).join(QLatin1Char(' '))))});
        content.topicsMalayalam.push_back(
            {number, ToStoredMalayalam(mlText(
                         QString::fromUtf16(u"കുറിപ്പ് ") + QString::number(number) + QString::fromUtf16(u". സൂറത്ത് ")
                         + TransliterateToMalayalam(s.transliteratedName) + QString::fromUtf16(u", ആയത്ത് ")
                         + QString::number(where.second) + QStringLiteral(": ")
                         + TransliterateToMalayalam(s.ayahs.at(where.second - 1).transliteration)))});
    }

    // Library: related ayahs limited to those generated; the first item that
    // names an ayah becomes its media reference.
    int order = 1;
    int scene = 0;
    for (const LibraryEntry &entry : libraryEntries()) {
        LibraryItem item;
        item.video = entry.video;
        item.id = QLatin1String(entry.id);
        item.titleEnglish = QLatin1String(entry.titleEnglish);
        item.titleMalayalam = ml(entry.titleMalayalam);
        item.descriptionEnglish = QLatin1String(entry.descriptionEnglish);
        item.descriptionMalayalam = ml(entry.descriptionMalayalam);
        item.orderNumber = order++;
        item.scene = scene++;
        std::vector<std::pair<int, int>> related;
        for (const auto &[surah, ayah] : entry.related) {
            AyahRecord *record = findAyah(surah, ayah);
            // Related ayahs beyond the generated range are dropped, and so are left out of the
            // item's list.
            if (!record)
                continue;
            related.push_back({surah, ayah});
            // Only the first item naming an ayah sets its media, since later items no longer see
            // "****" there.
            if (record->media == QLatin1String("****"))
                record->media = (entry.video ? QStringLiteral("VID-") : QStringLiteral("IMG-")) + item.id;
        }
        // Sorted by surah, then by ayah; an item left with no related ayah stores "Nill".
        std::sort(related.begin(), related.end());
        item.relatedAyahs = related.empty() ? QStringLiteral("Nill") : HitList(related);
        content.library.push_back(item);
    }

    // English word list: frequent words of the translation.
    std::map<QString, int> englishCounts;
    std::map<QString, int> malayalamCounts;
    std::map<QString, QString> malayalamLatin; // stored Malayalam word -> its Latin spelling
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z@]+"));
    for (const AyahRecord &r : content.ayahs) {
        auto it = englishWord.globalMatch(r.merquist);
        while (it.hasNext()) {
            const QString w = it.next().captured(0).toLower();
            if (w.size() >= 3 && !stopWords().contains(w))
                ++englishCounts[w];
        }
    }
    for (const SourceSurah &s : source) {
        const int generated = options.ayahsPerSurah > 0 ? std::min(options.ayahsPerSurah, s.totalAyahs) : s.totalAyahs;
        // Uses the same cap as the ayah records, so counts come only from ayahs that exist.
        for (int a = 0; a < generated; ++a) {
            const QStringList latinWords = s.ayahs.at(a).transliteration.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &latin : latinWords) {
                const QString word = ToStoredMalayalam(LatinToFontText(latin));
                // Skips single-character words and any whose conversion holds a blank.
                if (word.size() < 2 || word.contains(QLatin1Char(' ')))
                    continue;
                ++malayalamCounts[word];
                // emplace keeps the first Latin spelling met for each stored word.
                malayalamLatin.emplace(word, latin.toLower());
            }
        }
    }
    auto topWords = [](const std::map<QString, int> &counts, int limit) {
        std::vector<std::pair<QString, int>> sorted(counts.begin(), counts.end());
        // Stable sort by count, highest first, so ties keep the map's order; after the cut the
        // words are sorted again by text: counts {a:2, b:2, c:1} with limit 2 give [a, b].
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        if (int(sorted.size()) > limit)
            sorted.resize(limit);
        std::vector<QString> words;
        for (const auto &p : sorted)
            words.push_back(p.first);
        std::sort(words.begin(), words.end());
        return words;
    };
    auto &wordEnglish = content.searchTables[QStringLiteral("WordSearchEnglish")];
    for (const QString &w : topWords(englishCounts, 400))
        wordEnglish.push_back({w, {}, {}, ToStoredMalayalam(LatinToFontText(w))});

    // Malayalam word list with its precomputed starting-with hit lists. Words
    // whose last byte has an ending rule are searched by query ("***").
    auto &wordMalayalam = content.searchTables[QStringLiteral("WordSearchMalayalam")];
    static const QString ruleBytes = QStringLiteral("vwI") + QChar(0xC4) + QChar(0xC2) + QChar(0xC0) + QChar(0xB3) + QChar(0xAC);
    for (const QString &w : topWords(malayalamCounts, 400)) {
        SearchWord row{w, MalayalamFilingLetter(w), {}, malayalamLatin[w]};
        // A word ending in one of the rule bytes gets "***" in place of a hit list; every listed
        // word has at least two characters, so back() is always valid.
        if (ruleBytes.contains(w.back())) {
            row.hits = QStringLiteral("***");
        } else {
            std::vector<std::pair<int, int>> hits;
            const QString blankWord = QLatin1Char(' ') + w;
            for (const AyahRecord &r : content.ayahs) {
                const QString &text = r.malayalam;
                // The first test admits a word after a blank, a comma or '('; the test below then
                // narrows short words of four characters or fewer to those after a blank or at the
                // start.
                if (!startsWordIn(text, w))
                    continue;
                // A short word must follow a blank, or open the text.
                if (w.size() <= 4 && !(QLatin1Char(' ') + text).contains(blankWord))
                    continue;
                hits.push_back({r.surah, r.ayah});
            }
            row.hits = HitList(hits);
        }
        wordMalayalam.push_back(row);
    }

    // Names.
    auto &nameEnglish = content.searchTables[QStringLiteral("NameSearchEnglish")];
    for (const char *name : Names)
        nameEnglish.push_back({ToStoredEnglish(QLatin1String(name)), {}, {}, {}});
    auto &nameMalayalam = content.searchTables[QStringLiteral("NameSearchMalayalam")];
    QSet<QString> seenNames;
    for (const char *name : MalayalamNames) {
        const QString word = ToStoredMalayalam(LatinToFontText(QLatin1String(name)));
        // Empty conversions and repeats are skipped, so each stored name appears once.
        if (!word.isEmpty() && !seenNames.contains(word)) {
            seenNames.insert(word);
            nameMalayalam.push_back({word, MalayalamFilingLetter(word), {}, {}});
        }
    }

    // Subjects, with hit lists from the English translation.
    auto &subjectEnglish = content.searchTables[QStringLiteral("SubjectSearchEnglish")];
    auto &subjectMalayalam = content.searchTables[QStringLiteral("SubjectSearchMalayalam")];
    for (const SubjectEntry &entry : subjectEntries()) {
        std::vector<std::pair<int, int>> hits;
        for (const AyahRecord &r : content.ayahs) {
            const QString lower = r.merquist.toLower();
            for (const char *key : entry.keys)
                if (lower.contains(QLatin1String(key))) {
                    hits.push_back({r.surah, r.ayah});
                    // One hit per ayah, even when several keys of the subject match it.
                    break;
                }
        }
        const QString list = HitList(hits);
        // Both languages share the hit list found in the English translation.
        subjectEnglish.push_back({QLatin1String(entry.english), {}, list, {}});
        const QString word = ToStoredMalayalam(ml(entry.malayalam));
        subjectMalayalam.push_back({word, MalayalamFilingLetter(word), list, {}});
    }

    // Alphabets: the letters of the alphabet buttons by index.
    for (int i = 0; i < 26; ++i)
        content.alphabetEnglish.push_back({i, QString(QChar('A' + i))});
    // Six listed codes take indexes 0 to 5, then the 36 codes 0x49 to 0x6C take 6 to 41.
    const int malayalamLetters[] = {0x41, 0x43, 0x44, 0x45, 0x46, 0x48};
    int index = 0;
    for (int b : malayalamLetters)
        content.alphabetMalayalam.push_back({index++, QString(QChar(b))});
    for (int b = 0x49; b <= 0x6C; ++b)
        content.alphabetMalayalam.push_back({index++, QString(QChar(b))});

    // Verb endings: the commonest two bytes before a final "I"; special verbs
    // among the listed words that end so.
    std::map<QString, int> endings;
    for (const SearchWord &w : wordMalayalam)
        if (w.word.size() >= 4 && w.word.back() == QLatin1Char('I'))
            ++endings[w.word.mid(w.word.size() - 3, 2)];
    std::vector<std::pair<QString, int>> sortedEndings(endings.begin(), endings.end());
    std::stable_sort(sortedEndings.begin(), sortedEndings.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    // Keeps at most six endings; ties keep the map's order.
    for (int i = 0; i < int(sortedEndings.size()) && i < 6; ++i)
        content.verbEndings.push_back(sortedEndings.at(i).first);
    int level = 1;
    for (const SearchWord &w : wordMalayalam) {
        // A special verb needs at least five characters, a final 'I' and one of the kept endings.
        if (w.word.size() < 5 || w.word.back() != QLatin1Char('I'))
            continue;
        const QString ending = w.word.mid(w.word.size() - 3, 2);
        if (std::find(content.verbEndings.begin(), content.verbEndings.end(), ending) == content.verbEndings.end())
            continue;
        content.specialVerbWords.push_back({w.word, level});
        // Levels alternate 1, 2, 1, and so on, and the list stops at six words.
        level = level == 1 ? 2 : 1;
        if (content.specialVerbWords.size() >= 6)
            break;
    }
    // Cleared so ml and mlText no longer write into the caller's string once it returns.
    fixedTextError = nullptr;
    return content;
}
