#pragma once
// What every fuzz target shares: a quiet start (log entries go nowhere unless
// a target points the log somewhere itself), text from the input's bytes,
// a check that stops the run with a message, and the main database of the
// tiny data folder for the targets whose code looks words up.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Called once from LLVMFuzzerInitialize.
void Start();

// The input as bytes, as UTF-8 text and as one character per byte.
QByteArray Bytes(const uint8_t *data, size_t size);
QString Utf8(const uint8_t *data, size_t size);
QString Latin1(const uint8_t *data, size_t size);

// The text as code points ("U+0D7F U+0D2F"), for messages.
QString Codes(const QString &text);

// Opens the main database of the data folder named by MARVENDI_TEST_DATA
// (the program folder holding Data1), when it is set; false otherwise.
bool OpenTinyDatabase();

// Ends the run with the message (libFuzzer keeps the input that did it).
[[noreturn]] void Fail(const char *what, const QString &detail);

} // namespace Fuzz

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            Fuzz::Fail(#condition, (detail));                                                                          \
    } while (false)
