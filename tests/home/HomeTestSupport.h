#pragma once
// Messages the home subsystem's tests need in the main database: the fixture
// database in memory with the exit question and the password messages added.
#include "core/Database.h"
#include "core/GlobalState.h"
#include "support/FixtureData.h"

#include <QByteArray>

namespace HomeTestSupport {

inline QString MessageBytes(int number)
{
    // Short font-encoded texts, distinct per message.
    switch (number) {
    case 2: return QString::fromLatin1("\x50\x6E\xC0 \x3F");
    case 7: return QString::fromLatin1("\x49\x6D\x76 \x21");
    case 8: return QString::fromLatin1("\xB6\x6E\x6B \x21\x21");
    default: return QString();
    }
}

// Opens MainDatabase on the fixture with messages 2, 7 and 8; false on failure.
inline bool OpenDatabaseWithMessages()
{
    MainDatabase = Fixture::BuildDatabase();
    if (!MainDatabase)
        return false;
    for (int number : {2, 7, 8}) {
        Statement insert(MainDatabase.get(),
                         QStringLiteral("INSERT INTO MalayalamMessages (MessageNumber, Message) VALUES (?, ?)"));
        insert.Bind(1, number).Bind(2, MessageBytes(number));
        insert.Step();
        if (!insert.Ok())
            return false;
    }
    return true;
}

} // namespace HomeTestSupport
