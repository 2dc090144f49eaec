// A thin door to SQLite database files: a connection, the program's own fixed SQL run on it, and
// prepared statements whose values are only ever bound, never written into the SQL text. Each
// failure keeps SQLite's own error text and, for a failure of the file itself, the system's
// errno, so that the caller can say why as it says it for any other file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// An open SQLite file, closed when it goes.
class SqlDatabase {
public:
    SqlDatabase() = default;
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;
    ~SqlDatabase();

    // Opens the file at path for reading and writing, creating it when missing (read_only: for
    // reading alone, never created); a symbolic link is refused. false with error() on failure.
    bool open(const std::string& path, bool read_only = false);
    // Opens a new database held in memory alone, for a file made whole before it is written.
    bool open_memory();
    // The bytes of the database's file, as they would lie on disk; false with error() when
    // there is no memory for them.
    bool serialize(std::vector<uint8_t>& bytes);
    // Runs SQL of the program's own (one or more statements, nothing bound); false with error().
    bool exec(const char* sql);
    // Closes the file; false with error() when SQLite could not finish with it.
    bool close();
    bool is_open() const { return db_ != nullptr; }

    // SQLite's text of the last failure, "" when there was none.
    const std::string& error() const { return error_; }
    // The errno of the last failure of the file itself (a full disk, a read-only file system),
    // 0 for any other failure.
    int system_error() const { return system_error_; }

private:
    friend class SqlStatement;
    // Keeps the connection's failure; false, for returning.
    bool failed();

    sqlite3* db_ = nullptr;
    std::string error_;
    int system_error_ = 0;
};

// What a step of a statement came to.
enum class SqlStep : uint8_t {
    Row,    // a row of a query is ready for the column readers
    Done,   // the statement has run to its end
    Error,  // the statement failed: the database's error() says why
};

// A statement prepared once and run many times: bind its values (1-based places), step it, and
// reset it for the next values. Finalized when it goes.
class SqlStatement {
public:
    SqlStatement() = default;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    ~SqlStatement();

    // Prepares one statement of the program's own SQL on db; false with db.error() on failure.
    bool prepare(SqlDatabase& db, const char* sql);

    void bind_int(int place, int64_t value);
    void bind_real(int place, double value);
    // The bytes of text as they are (copied by SQLite).
    void bind_text(int place, std::string_view text);
    void bind_null(int place);

    SqlStep step();
    // Runs a statement that returns no rows, then resets it and clears its values for the next
    // run; false with the database's error() on failure.
    bool run();
    // Makes the statement ready to run again (its values kept until bound anew).
    void reset();

    // The columns of the row a step gave (0-based).
    int column_count() const;
    bool column_is_null(int column) const;
    int64_t column_int(int column) const;
    double column_real(int column) const;
    std::string column_text(int column) const;

private:
    SqlDatabase* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};
