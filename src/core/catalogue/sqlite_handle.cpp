/*
 * Wraps SQLite connections and prepared statements in move-only owners whose errors come back as
 * Results. Database opens a file read-write with a busy wait, or as an immutable read-only
 * snapshot; it runs batches and prepares Statement objects. Statement binds parameters, steps
 * through rows and reads columns, checking each column's storage class and UTF-8 validity before
 * handing out the value. Both classes take error text from the connection through error_text.
 * Database also keeps a bounded history of item writes with change counters.
 */
#include "core/catalogue/sqlite_handle.h"

#include <cerrno>
#include <climits>
#include <utility>

#include <sqlite3.h>

#include "core/text/utf8.h"

namespace quill::catalogue {

namespace {

constexpr const char* kNotOpenText = "database connection is not open";

// Names a storage class for error messages; SQLITE_NULL and any unknown code read as "NULL".
const char* storage_class_name(int storage_class)
{
    switch (storage_class) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real number";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "NULL";
    }
}

// The database's own text, except for the one failure a read-only catalogue answers every write with.
std::string error_text(sqlite3* handle, const char* message = nullptr)
{
    // Masking with 0xff reduces an extended code to its primary code. Both conditions must hold,
    // so a read-only failure on a connection whose main database is writable keeps SQLite's own
    // text.
    if ((sqlite3_extended_errcode(handle) & 0xff) == SQLITE_READONLY && sqlite3_db_readonly(handle, "main") == 1)
        return std::string(kReadOnlyCatalogueText);
    // message is the text sqlite3_exec allocated, when there is one; otherwise the connection's
    // latest message is used.
    return message != nullptr ? message : sqlite3_errmsg(handle);
}

// A "file:" name for SQLite's URI form: everything but unreserved characters and separators escaped,
// so that no character of the path is taken for a query or a fragment.
std::string file_uri(const std::filesystem::path& file)
{
    auto utf8_name = file.generic_u8string();
    std::string uri = "file:";
    if (utf8_name.empty() || utf8_name.front() != u8'/')
        uri += '/'; // a drive letter: file:/C:/...
    constexpr const char* kHex = "0123456789ABCDEF";
    for (char8_t unit : utf8_name) {
        auto byte = static_cast<unsigned char>(unit);
        // ':' stays plain for the drive letter. Each byte of a multi-byte character is escaped on
        // its own, so é (C3 A9) becomes %C3%A9 and '#' becomes %23.
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/' || byte == ':';
        if (plain) {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        }
    }
    return uri;
}

std::string column_label(sqlite3_stmt* statement, int column)
{
    // A column without a name is labelled by its position, as #3.
    const char* name = sqlite3_column_name(statement, column);
    if (name != nullptr)
        return name;
    std::string label = "#";
    label += std::to_string(column);
    return label;
}

} // namespace

Database::~Database()
{
    // sqlite3_close_v2 defers the close until stray statements are finalized instead of failing.
    if (handle_ != nullptr)
        sqlite3_close_v2(handle_);
}

// Moving transfers the connection and the write history and leaves the source closed, so its
// destructor closes nothing.
Database::Database(Database&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
    , item_writes_(std::exchange(other.item_writes_, {}))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // The connection being replaced is closed before this object takes over the other one.
        if (handle_ != nullptr)
            sqlite3_close_v2(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        item_writes_ = std::exchange(other.item_writes_, {});
    }
    return *this;
}

void Database::note_item_write(std::int64_t changes_before, std::vector<std::string> item_ids)
{
    // Inside an open transaction the write may still be rolled back, which total_changes never
    // shows: leave the chain broken so that readers read everything again.
    if (in_transaction())
        return;
    // changes_before is the total_changes value read before the write, paired here with the
    // current count. Only the latest kItemWritesKept entries remain, and the oldest is dropped
    // first.
    item_writes_.push_back(ItemWrite { changes_before, total_changes(), std::move(item_ids) });
    if (item_writes_.size() > kItemWritesKept)
        item_writes_.pop_front();
}

Result<Database> Database::open_or_create(const std::filesystem::path& file)
{
    // SQLite takes UTF-8 file names on every platform; the native narrow form is not UTF-8 on Windows.
    auto utf8_name = file.u8string();
    std::string name(utf8_name.begin(), utf8_name.end());
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        // sqlite3_open_v2 can fail and still return a handle that carries the message, so that
        // handle must be closed too. Without a handle, sqlite3_errstr describes the code.
        std::string text = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(result);
        sqlite3_close_v2(handle);
        return fail(std::move(text));
    }
    // Every statement on this connection waits up to kBusyWaitMilliseconds for another
    // connection's lock before it reports busy.
    sqlite3_busy_timeout(handle, kBusyWaitMilliseconds);
    return Database(handle);
}

Result<Database> Database::open_read_only_snapshot(const std::filesystem::path& file)
{
    // immutable=1 makes SQLite treat the file as unchanging, so it takes no locks and opens no
    // -wal or -shm files; no busy timeout is set.
    auto uri = file_uri(file) + "?mode=ro&immutable=1";
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(uri.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (result != SQLITE_OK) {
        std::string text = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(result);
        sqlite3_close_v2(handle);
        return fail(std::move(text));
    }
    return Database(handle);
}

bool Database::is_read_only() const
{
    // Answers false for a closed connection; 1 means main was opened read-only.
    return handle_ != nullptr && sqlite3_db_readonly(handle_, "main") == 1;
}

bool Database::failed_for_lack_of_space() const
{
    if (handle_ == nullptr)
        return false;
    // Either SQLite's SQLITE_FULL, in its primary or extended form, or the system's ENOSPC from
    // the last failing call counts as a full disk.
    return (sqlite3_extended_errcode(handle_) & 0xff) == SQLITE_FULL || sqlite3_system_errno(handle_) == ENOSPC;
}

Status Database::execute_batch(const std::string& sql)
{
    if (handle_ == nullptr)
        return fail(kNotOpenText);
    char* message = nullptr;
    // sqlite3_exec runs the statements in turn and stops at the first failure, which leaves the
    // earlier ones applied.
    int result = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message);
    if (result == SQLITE_OK)
        return {};
    std::string text = error_text(handle_, message);
    sqlite3_free(message);
    return fail(std::move(text));
}

Result<Statement> Database::prepare(std::string_view sql)
{
    if (handle_ == nullptr)
        return fail(kNotOpenText);
    // The length is passed as an int, so longer text is refused before the cast could wrap.
    if (sql.size() > static_cast<std::size_t>(INT_MAX))
        return fail("statement text is too long");
    sqlite3_stmt* handle = nullptr;
    int result = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &handle, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(handle);
        return fail(error_text(handle_));
    }
    // Text holding only whitespace or comments, such as "-- note", prepares without error but
    // yields no statement.
    if (handle == nullptr)
        return fail("statement text holds no statement");
    return Statement(handle);
}

bool Database::in_transaction() const
{
    // Autocommit is off exactly while a BEGIN is open, so 0 means a transaction is in progress.
    return handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
}

std::int64_t Database::changes() const
{
    return handle_ != nullptr ? sqlite3_changes64(handle_) : 0;
}

std::int64_t Database::total_changes() const
{
    return handle_ != nullptr ? sqlite3_total_changes64(handle_) : 0;
}

Statement::~Statement()
{
    sqlite3_finalize(handle_);
}

Statement::Statement(Statement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

std::string Statement::database_error() const
{
    // Errors come from the statement's own connection, so error_text's read-only replacement
    // applies here too.
    return error_text(sqlite3_db_handle(handle_));
}

Status Statement::check_bound(int result_code)
{
    if (result_code == SQLITE_OK)
        return {};
    return fail(database_error());
}

Status Statement::bind_text(int index, std::string_view text)
{
    if (!is_valid_utf8(text))
        return fail("text for parameter ?" + std::to_string(index) + " is not valid UTF-8");
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string_view does not need to outlive
    // the call.
    return check_bound(sqlite3_bind_text64(handle_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Status Statement::bind_optional_text(int index, const std::optional<std::string>& text)
{
    if (!text)
        return check_bound(sqlite3_bind_null(handle_, index));
    return bind_text(index, *text);
}

Status Statement::bind_integer(int index, std::int64_t value)
{
    return check_bound(sqlite3_bind_int64(handle_, index, value));
}

Status Statement::bind_optional_integer(int index, std::optional<std::int64_t> value)
{
    if (!value)
        return check_bound(sqlite3_bind_null(handle_, index));
    return bind_integer(index, *value);
}

Result<bool> Statement::step()
{
    int result = sqlite3_step(handle_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Busy, constraint and every other failure become the connection's error text.
    return fail(database_error());
}

// Any rows produced are discarded, which suits statements run only for their effect.
Status Statement::run_to_end()
{
    while (true) {
        auto has_row = step();
        if (!has_row)
            return fail(has_row.error());
        if (!*has_row)
            return {};
    }
}

Status Statement::expect_storage(int column, int storage_class, const char* expected)
{
    // No conversion is allowed: an integer 5 in column name fails as "column name holds an integer
    // where text belongs".
    int stored = sqlite3_column_type(handle_, column);
    if (stored == storage_class)
        return {};
    return fail("column " + column_label(handle_, column) + " holds " + storage_class_name(stored) + " where "
        + expected + " belongs");
}

Result<std::string> Statement::read_text(int column)
{
    if (auto status = expect_storage(column, SQLITE_TEXT, "text"); !status)
        return fail(status.error());
    // sqlite3_column_bytes must follow sqlite3_column_text, which may convert the value first.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
    // The length comes from sqlite3_column_bytes, so text containing NUL bytes is copied whole; a
    // null pointer becomes an empty string.
    std::string text(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)));
    if (!is_valid_utf8(text))
        return fail("column " + column_label(handle_, column) + " holds text that is not valid UTF-8");
    return text;
}

Result<std::optional<std::string>> Statement::read_optional_text(int column)
{
    // Only NULL counts as absent; any other value must still pass the strict read.
    if (sqlite3_column_type(handle_, column) == SQLITE_NULL)
        return std::optional<std::string>();
    return read_text(column);
}

Result<std::int64_t> Statement::read_integer(int column)
{
    if (auto status = expect_storage(column, SQLITE_INTEGER, "an integer"); !status)
        return fail(status.error());
    return static_cast<std::int64_t>(sqlite3_column_int64(handle_, column));
}

Result<std::optional<std::int64_t>> Statement::read_optional_integer(int column)
{
    if (sqlite3_column_type(handle_, column) == SQLITE_NULL)
        return std::optional<std::int64_t>();
    return read_integer(column);
}

Result<bool> Statement::read_boolean(int column)
{
    auto value = read_integer(column);
    if (!value)
        return fail(value.error());
    // Any nonzero integer, such as 2, reads as true; the text "1" fails because it is not an
    // integer.
    return *value != 0;
}

std::optional<std::string> Statement::text_if_readable(int column)
{
    // The failure message is dropped: NULL, a non-text value and invalid UTF-8 all give nullopt.
    auto text = read_text(column);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

} // namespace quill::catalogue
