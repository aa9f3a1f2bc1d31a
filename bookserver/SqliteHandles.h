/*
 * Gives connections and statements a single owner that releases them and turns failures to prepare
 * or execute SQL into SqliteError. A statement is compiled once by PrepareStatement and kept; each
 * use then wraps it in a CStatementUse, binds, steps and reads columns. Leaving that scope makes
 * the statement ready for the next use.
 */
#pragma once
// Owning handles for SQLite connections and statements, and the few calls every user repeats.
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace folioquest {

struct SqliteCloser
{
    // The v2 close puts off the real close while statements are still open, so the order in which
    // handles die does not matter.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

class SqliteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline SqliteStatement PrepareStatement(sqlite3* db, std::string_view sql)
{
    // The length is passed, so sql needs no terminating zero. With no tail pointer, text after the
    // first statement is ignored.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(
            db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        throw SqliteError(std::string("cannot prepare a catalogue statement: ") + sqlite3_errmsg(db));
    return SqliteStatement(statement);
}

inline void ExecuteSql(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first, because message belongs to SQLite and is freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw SqliteError("catalogue statement failed: " + text);
    }
}

inline void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before the statement is
    // stepped.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline std::string ColumnText(sqlite3_stmt* statement, int column)
{
    // Text is fetched before its byte count, since fetching may convert the value. NULL reads as
    // an empty string.
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
               static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Resets a statement on every way out of a scope, so the next use starts clean.
class CStatementUse
{
public:
    explicit CStatementUse(sqlite3_stmt* statement)
        : m_pStatement(statement)
    {
    }
    ~CStatementUse()
    {
        sqlite3_reset(m_pStatement);
        sqlite3_clear_bindings(m_pStatement);
    }
    CStatementUse(const CStatementUse&) = delete;
    CStatementUse& operator=(const CStatementUse&) = delete;

private:
    sqlite3_stmt* m_pStatement;
};

} // namespace folioquest
