/*
 * Runs BEGIN IMMEDIATE, COMMIT and ROLLBACK on one Database. begin opens the transaction, and
 * either commit or the destructor ends it; a null database_ marks it as already ended, so nothing
 * runs twice.
 */
#include "core/catalogue/write_transaction.h"

#include <utility>

namespace quill::catalogue {

Result<WriteTransaction> WriteTransaction::begin(Database& database)
{
    if (auto begun = database.execute_batch("BEGIN IMMEDIATE;"); !begun)
        return fail(begun.error());
    return WriteTransaction(database);
}

WriteTransaction::~WriteTransaction()
{
    if (database_ != nullptr)
        static_cast<void>(database_->execute_batch("ROLLBACK;"));
}

WriteTransaction::WriteTransaction(WriteTransaction&& other) noexcept
    : database_(std::exchange(other.database_, nullptr))
{
}

bool WriteTransaction::is_open() const
{
    return database_ != nullptr && database_->in_transaction();
}

Status WriteTransaction::commit()
{
    // A failing statement may already have rolled back the connection's transaction; clearing
    // database_ stops the destructor from sending a second ROLLBACK.
    if (!is_open()) {
        database_ = nullptr;
        return fail("the changes were rolled back after a failure");
    }
    // Cleared before COMMIT, so the destructor never rolls back, whatever COMMIT answers.
    Database* database = std::exchange(database_, nullptr);
    auto committed = database->execute_batch("COMMIT;");
    if (!committed)
        static_cast<void>(database->execute_batch("ROLLBACK;"));
    return committed;
}

} // namespace quill::catalogue
