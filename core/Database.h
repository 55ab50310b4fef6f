#pragma once
// The main database: an SQLite file, opened read-only from memory for the
// whole run, and a small prepared-statement layer used by every query.
// Values always go in as bound parameters; table and column names are taken
// from fixed lists by the callers, never from text that reaches them.
//
// Text columns are UTF-8. Malayalam text is stored in the font encoding, one
// character U+0000..U+00FF per byte, so it comes back as such a QString (see
// core/FontText.h) and compares byte for byte.
#include <QByteArray>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Error numbers used in log entries of database failures.
inline constexpr int DatabaseNotOpenError = 91;    // no database to query
inline constexpr int InvalidUseOfNullError = 94;   // a column holding no value read as text
inline constexpr int OverflowError = 6;            // a number too large for its 16-bit home
inline constexpr int UnknownNameError = 3265;      // a table or column name outside the fixed list
inline constexpr int QueryFailedError = 3001;      // the engine refused or failed a statement
inline constexpr int DatabaseDamagedError = 3049;  // the file is damaged or not a database

class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens a database image held in memory, read-only. Null when the bytes
    // are not a sound database; the reason goes to *error.
    static std::shared_ptr<Database> FromImage(const QByteArray &image, QString *error = nullptr);
    // An empty writable database in memory (for the data builder and tests).
    static std::shared_ptr<Database> CreateInMemory(QString *error = nullptr);

    // Runs a script of statements without parameters (schema creation).
    bool Execute(const QString &script, QString *error = nullptr);
    // The whole database as the bytes of a file.
    QByteArray Serialize() const;

    sqlite3 *Handle() const { return m_db; }
    QString LastError() const;

private:
    explicit Database(sqlite3 *db) : m_db(db) {}
    sqlite3 *m_db = nullptr;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
// A statement that could not be prepared (or has no database) is not Ok():
// binding does nothing and Step() answers false, with Error() telling why.
class Statement
{
public:
    Statement(const Database *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool Ok() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    Statement &Bind(int index, qint64 value);
    Statement &Bind(int index, const QString &text);
    Statement &BindNull(int index);

    // Moves to the next row: true while a row is current; false at the end
    // or on a failure (then Ok() is false).
    bool Step();

    int ColumnCount() const;
    bool IsNull(int column) const;
    QString Text(int column) const;
    qint64 Int(int column) const;

private:
    void fail(const QString &what);
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

// Reads the scrambled file into memory, restores its header there and opens
// it read-only from memory; the file is never written. A missing, damaged or
// foreign file is logged (under the start-up's name) and gives null.
std::shared_ptr<Database> OpenMainDatabase(const QString &path);

// The schema that creates every table the program reads (core, search and
// library tables with their indexes), as kept in the program's resources.
QString MainDatabaseSchema();
