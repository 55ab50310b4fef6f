/*
 * SQLite databases held only in memory: an image of a database file is copied into a fresh
 * in-memory connection, read-only, and checked before it is handed out. Statement wraps one
 * prepared query. It keeps the first error it meets and turns every later call into a no-op, so
 * binds and steps can be chained and checked once through Ok(). OpenMainDatabase joins the two
 * halves: it reads the stored main database restored and logs any failure to open it.
 */
#include "core/Database.h"

#include "core/ErrorLog.h"
#include "core/ScrambledFiles.h"

#include <QFile>
#include <sqlite3.h>

#include <cstring>

namespace {
QString engineMessage(sqlite3 *db)
{
    // With no handle, the open itself could not get memory, so there is no engine message to read.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

sqlite3 *openEmpty(QString *error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, engineMessage(db));
        // SQLite may hand back a handle even when the open fails, so it is closed here too.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

std::shared_ptr<Database> Database::FromImage(const QByteArray &image, QString *error)
{
    if (image.isEmpty()) {
        setError(error, QStringLiteral("The database file is empty or unreadable"));
        return nullptr;
    }
    sqlite3 *db = openEmpty(error);
    if (!db)
        return nullptr;
    // Owned from here on, so every early return below closes the connection through the
    // destructor.
    std::shared_ptr<Database> result(new Database(db));

    const auto size = sqlite3_int64(image.size());
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(size)));
    if (!buffer) {
        setError(error, QStringLiteral("out of memory"));
        return nullptr;
    }
    // The copy comes from SQLite's own allocator because the connection frees it with sqlite3_free
    // on close.
    std::memcpy(buffer, image.constData(), size_t(size));
    // The buffer now belongs to the connection, whatever the outcome.
    const int rc = sqlite3_deserialize(db, "main", buffer, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        setError(error, engineMessage(db));
        return nullptr;
    }
    // A foreign or damaged file shows itself here rather than at the first query.
    Statement check(result.get(), QStringLiteral("PRAGMA quick_check(1)"));
    // quick_check(1) stops at the first problem and returns one row, which reads exactly "ok" for
    // a sound file.
    const bool hasRow = check.Step();
    if (!check.Ok()) {
        setError(error, check.Error());
        return nullptr;
    }
    if (!hasRow || check.Text(0) != QLatin1String("ok")) {
        setError(error, QStringLiteral("The database is damaged: ") + (hasRow ? check.Text(0) : QString()));
        return nullptr;
    }
    return result;
}

std::shared_ptr<Database> Database::CreateInMemory(QString *error)
{
    sqlite3 *db = openEmpty(error);
    if (!db)
        return nullptr;
    return std::shared_ptr<Database>(new Database(db));
}

bool Database::Execute(const QString &script, QString *error)
{
    char *message = nullptr;
    // sqlite3_exec runs each statement of the script in turn and stops at the first that fails.
    const int rc = sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(error, message ? QString::fromUtf8(message) : LastError());
        sqlite3_free(message);
        return false;
    }
    return true;
}

QByteArray Database::Serialize() const
{
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a fresh copy, which must be freed here once it has been copied
    // into the array.
    unsigned char *data = sqlite3_serialize(m_db, "main", &size, 0);
    if (!data)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    sqlite3_free(data);
    return bytes;
}

QString Database::LastError() const
{
    return engineMessage(m_db);
}

Statement::Statement(const Database *db, const QString &sql)
{
    if (!db || !db->Handle()) {
        m_error = QStringLiteral("The main database is not open");
        return;
    }
    m_db = db->Handle();
    const QByteArray text = sql.toUtf8();
    // Text holding only blanks or comments prepares without error but yields no statement; that
    // case is caught just below.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(engineMessage(m_db));
    else if (!m_stmt)
        fail(QStringLiteral("The statement is empty"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::fail(const QString &what)
{
    // Only the first failure is kept; later ones are usually its consequences.
    if (m_error.isEmpty())
        m_error = what;
}

Statement &Statement::Bind(int index, qint64 value)
{
    if (Ok() && sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(engineMessage(m_db));
    return *this;
}

Statement &Statement::Bind(int index, const QString &text)
{
    if (Ok()) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this block
        // ends.
        if (sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8)
            != SQLITE_OK)
            fail(engineMessage(m_db));
    }
    return *this;
}

Statement &Statement::BindNull(int index)
{
    if (Ok() && sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(engineMessage(m_db));
    return *this;
}

bool Statement::Step()
{
    if (!Ok())
        return false;
    // Each call moves to the next row. The result is false both at the end and on failure, and
    // Ok() tells the two apart.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(engineMessage(m_db));
    return false;
}

int Statement::ColumnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool Statement::IsNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::Text(int column) const
{
    if (!m_stmt)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The byte count is read after the text, so it matches the UTF-8 form just fetched.
    const int size = sqlite3_column_bytes(m_stmt, column);
    return text ? QString::fromUtf8(text, size) : QString();
}

qint64 Statement::Int(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

std::shared_ptr<Database> OpenMainDatabase(const QString &path)
{
    // An unreadable file gives an empty image, which FromImage reports as empty.
    const QByteArray image = ReadRestoredFile(path, ScrambledKind::Database);
    QString error;
    auto db = Database::FromImage(image, &error);
    // The failure is logged here, and the caller still receives the null result.
    if (!db)
        LogError(DatabaseDamagedError, error, path, QStringLiteral("MainModule"), QStringLiteral("Sub Main"), 0,
                 QStringLiteral("None"), 0);
    return db;
}

// The resource of a static library must be registered by name, outside any namespace.
static void registerSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

QString MainDatabaseSchema()
{
    // A function-local static registers the resource on the first call only.
    static const bool registered = (registerSchemaResource(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/core/schema.sql"));
    // A schema that cannot be opened comes back as an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
