/*
 * Tests the get_icon command through AppFixture. The GetIcon fixture writes a folder row and one
 * item row straight into the catalogue, and each test then calls the command with JSON text and
 * compares the reply or its error. Together they check that the cached file is read again on every
 * call, that each missing case has its own error text, and that a catalogue lock poisoned by a
 * throw refuses the call.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/statements.h"

namespace quill::testing {
namespace {

struct GetIcon : ::testing::Test {
    AppFixture app;

    // Inserts the folder row and the item under one hold of the catalogue lock. An ASSERT inside a
    // void helper returns only from the helper, so a failed insert is reported but the test goes
    // on.
    void store_item(const std::string& id, std::optional<std::string> icon_cache_path)
    {
        auto catalogue = app.state->db.lock();
        ASSERT_TRUE(catalogue::insert_folder(*catalogue, Folder { "folder", "/opt", 1, std::nullopt }));
        AppRecord record;
        record.id = id;
        record.name = id;
        record.exe_path = "/opt/" + id;
        record.folder_id = "folder";
        record.icon_cache_path = std::move(icon_cache_path);
        auto inserted = catalogue::insert_item(*catalogue, record);
        ASSERT_TRUE(inserted) << inserted.error();
    }
};

TEST_F(GetIcon, AnswersTheCachedFileAsADataUrlReadAfresh)
{
    const auto icon = app.paths.icons_dir / "with-icon.png";
    write_file(icon, "PNG!");
    store_item("with-icon", icon.string());

    EXPECT_EQ(app.call("get_icon", R"({"appId":"with-icon"})"), R"("data:image/png;base64,UE5HIQ==")");
    // Rewriting the file between calls changes the answer. This shows get_icon reads the file's
    // bytes on each call rather than keeping the first ones.
    write_file(icon, "PNG2");
    EXPECT_EQ(app.call("get_icon", R"({"appId":"with-icon"})"), R"("data:image/png;base64,UE5HMg==")");
}

TEST_F(GetIcon, EachFailureHasItsOwnText)
{
    store_item("no-icon", std::nullopt);
    store_item("deleted-icon", (app.paths.icons_dir / "deleted-icon.png").string());

    EXPECT_EQ(app.call("get_icon", R"({"appId":"unknown"})").error(), "Query returned no rows");
    EXPECT_EQ(app.call("get_icon", R"({"appId":"no-icon"})").error(), "No icon found");
    EXPECT_EQ(app.call("get_icon", R"({"appId":"deleted-icon"})").error(), "Failed to load icon");
    EXPECT_NE(app.call("get_icon", R"({})").error().find("appId"), std::string::npos);
}

TEST_F(GetIcon, APoisonedCatalogueLockFailsTheCall)
{
    const auto icon = app.paths.icons_dir / "with-icon.png";
    write_file(icon, "PNG!");
    store_item("with-icon", icon.string());
    // Throwing while the guard is held leaves the catalogue lock poisoned. The catch only stops
    // the exception from ending the test.
    try {
        auto held = app.state->db.lock();
        throw std::runtime_error("a task failed while holding the catalogue");
    } catch (const std::runtime_error&) {
    }

    EXPECT_EQ(app.call("get_icon", R"({"appId":"with-icon"})").error(), "poisoned lock: another task failed inside");
}

} // namespace
} // namespace quill::testing
