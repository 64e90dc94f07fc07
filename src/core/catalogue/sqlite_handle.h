#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quill::catalogue {

// What a lookup of one row reports when no row matched, worded as callers show it.
inline constexpr std::string_view kNoRowsText = "Query returned no rows";

class Statement;

// What a write to a catalogue opened for reading only answers (see open_read_only_snapshot).
inline constexpr std::string_view kReadOnlyCatalogueText
    = "the catalogue is open for reading only because the disk was full when it was opened; nothing was written";

// How long a statement waits for another process's lock before it reports "database is locked": the
// CLI, the test bridge and the program may all use one catalogue at once.
inline constexpr int kBusyWaitMilliseconds = 5000;

// One open SQLite connection. Move-only; closed when destroyed. Errors are the database's own text.
class Database {
public:
    // A connection that is not open; every use of it fails.
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens `file` for reading and writing, creating it when it does not exist; statements wait up to
    // kBusyWaitMilliseconds for other connections' locks.
    static Result<Database> open_or_create(const std::filesystem::path& file);

    // Opens an existing `file` for reading only, as a file no one changes while it is open: SQLite
    // then needs no side files (the shared-memory index and the log that every other way of opening a
    // file in write-ahead mode creates) and takes no locks. What a log beside the file holds is not
    // seen, so this is only for a file whose log is empty. Every write answers kReadOnlyCatalogueText.
    static Result<Database> open_read_only_snapshot(const std::filesystem::path& file);

    // Whether the connection was opened by open_read_only_snapshot.
    [[nodiscard]] bool is_read_only() const;

    // Whether the most recent failure on this connection came from a full disk.
    [[nodiscard]] bool failed_for_lack_of_space() const;

    [[nodiscard]] bool is_open() const { return handle_ != nullptr; }

    // Runs one or more statements separated by semicolons, discarding any rows.
    Status execute_batch(const std::string& sql);

    // The statement must not outlive this connection.
    Result<Statement> prepare(std::string_view sql);

    // Whether a transaction is open (one that a failing statement rolled back is not).
    [[nodiscard]] bool in_transaction() const;

    // Rows inserted, changed or deleted by the most recent write statement that finished.
    [[nodiscard]] std::int64_t changes() const;

    // Rows inserted, changed or deleted through this connection since it opened, rows that foreign-key
    // cascades removed included; it moves with every write this connection makes, and with no other.
    [[nodiscard]] std::int64_t total_changes() const;

    // The program's own committed writes that touched only known items, newest last: a reader that
    // holds a copy of the items can bring it up to date by reading just those rows again. A write
    // that is not noted here (a scan, a registration) breaks the chain of total_changes, and such a
    // reader must read everything again.
    struct ItemWrite {
        std::int64_t changes_before = 0;
        std::int64_t changes_after = 0;
        std::vector<std::string> item_ids;
    };
    static constexpr std::size_t kItemWritesKept = 64;
    void note_item_write(std::int64_t changes_before, std::vector<std::string> item_ids);
    [[nodiscard]] const std::deque<ItemWrite>& item_writes() const { return item_writes_; }

private:
    explicit Database(sqlite3* handle)
        : handle_(handle)
    {
    }

    sqlite3* handle_ = nullptr;
    std::deque<ItemWrite> item_writes_;
};

// One prepared statement, finalized when destroyed. Parameters are numbered from 1, columns from 0.
class Statement {
public:
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Text must be valid UTF-8: anything else could never be read back into a reply.
    Status bind_text(int index, std::string_view text);
    Status bind_optional_text(int index, const std::optional<std::string>& text);
    Status bind_integer(int index, std::int64_t value);
    Status bind_optional_integer(int index, std::optional<std::int64_t> value);

    // Binds ?1, ?2, … to the values in order; stops at the first failure.
    template <typename... Values> Status bind_in_order(const Values&... values)
    {
        Status status;
        int index = 0;
        static_cast<void>(((status = bind_value(++index, values), status.has_value()) && ...));
        return status;
    }

    // True when a row is ready to be read, false when the statement has finished.
    Result<bool> step();

    // Steps until the statement finishes, ignoring any rows.
    Status run_to_end();

    // Reads of the current row. Each requires the stored value to have the matching storage class
    // (NULL allowed only where optional); SQLite's silent conversions would hide corrupted rows.
    Result<std::string> read_text(int column);
    Result<std::optional<std::string>> read_optional_text(int column);
    Result<std::int64_t> read_integer(int column);
    Result<std::optional<std::int64_t>> read_optional_integer(int column);
    Result<bool> read_boolean(int column);

    // The column's text when it holds valid UTF-8 text, otherwise nothing; for columns whose
    // unreadable values have a fallback instead of an error.
    std::optional<std::string> text_if_readable(int column);

private:
    friend class Database;
    explicit Statement(sqlite3_stmt* handle)
        : handle_(handle)
    {
    }

    template <typename Value> Status bind_value(int index, const Value& value)
    {
        if constexpr (std::is_same_v<Value, std::optional<std::string>>) {
            return bind_optional_text(index, value);
        } else if constexpr (std::is_same_v<Value, std::optional<std::int64_t>>) {
            return bind_optional_integer(index, value);
        } else if constexpr (std::is_integral_v<Value>) {
            static_assert(!std::is_same_v<Value, bool>, "bind flags as the integers 0 and 1");
            return bind_integer(index, value);
        } else {
            return bind_text(index, std::string_view(value));
        }
    }

    Status check_bound(int result_code);
    Status expect_storage(int column, int storage_class, const char* expected);
    std::string database_error() const;

    sqlite3_stmt* handle_ = nullptr;
};

} // namespace quill::catalogue
