#pragma once

#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

namespace quill::catalogue {

// A write transaction on one connection: what runs between begin and commit is stored whole or not
// at all. Dropped without a commit (a failure, an early return), it is rolled back; a killed process
// leaves the file as it was before begin.
class WriteTransaction {
public:
    // Takes the write lock at once (waiting for other processes as every statement does), so the
    // statements inside never meet a lock half-way.
    static Result<WriteTransaction> begin(Database& database);

    ~WriteTransaction();
    WriteTransaction(WriteTransaction&& other) noexcept;
    WriteTransaction& operator=(WriteTransaction&&) = delete;
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Whether the transaction still stands: a statement inside can fail in a way that rolls it back.
    [[nodiscard]] bool is_open() const;

    // Stores everything; on failure everything is rolled back and the database's text answered.
    Status commit();

private:
    explicit WriteTransaction(Database& database)
        : database_(&database)
    {
    }

    Database* database_ = nullptr; // null once committed, rolled back or moved from
};

} // namespace quill::catalogue
