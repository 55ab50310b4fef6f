// What each help page explains: the window's controls with their places
// (as the windows lay them out, in twips), what each does and its key.
#include "home/InfoPictures.h"

namespace InfoPictures {

namespace {

// Wraps a u"..." literal as a QString. The Malayalam stays in Unicode here; Say in
// InfoPictures.cpp converts it for display when a page is drawn.
QString U(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Builds a HelpEntry in the order place, English, Malayalam, key. An empty key draws no key cap.
// An empty place ({}) marks a key that belongs to no control: it is listed under the small picture
// instead of being numbered, and the picture skips it.
HelpEntry Entry(QRect twips, const char *english, const char16_t *malayalam, const char *key)
{
    return {twips, QString::fromUtf8(english), U(malayalam), QString::fromLatin1(key)};
}

// The frame buttons that every main window has in the same place.
void AddFrameButtons(QVector<HelpEntry> &entries)
{
    // These are appended after each page's own controls, so they take the last two numbers unless
    // key-only entries follow. The first button ends at 11190 + 330 = 11520, leaving 30 twips
    // before the second at 11550.
    entries.append(Entry({11190, 210, 330, 330}, "Minimise the window", u"ജാലകം ചെറുതാക്കുക", "Ctrl-Shift-M"));
    entries.append(Entry({11550, 210, 330, 330}, "Close: the same as Exit", u"അടയ്ക്കുക: പുറത്തുകടക്കുന്നതുപോലെ", "Esc"));
}

// Numbered entries are numbered in the order they are appended, on both the small picture and the
// list. Reordering or inserting an entry therefore renumbers every entry after it. Home has 12
// controls plus the two frame buttons, so its list rows are (532 - 178) / 14 ≈ 25.3 px high.
HelpContent Home()
{
    HelpContent c;
    c.titleEnglish = QStringLiteral("Home window");
    c.titleMalayalam = U(u"പ്രധാന ജാലകം");
    c.introEnglish = QStringLiteral(
        "Every part of the reader starts here. Choose the language of the windows, then open a "
        "reading window, learning and memorising, the library of images and videos or the search.");
    c.introMalayalam = U(u"എല്ലാ ഭാഗങ്ങളും ഇവിടെ നിന്ന് തുടങ്ങുന്നു. ജാലകങ്ങളുടെ ഭാഷ തിരഞ്ഞെടുത്ത ശേഷം "
                         u"ആവശ്യമുള്ള ഭാഗം തുറക്കുക.");
    // This panel is drawn as paper under the language control and encloses it. The control's right
    // edge, 8400 + 1725 = 10125, lies within the panel's 10650, and its bottom, 2940, lies within
    // the panel's 3120.
    c.panelsTwips = {{8250, 2160, 2400, 960}};
    auto &e = c.entries;
    e.append(Entry({1410, 1830, 2520, 255}, "Malayalam translation with the Arabic page",
                   u"മലയാളം പരിഭാഷ, അറബി പേജിനൊപ്പം", "Alt-M"));
    e.append(Entry({1665, 2685, 2145, 240}, "English translation with the Arabic page",
                   u"ഇംഗ്ലീഷ് പരിഭാഷ, അറബി പേജിനൊപ്പം", "Alt-E"));
    e.append(Entry({1905, 3450, 3630, 240}, "English and Malayalam translations together",
                   u"ഇംഗ്ലീഷും മലയാളവും ഒരുമിച്ച്", "Alt-C"));
    e.append(Entry({2265, 4215, 1890, 240}, "The Arabic page alone", u"അറബി പേജ് മാത്രം", "Alt-A"));
    e.append(Entry({2625, 4965, 2790, 240}, "Learning and memorising, with repetitions",
                   u"പഠനവും മനപ്പാഠവും", "Alt-L"));
    e.append(Entry({3105, 5670, 2070, 240}, "The library of images and videos", u"ചിത്രങ്ങളും വീഡിയോകളും",
                   "Alt-I"));
    e.append(Entry({3690, 6390, 1725, 225}, "The maker's web site", u"നിർമ്മാതാക്കളുടെ വെബ് സൈറ്റ്", "Alt-O"));
    e.append(Entry({4380, 7095, 735, 195}, "Search for words, subjects and names",
                   u"വാക്കുകളും വിഷയങ്ങളും പേരുകളും തിരയുക", "Alt-S"));
    e.append(Entry({8400, 2355, 1725, 585}, "Language of the windows",
                   u"ജാലകങ്ങളുടെ ഭാഷ", "Arrow keys"));
    e.append(Entry({10020, 7755, 1065, 195}, "About the maker and the product", u"ഞങ്ങളെക്കുറിച്ച്", "Alt-H"));
    e.append(Entry({10980, 6900, 525, 240}, "Help: this page", u"സഹായം: ഈ പേജ്", "F1"));
    // On this page Exit ends the reader; on the other pages it goes back to a window.
    e.append(Entry({9315, 8355, 495, 225}, "Exit: ends the reader after asking",
                   u"പുറത്തുകടക്കുക", "Esc"));
    AddFrameButtons(e);
    return c;
}

// HelpPageOf sends all four reading windows here. The two panels have the same places as the first
// two entries, so those controls appear as paper with a control outline drawn over it. With 14
// controls plus the frame buttons, the list has 16 rows of (532 - 178) / 16 ≈ 22.1 px.
HelpContent Translation()
{
    HelpContent c;
    c.titleEnglish = QStringLiteral("Reading windows");
    c.titleMalayalam = U(u"വായനാ ജാലകങ്ങൾ");
    c.introEnglish = QStringLiteral(
        "The reading windows show one ayah at a time: the Arabic page with the ayah underlined and its "
        "translation. Choose a surah and an ayah from the lists, or step through with Next and Previous.");
    c.introMalayalam = U(u"ഓരോ ആയത്തും അറബി പേജിൽ അടിവരയോടെയും പരിഭാഷയോടെയും കാണിക്കുന്നു. "
                         u"പട്ടികയിൽ നിന്ന് സൂറത്തും ആയത്തും തിരഞ്ഞെടുക്കുക.");
    // The panels are drawn before any control outline, so each outline lies on top of its panel.
    c.panelsTwips = {{570, 1875, 6855, 3930}, {555, 6000, 7110, 1845}};
    auto &e = c.entries;
    e.append(Entry({570, 1875, 6855, 3930}, "The Arabic page, the ayah underlined",
                   u"അറബി പേജ്, ആയത്തിന് അടിവരയോടെ", "PgUp PgDn"));
    e.append(Entry({555, 6000, 7110, 1845}, "The translation of the ayah", u"ആയത്തിന്റെ പരിഭാഷ", ""));
    e.append(Entry({7935, 3060, 795, 360}, "Choose a surah by its number", u"സൂറത്ത് നമ്പർ തിരഞ്ഞെടുക്കുക", ""));
    e.append(Entry({7935, 3750, 2175, 360}, "Choose a surah by its name", u"സൂറത്തിന്റെ പേര് തിരഞ്ഞെടുക്കുക",
                   ""));
    e.append(Entry({7935, 4560, 795, 360}, "Choose the ayah to show", u"ആയത്ത് നമ്പർ തിരഞ്ഞെടുക്കുക", ""));
    e.append(Entry({9600, 2993, 510, 495}, "About the surah", u"സൂറത്തിനെക്കുറിച്ച്", "Alt-S"));
    e.append(Entry({7935, 5115, 1965, 240}, "Continuous recitation, ayah after ayah",
                   u"തുടർച്ചയായ പാരായണം", "Alt-C"));
    // Previous, Recite and Next share one row. Previous ends at 8220, 45 twips before Recite at
    // 8265. Recite ends at 8940, 60 twips before Next at 9000. Their badges are placed by
    // HelpBadges, which moves them apart or leads them out when there is no room.
    e.append(Entry({7935, 5535, 285, 285}, "Previous ayah", u"മുമ്പത്തെ ആയത്ത്", "Alt-P"));
    e.append(Entry({8265, 5535, 675, 285}, "Recite the ayah, or stop", u"പാരായണം തുടങ്ങുക, നിർത്തുക", "Alt-R"));
    e.append(Entry({9000, 5535, 285, 285}, "Next ayah", u"അടുത്ത ആയത്ത്", "Alt-N"));
    e.append(Entry({8535, 6165, 645, 915}, "Picture or video of the ayah, when shown",
                   u"ആയത്തിന്റെ ചിത്രം അല്ലെങ്കിൽ വീഡിയോ", "Alt-M"));
    e.append(Entry({10125, 7770, 825, 210}, "Preface to the translation", u"പരിഭാഷയുടെ ആമുഖം", "Ctrl-P"));
    e.append(Entry({10995, 6930, 525, 210}, "Help: this page", u"സഹായം: ഈ പേജ്", "F1"));
    e.append(Entry({9300, 8385, 465, 180}, "Exit: back to the window you came from",
                   u"പുറത്തുകടക്കുക: മുമ്പത്തെ ജാലകത്തിലേക്ക്", "Esc"));
    AddFrameButtons(e);
    // These two come after the frame buttons but take no number. With the Esc and F1 rows that
    // DrawHelpPage adds, the key box holds 4 rows of (116 - 38) / 4 = 19.5 px.
    e.append(Entry({}, "English windows: change the translator", u"ഇംഗ്ലീഷ് ജാലകങ്ങളിൽ പരിഭാഷകനെ മാറ്റുക",
                   "Alt-T"));
    e.append(Entry({}, "Scroll the Arabic page", u"അറബി പേജ് നീക്കുക", "Up Down"));
    return c;
}

// Learning has 9 controls plus the frame buttons. That gives (532 - 178) / 11 ≈ 32.2 px, which is
// capped at 30, so its list rows are the tallest of the five pages.
HelpContent Learning()
{
    HelpContent c;
    c.titleEnglish = QStringLiteral("Learning and memorising");
    c.titleMalayalam = U(u"പഠനവും മനപ്പാഠവും");
    c.introEnglish = QStringLiteral(
        "Choose a stretch of ayahs or a whole surah, how often each ayah is repeated and the pause "
        "after it, then Start. The ayahs are recited one after the other with their pages.");
    c.introMalayalam = U(u"ആയത്തുകളോ ഒരു സൂറത്ത് മുഴുവനോ തിരഞ്ഞെടുക്കുക. ആവർത്തനവും ഇടവേളയും "
                         u"തിരഞ്ഞെടുത്ത് തുടങ്ങുക.");
    // Both panels repeat the places of the end-position entry and the page entry below, so those
    // two are drawn as paper.
    c.panelsTwips = {{2475, 1725, 2655, 1665}, {3060, 6180, 5850, 750}};
    auto &e = c.entries;
    e.append(Entry({2865, 2850, 2940, 345}, "Range of ayahs, or a whole surah",
                   u"ആയത്തുകളുടെ നിര, അല്ലെങ്കിൽ ഒരു സൂറത്ത്", ""));
    e.append(Entry({8250, 2850, 915, 345}, "How often each ayah is recited", u"ഓരോ ആയത്തും എത്ര തവണ", ""));
    e.append(Entry({5580, 3990, 2100, 345}, "Pause after each ayah: its length times, plus seconds",
                   u"ഓരോ ആയത്തിനും ശേഷമുള്ള ഇടവേള", ""));
    e.append(Entry({3630, 5355, 4665, 345}, "Where to start: surah and ayah", u"തുടങ്ങേണ്ട സൂറത്തും ആയത്തും", ""));
    e.append(Entry({3060, 6180, 5850, 750}, "Where to end: surah and ayah", u"അവസാനിക്കേണ്ട സൂറത്തും ആയത്തും", ""));
    e.append(Entry({2475, 1725, 2655, 1665}, "The page of the ayah being recited",
                   u"പാരായണം ചെയ്യുന്ന ആയത്തിന്റെ പേജ്", "PgUp PgDn"));
    e.append(Entry({915, 4500, 945, 540}, "Start the lesson, or stop it", u"പാഠം തുടങ്ങുക, നിർത്തുക", "Alt-S"));
    e.append(Entry({1470, 3960, 525, 240}, "Help: this page", u"സഹായം: ഈ പേജ്", "F1"));
    e.append(Entry({1455, 5280, 495, 225}, "Exit: back to the window you came from",
                   u"പുറത്തുകടക്കുക: മുമ്പത്തെ ജാലകത്തിലേക്ക്", "Esc"));
    AddFrameButtons(e);
    // Its key is Esc. DrawHelpPage still appends its own Esc row for closing help, so the key box
    // shows Esc twice, with two meanings.
    e.append(Entry({}, "During a lesson Esc stops it", u"പാഠം നടക്കുമ്പോൾ നിർത്തുന്നു", "Esc"));
    e.append(Entry({}, "Scroll the page", u"പേജ് നീക്കുക", "Up Down"));
    return c;
}

// Each of the three panels has the same place as a numbered entry: the letters, the word list and
// the ayahs found.
HelpContent Search()
{
    HelpContent c;
    c.titleEnglish = QStringLiteral("Search window");
    c.titleMalayalam = U(u"തിരയൽ ജാലകം");
    c.introEnglish = QStringLiteral(
        "Find the ayahs in which a word, a subject or a name occurs. Pick the word from the list, "
        "then Search; open an ayah found with Options or the right mouse button.");
    c.introMalayalam = U(u"ഒരു വാക്കോ വിഷയമോ പേരോ വരുന്ന ആയത്തുകൾ കണ്ടെത്തുക. പട്ടികയിൽ നിന്ന് "
                         u"വാക്ക് തിരഞ്ഞെടുത്ത് തിരയുക.");
    c.panelsTwips = {{3450, 2145, 3330, 2475}, {7395, 2145, 4080, 4695}, {390, 5145, 2625, 3405}};
    auto &e = c.entries;
    e.append(Entry({375, 1515, 2625, 870}, "Search in Malayalam or in English", u"മലയാളത്തിലോ ഇംഗ്ലീഷിലോ",
                   "Alt-L"));
    e.append(Entry({390, 2910, 2625, 1710}, "Search for a word, a subject or a name",
                   u"വാക്ക്, വിഷയം അല്ലെങ്കിൽ പേര്", "Alt-M"));
    e.append(Entry({390, 5145, 2625, 3405}, "Letters: show the words that begin with one",
                   u"അക്ഷരം: ആ അക്ഷരത്തിൽ തുടങ്ങുന്ന വാക്കുകൾ", ""));
    e.append(Entry({3450, 1680, 3345, 285}, "Type to find a word in the list", u"വാക്ക് ടൈപ്പ് ചെയ്യുക", "Alt-I"));
    e.append(Entry({3450, 2145, 3330, 2475}, "The words you can search for", u"തിരയാവുന്ന വാക്കുകൾ", ""));
    e.append(Entry({3450, 5655, 3390, 1005}, "Whole word, starting with, or containing",
                   u"മുഴുവൻ വാക്ക്, തുടക്കം, അല്ലെങ്കിൽ ഉള്ളിൽ", "Alt-Y"));
    e.append(Entry({3450, 6930, 3375, 360}, "English translator to search in", u"ഇംഗ്ലീഷ് പരിഭാഷകൻ", "Alt-T"));
    e.append(Entry({3885, 7830, 945, 555}, "Search", u"തിരയുക", "Alt-S"));
    e.append(Entry({7395, 2145, 4080, 4695}, "The ayahs found", u"കണ്ടെത്തിയ ആയത്തുകൾ", ""));
    e.append(Entry({8970, 7080, 930, 540}, "Open the ayah found in a reading window",
                   u"കണ്ടെത്തിയ ആയത്ത് തുറക്കുക", ""));
    e.append(Entry({10125, 8250, 525, 240}, "Help: this page", u"സഹായം: ഈ പേജ്", "F1"));
    e.append(Entry({8385, 8250, 480, 195}, "Exit: back to the home window", u"പുറത്തുകടക്കുക: പ്രധാന ജാലകത്തിലേക്ക്",
                   "Esc"));
    AddFrameButtons(e);
    return c;
}

// The four panels match the titles, the picture, the description and the related ayahs. The five
// player buttons share the row at y 6405, each 330 twips square.
HelpContent ImagesAndVideos()
{
    HelpContent c;
    c.titleEnglish = QStringLiteral("Images and videos");
    c.titleMalayalam = U(u"ചിത്രങ്ങളും വീഡിയോകളും");
    c.introEnglish = QStringLiteral(
        "The library of pictures and videos. Choose videos or images, pick a title and read its "
        "description; the ayahs related to it open in a reading window or are recited.");
    c.introMalayalam = U(u"ചിത്രങ്ങളുടെയും വീഡിയോകളുടെയും ശേഖരം. ഒരു പേര് തിരഞ്ഞെടുത്ത് വിവരണം "
                         u"വായിക്കുക; ബന്ധപ്പെട്ട ആയത്തുകൾ തുറക്കാം.");
    c.panelsTwips = {{855, 1710, 5325, 4350}, {6915, 2340, 4620, 1410}, {6915, 4275, 4620, 1410},
                     {585, 7545, 5820, 1170}};
    auto &e = c.entries;
    e.append(Entry({8280, 1620, 1890, 345}, "Videos or images", u"വീഡിയോകൾ അല്ലെങ്കിൽ ചിത്രങ്ങൾ", "Alt-M"));
    e.append(Entry({6915, 2340, 4620, 1410}, "Titles in the library", u"ശേഖരത്തിലെ പേരുകൾ", ""));
    e.append(Entry({855, 1710, 5325, 4350}, "The picture or video", u"ചിത്രം അല്ലെങ്കിൽ വീഡിയോ", ""));
    e.append(Entry({585, 7545, 5820, 1170}, "Its description", u"വിവരണം", ""));
    e.append(Entry({6915, 4275, 4620, 1410}, "Ayahs related to it", u"ബന്ധപ്പെട്ട ആയത്തുകൾ", ""));
    e.append(Entry({8775, 6120, 930, 540}, "Open or recite the related ayah", u"ആയത്ത് തുറക്കുക, കേൾക്കുക", ""));
    e.append(Entry({1875, 6405, 330, 330}, "Full screen", u"മുഴുവൻ സ്ക്രീനിൽ", "Alt-F"));
    e.append(Entry({2355, 6405, 330, 330}, "Previous title", u"മുമ്പത്തേത്", "Alt-P"));
    e.append(Entry({3090, 6405, 330, 330}, "Play the video", u"വീഡിയോ കാണിക്കുക", "Ctrl-P"));
    e.append(Entry({3945, 6405, 330, 330}, "Next title", u"അടുത്തത്", "Alt-N"));
    e.append(Entry({4695, 6405, 330, 330}, "Pause or go on", u"നിർത്തുക, തുടരുക", "Alt-R"));
    e.append(Entry({10035, 7770, 1065, 195}, "Credits of the pictures and videos", u"ചിത്രങ്ങളുടെ കടപ്പാട്", ""));
    e.append(Entry({10965, 6930, 525, 240}, "Help: this page", u"സഹായം: ഈ പേജ്", "F1"));
    e.append(Entry({9270, 8370, 495, 225}, "Exit: back to the home window", u"പുറത്തുകടക്കുക: പ്രധാന ജാലകത്തിലേക്ക്",
                   "Esc"));
    AddFrameButtons(e);
    return c;
}

} // namespace

// Compares the window's name exactly and with case. Four reading-window names share one page, and
// any other name gives nullopt, for which there is no help page.
std::optional<HelpPage> HelpPageOf(const QString &activeWindow)
{
    if (activeWindow == QLatin1String("HomeWindow"))
        return HelpPage::Home;
    if (activeWindow == QLatin1String("MalayalamTranslation") || activeWindow == QLatin1String("EnglishTranslation")
        || activeWindow == QLatin1String("EnglishMalayalam") || activeWindow == QLatin1String("ArabicTextOnly"))
        return HelpPage::Translation;
    if (activeWindow == QLatin1String("Learning"))
        return HelpPage::Learning;
    if (activeWindow == QLatin1String("SearchWindow"))
        return HelpPage::Search;
    if (activeWindow == QLatin1String("ImagesAndVideos"))
        return HelpPage::ImagesAndVideos;
    return std::nullopt;
}

// stems is indexed by the page's enum value, so its order must follow HelpPage and the pages array
// in HelpContentOf. For example, Search in Malayalam gives "picHelpSearchMalayalam". HelpPicture
// also uses this name as its cache key.
QString HelpPictureBox(HelpPage page, bool malayalam)
{
    static const char *const stems[] = {"Home", "Translation", "Learning", "Search", "ImagesAndVideos"};
    return QStringLiteral("picHelp") + QLatin1String(stems[int(page)])
           + (malayalam ? QStringLiteral("Malayalam") : QStringLiteral("English"));
}

// The five pages are built once, on the first call, and live until the program ends, so the
// returned reference stays valid. The index relies on the same enum order as stems.
const HelpContent &HelpContentOf(HelpPage page)
{
    static const HelpContent pages[] = {Home(), Translation(), Learning(), Search(), ImagesAndVideos()};
    return pages[int(page)];
}

} // namespace InfoPictures
