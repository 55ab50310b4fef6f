#pragma once
// The characters that bound a searched word in a translation, as the search
// engine's patterns write them: each class is its characters with the commas
// of its written form. The highlighter marks a whole word only where one of
// these stands around it, so it marks what the search found and no more.
#include <QString>

inline QString EnglishLeadClass()
{
    return QStringLiteral(" ,(,\"");
}

inline QString EnglishTrailClass()
{
    return QStringLiteral(" ,),.,?,:,;,!,,\"");
}

inline QString MalayalamLeadClass()
{
    return QStringLiteral(" ,(");
}

inline QString MalayalamTrailClass()
{
    return QStringLiteral(" ,),.,?,:,;,\",!,,");
}

// A shown translation starts after a line break: there it begins (or ends)
// as the stored text begins at its start.
inline bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}
