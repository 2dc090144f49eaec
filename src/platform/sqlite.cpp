/*
 * Wraps SQLite's C interface in two owners, one for a connection and one for a prepared statement.
 * A failing call comes back as false or an error step, and its text and errno are copied into the
 * connection's object, which its statements share. A statement keeps a pointer to that object, so
 * the object must outlive every step. Values are bound, the statement stepped, the row's columns
 * read, and the statement reset before its next run.
 */
#include "platform/sqlite.h"

#include <sqlite3.h>

#include <new>

namespace {

// SQLite's codes of a failure of the file itself: the errno behind them is worth saying.
bool file_failure(int code) {
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE, 778 or 0x30A,
    // gives 0x0A, which is SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: return true;
    default: return false;
    }
}

}  // namespace

SqlDatabase::~SqlDatabase() {
    if (db_) sqlite3_close_v2(db_);
}

// Returns false in every case, so callers can write "ok || failed()". It must run before another
// call on the connection replaces the error it copies.
bool SqlDatabase::failed() {
    if (!db_) return false;
    const int code = sqlite3_extended_errcode(db_);
    error_ = sqlite3_errmsg(db_);
    system_error_ = file_failure(code) ? sqlite3_system_errno(db_) : 0;
    return false;
}

bool SqlDatabase::open(const std::string& path, bool read_only) {
    close();
    error_.clear();
    system_error_ = 0;
    const int flags =
        (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) == SQLITE_OK) return true;
    // SQLite normally hands back a connection even when opening fails, to carry the error, and it
    // must still be closed. It is null only when there was no memory for it.
    if (!db_) {
        error_ = "out of memory";
        return false;
    }
    failed();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
}

bool SqlDatabase::open_memory() { return open(":memory:"); }

bool SqlDatabase::serialize(std::vector<uint8_t>& bytes) {
    if (!db_) {
        error_ = "no database is open";
        return false;
    }
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(db_, "main", &size, 0);
    if (!data) {
        error_ = "out of memory";
        system_error_ = 0;
        return false;
    }
    // The bytes are SQLite's own allocation, so a failed copy is caught here to let sqlite3_free
    // run first.
    bool copied = true;
    try {
        bytes.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        error_ = "out of memory";
        system_error_ = 0;
        copied = false;
    }
    sqlite3_free(data);
    return copied;
}

bool SqlDatabase::exec(const char* sql) {
    if (!db_) {
        error_ = "no database is open";
        return false;
    }
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed();
}

bool SqlDatabase::close() {
    if (!db_) return true;
    // Statements still prepared keep the file open until they are finalized (close_v2).
    if (sqlite3_close_v2(db_) != SQLITE_OK) {
        failed();
        return false;
    }
    db_ = nullptr;
    return true;
}

SqlStatement::~SqlStatement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

bool SqlStatement::prepare(SqlDatabase& db, const char* sql) {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    db_ = &db;
    if (!db.db_) {
        db.error_ = "no database is open";
        return false;
    }
    return sqlite3_prepare_v3(db.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) ==
               SQLITE_OK ||
           db.failed();
}

void SqlStatement::bind_int(int place, int64_t value) { sqlite3_bind_int64(stmt_, place, value); }

void SqlStatement::bind_real(int place, double value) { sqlite3_bind_double(stmt_, place, value); }

void SqlStatement::bind_text(int place, std::string_view text) {
    sqlite3_bind_text(stmt_, place, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void SqlStatement::bind_null(int place) { sqlite3_bind_null(stmt_, place); }

SqlStep SqlStatement::step() {
    if (!stmt_) return SqlStep::Error;
    switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW: return SqlStep::Row;
    case SQLITE_DONE: return SqlStep::Done;
    default: db_->failed(); return SqlStep::Error;
    }
}

bool SqlStatement::run() {
    const SqlStep got = step();
    if (got == SqlStep::Row) {
        db_->error_ = "a statement that returns no rows returned one";
        db_->system_error_ = 0;
    }
    // The error text is already copied by now, so resetting cannot lose it. A reset alone keeps
    // bound values; clearing them makes a place left unbound next time NULL.
    reset();
    if (stmt_) sqlite3_clear_bindings(stmt_);
    return got == SqlStep::Done;
}

void SqlStatement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

int SqlStatement::column_count() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

bool SqlStatement::column_is_null(int column) const {
    // Ask this before column_text on the same column: a conversion there leaves the reported type
    // undefined.
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t SqlStatement::column_int(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqlStatement::column_real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqlStatement::column_text(int column) const {
    // The text is fetched before its length, because fetching may convert the value and the byte
    // count must be that of the converted text. NULL reads as "".
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}
