#pragma once
// Owning handles for SQLite connections and statements, and the few calls every user repeats: the price
// memory of the client and the book server's catalogue and offers share them.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace folioquest {

struct SqliteCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// A failed SQLite call, with its (extended) result code: damage is told apart from a busy or full disk
// by it.
class SqliteError : public std::runtime_error
{
public:
    explicit SqliteError(const std::string& what, int nCode = SQLITE_ERROR)
        : std::runtime_error(what)
        , m_nCode(nCode)
    {
    }
    int Code() const { return m_nCode; }

private:
    int m_nCode;
};

// The code of the connection's last failure, or rc when the connection knows none.
inline int FailureCode(sqlite3* db, int rc)
{
    const int code = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_OK;
    return code != SQLITE_OK ? code : rc;
}

inline SqliteStatement PrepareStatement(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(
        db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(
            std::string("cannot prepare a statement: ") + sqlite3_errmsg(db), FailureCode(db, rc));
    return SqliteStatement(statement);
}

inline void ExecuteSql(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError("statement failed: " + text, FailureCode(db, rc));
    }
}

// Runs the statement one step: true while it gives a row, false once it is done; throws on a failure.
inline bool Step(sqlite3* db, sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw SqliteError(std::string("statement failed: ") + sqlite3_errmsg(db), FailureCode(db, rc));
    return rc == SQLITE_ROW;
}

// The first column of the first row that sql gives, 0 without a row.
inline std::int64_t QueryInt(sqlite3* db, const char* sql)
{
    const SqliteStatement statement = PrepareStatement(db, sql);
    return Step(db, statement.get()) ? sqlite3_column_int64(statement.get(), 0) : 0;
}

inline void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline std::string ColumnText(sqlite3_stmt* statement, int column)
{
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
