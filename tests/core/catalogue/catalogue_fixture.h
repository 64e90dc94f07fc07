#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/catalogue/open_catalogue.h"
#include "core/catalogue/records.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/catalogue/statements.h"
#include "support/temp_dir.h"

namespace quill::testing {

// The value of a result that is expected to succeed; a failure is reported with its text.
template <typename T> T ok(Result<T> result)
{
    if (!result) {
        ADD_FAILURE() << result.error();
        return T {};
    }
    return std::move(*result);
}

// A freshly opened catalogue file in its own temporary data directory, with one scanned folder.
class CatalogueTest : public ::testing::Test {
protected:
    static constexpr const char* kFolderId = "6f1c2a54-8d3e-4b7a-9c0d-1e2f3a4b5c6d";

    void SetUp() override
    {
        auto opened = catalogue::open_catalogue(dir_ / "launcher.db");
        ASSERT_TRUE(opened) << opened.error();
        db_ = std::move(*opened);
        ASSERT_TRUE(catalogue::insert_folder(db_, Folder { kFolderId, "/opt/tools", 1'000, std::nullopt }));
    }

    static AppRecord item(std::string id, std::string exe_path)
    {
        AppRecord record;
        record.name = "Item " + id;
        record.id = std::move(id);
        record.exe_path = std::move(exe_path);
        record.folder_id = kFolderId;
        record.created_at = 1'700'000'000;
        return record;
    }

    void store(const AppRecord& record)
    {
        auto inserted = catalogue::insert_item(db_, record);
        ASSERT_TRUE(inserted) << inserted.error();
        ASSERT_EQ(*inserted, 1);
    }

    // Writes what only a hand edit or an older release could put into the file.
    void execute(const std::string& sql)
    {
        auto done = db_.execute_batch(sql);
        ASSERT_TRUE(done) << done.error();
    }

    std::int64_t count(const std::string& sql)
    {
        auto statement = db_.prepare(sql);
        EXPECT_TRUE(statement) << statement.error();
        if (!statement || !statement->step().value_or(false))
            return -1;
        return statement->read_integer(0).value_or(-1);
    }

    std::string text(const std::string& sql)
    {
        auto statement = db_.prepare(sql);
        EXPECT_TRUE(statement) << statement.error();
        if (!statement || !statement->step().value_or(false))
            return "<no row>";
        return statement->read_text(0).value_or("<not text>");
    }

    TempDir dir_;
    catalogue::Database db_;
};

} // namespace quill::testing
