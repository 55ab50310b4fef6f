#pragma once
// Inflected forms of a Malayalam word. The highlighter marks a searched
// Malayalam word also where it stands with a changed ending: a case ending
// or a verb form. Each rule is chosen by the word's last letter and tries,
// in a fixed order, the word itself and then the other forms of its ending.
// All text is in the 8-bit font encoding, one character per byte.
#include <QString>

// Which way the word came: 2 = the Malayalam equivalent of an English
// search word, 3 = a Malayalam search word.
enum class WordFormBranch { EnglishWord = 2, MalayalamWord = 3 };

struct WordFormHit
{
    int position = -1;      // 0-based start of the form found; -1 when none
    bool longer = false;    // the form is marked one character longer than the word
};

// Searches the base and then its forms, exactly, each from the start of the
// work copy; the first form (in the rule's order) that occurs anywhere wins.
WordFormHit FindWordForm(const QString &base, const QString &workCopy, WordFormBranch branch);
