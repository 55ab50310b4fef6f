-- The main database "xlhq.qvd": every table the reader reads.
-- Text is UTF-8. Malayalam text is in the font encoding, one character
-- U+0000..U+00FF per byte. Stored forms: Malayalam "~" for "[", English
-- and surah names "@" for an apostrophe. Nothing here is written by the reader.

-- Core: surahs, ayahs, messages, topics ----------------------------------

CREATE TABLE SurathDetailsBase (
    SurathNumber        INTEGER PRIMARY KEY,   -- 1 to 114
    SurathNameEnglish   TEXT,
    SurathNameMalayalam TEXT,
    SurathInfoEnglish   TEXT,
    SurathInfoMalayalam TEXT,
    MeaningEnglish      TEXT,
    MeaningMalayalam    TEXT,
    TotalAyaths         INTEGER,
    RevelationPlace     TEXT,                  -- "MAK" or "MAD", blanks allowed around it
    FolderName          TEXT
);
CREATE INDEX SurathDetailsBase_NameEnglish ON SurathDetailsBase (SurathNameEnglish);
CREATE INDEX SurathDetailsBase_NameMalayalam ON SurathDetailsBase (SurathNameMalayalam);

CREATE TABLE SurathDetailsMain (
    SurathNumber               INTEGER NOT NULL,
    AyathNumber                INTEGER NOT NULL,
    MalayalamTranslation       TEXT,
    EnglishTranslationMerquist TEXT,
    EnglishTranslationDornavel TEXT,
    MediaDetails               TEXT,           -- "VID" or "IMG", a separator, the media id; "****" for none
    ArabicTextPageNumber       INTEGER,
    CordinateString            TEXT,           -- underline segments on the page image
    PRIMARY KEY (SurathNumber, AyathNumber)
);

CREATE TABLE MalayalamMessages (
    MessageNumber INTEGER PRIMARY KEY,
    Message       TEXT
);

CREATE TABLE TopicExplanationEnglish (
    TopicNumber INTEGER PRIMARY KEY,
    Explanation TEXT
);

CREATE TABLE TopicExplanationMalayalam (
    TopicNumber INTEGER PRIMARY KEY,
    Explanation TEXT
);

-- Search -------------------------------------------------------------------

CREATE TABLE WordSearchEnglish (
    Word    TEXT,
    Meaning TEXT                               -- the Malayalam equivalent
);
CREATE INDEX WordSearchEnglish_Word ON WordSearchEnglish (Word);
CREATE INDEX WordSearchEnglish_Meaning ON WordSearchEnglish (Meaning);

CREATE TABLE WordSearchMalayalam (
    Word             TEXT,
    FirstLetter      TEXT,
    Meaning          TEXT,                     -- the English equivalent
    AppearanceString TEXT                      -- a hit list, or "***" when none was precomputed
);
CREATE INDEX WordSearchMalayalam_Word ON WordSearchMalayalam (Word);
CREATE INDEX WordSearchMalayalam_Meaning ON WordSearchMalayalam (Meaning);
CREATE INDEX WordSearchMalayalam_FirstLetter ON WordSearchMalayalam (FirstLetter);

CREATE TABLE NameSearchEnglish (
    Word TEXT
);
CREATE INDEX NameSearchEnglish_Word ON NameSearchEnglish (Word);

CREATE TABLE NameSearchMalayalam (
    Word        TEXT,
    FirstLetter TEXT
);
CREATE INDEX NameSearchMalayalam_FirstLetter ON NameSearchMalayalam (FirstLetter);

CREATE TABLE SubjectSearchEnglish (
    Word        TEXT,
    Appearances TEXT                           -- a hit list
);
CREATE INDEX SubjectSearchEnglish_Word ON SubjectSearchEnglish (Word);

CREATE TABLE SubjectSearchMalayalam (
    Word        TEXT,
    FirstLetter TEXT,
    Appearances TEXT
);
CREATE INDEX SubjectSearchMalayalam_Word ON SubjectSearchMalayalam (Word);
CREATE INDEX SubjectSearchMalayalam_FirstLetter ON SubjectSearchMalayalam (FirstLetter);

CREATE TABLE AlphabetEnglish (
    IndexNumber INTEGER PRIMARY KEY,
    Alphabet    TEXT
);

CREATE TABLE AlphabetMalayalam (
    IndexNumber INTEGER PRIMARY KEY,
    Alphabet    TEXT
);

CREATE TABLE SpecialVerbWords (
    Word        TEXT,
    LevelOfVerb INTEGER
);
CREATE INDEX SpecialVerbWords_Word ON SpecialVerbWords (Word);

CREATE TABLE VerbEndings (
    VerbEnd TEXT                               -- two glyph bytes
);
CREATE INDEX VerbEndings_VerbEnd ON VerbEndings (VerbEnd);

-- Library: videos and pictures ---------------------------------------------

CREATE TABLE VideoDetails (
    VideoID                   TEXT,
    VideoTitleEnglish         TEXT,
    VideoTitleMalayalam       TEXT,
    VideoDescriptionEnglish   TEXT,
    VideoDescriptionMalayalam TEXT,
    RelatedAyaths             TEXT,            -- a hit list; "Nill" or "1-1" for none
    OrderNumber               INTEGER
);
CREATE INDEX VideoDetails_VideoID ON VideoDetails (VideoID);
CREATE INDEX VideoDetails_OrderNumber ON VideoDetails (OrderNumber);

CREATE TABLE ImageDetails (
    ImageID                   TEXT,
    ImageTitleEnglish         TEXT,
    ImageTitleMalayalam       TEXT,
    ImageDescriptionEnglish   TEXT,
    ImageDescriptionMalayalam TEXT,
    RelatedAyaths             TEXT,
    OrderNumber               INTEGER
);
CREATE INDEX ImageDetails_ImageID ON ImageDetails (ImageID);
CREATE INDEX ImageDetails_OrderNumber ON ImageDetails (OrderNumber);
