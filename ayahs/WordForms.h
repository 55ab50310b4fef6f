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
    // Found without its leading blank, at the start of the text or of a line
    // (ayah 1 has no indent): the word alone is marked, one character less.
    bool alone = false;
};

// Searches the base and then its forms, exactly, each from the start of the
// work copy; the first form (in the rule's order) that occurs anywhere wins.
// A base that begins with a blank (a starting-with search) is also found
// where a line break or the start of the text stands before it.
WordFormHit FindWordForm(const QString &base, const QString &workCopy, WordFormBranch branch);

// The first place where the text stands at the start of the work copy or
// right after a line break, from `from` on; -1 when none.
int FindAtLineStart(const QString &workCopy, const QString &text, int from = 0);
