/*
 * Checks the icon cache on an AppFixture whose fake platform maps paths to images.
 * cache_program_icon and cache_file_icon encode the image found for a path as PNG, write it as
 * "<id>.png" in the icons folder, and return that path as text. They return nothing when there is
 * no usable image or folder. icon_data_url reads a saved file back as a base64 data URL.
 */
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "core/icons/icon_cache.h"
#include "core/text/path_text.h"

namespace quill::testing {
namespace {

// A 2 by 1 image given as its eight RGBA bytes.
const RgbaImage kTwoPixels { 2, 1, { 255, 0, 0, 255, 0, 0, 255, 128 } };

// Builds the expected file contents by encoding with a second fake, so these checks assume the
// fake's encoding depends only on the image.
std::string fake_png_of(const RgbaImage& image)
{
    FakePlatform encoder;
    auto bytes = encoder.encode_png(image);
    return { bytes->begin(), bytes->end() };
}

TEST(IconCache, ProgramAndFileIconsAreSavedAsTheItemsPngReplacingAnyOldFile)
{
    AppFixture app;
    const auto program = app.dir / "tool.exe";
    const auto folder = app.dir / "Projects";
    app.platform.icons[program] = kTwoPixels;
    app.platform.icons[folder] = RgbaImage { 1, 1, { 1, 2, 3, 4 } };
    // An older file with the same name must be replaced.
    write_file(app.paths.icons_dir / "item-1.png", "an older icon");

    auto program_icon = icons::cache_program_icon(app.platform, program, app.paths.icons_dir, "item-1");
    auto folder_icon = icons::cache_file_icon(app.platform, folder, app.paths.icons_dir, "item-2");

    EXPECT_EQ(program_icon, (app.paths.icons_dir / "item-1.png").string());
    EXPECT_EQ(read_file(app.paths.icons_dir / "item-1.png"), fake_png_of(kTwoPixels));
    EXPECT_EQ(folder_icon, (app.paths.icons_dir / "item-2.png").string());
    EXPECT_EQ(read_file(app.paths.icons_dir / "item-2.png"), fake_png_of(app.platform.icons[folder]));
}

TEST(IconCache, NoIconAnEmptyIconOrNoIconFolderGiveNothingAndNoFile)
{
    AppFixture app;
    const auto program = app.dir / "tool.exe";
    struct Case {
        const char* what;
        std::optional<RgbaImage> icon;
        std::filesystem::path icons_dir;
    };
    for (const auto& [what, icon, icons_dir] : {
             Case { "no icon", std::nullopt, app.paths.icons_dir },
             Case { "zero-sized icon", RgbaImage { 0, 0, {} }, app.paths.icons_dir },
             Case { "icons folder missing", kTwoPixels, app.dir / "gone" },
         }) {
        // The icon is cleared first so an image set by an earlier case does not carry over.
        app.platform.icons.erase(program);
        if (icon)
            app.platform.icons[program] = *icon;
        EXPECT_EQ(icons::cache_program_icon(app.platform, program, icons_dir, "item"), std::nullopt) << what;
        EXPECT_EQ(icons::cache_file_icon(app.platform, program, icons_dir, "item"), std::nullopt) << what;
        // None of the three cases may leave a file behind.
        EXPECT_FALSE(std::filesystem::exists(icons_dir / "item.png")) << what;
    }
}

TEST(IconCache, PathBytesThatAreNotUtf8AreReplacedInTheReturnedText)
{
    AppFixture app;
#ifdef _WIN32
    // A Windows path is not text when it holds an unpaired surrogate.
    const auto icons_dir = app.dir.path() / (std::wstring(L"ic") + wchar_t(0xD800) + L"ons");
    std::error_code made;
    std::filesystem::create_directory(icons_dir, made);
    if (made)
        GTEST_SKIP() << "this system cannot name a folder with an unpaired surrogate (Wine cannot)";
#else
    // The byte 0xFF can never appear in UTF-8, so this folder name is not valid text.
    const auto icons_dir = app.dir / "ic\xFFons";
    std::filesystem::create_directory(icons_dir);
#endif
    app.platform.icons["/opt/tool.exe"] = kTwoPixels;

    auto saved = icons::cache_program_icon(app.platform, "/opt/tool.exe", icons_dir, "item");

    // The returned text puts U+FFFD where the bad byte or surrogate was, while the file itself is
    // written under the real folder name.
    EXPECT_EQ(saved, path_text(app.dir.path() / path_from_text("ic\uFFFDons") / "item.png"));
    EXPECT_EQ(read_file(icons_dir / "item.png"), fake_png_of(kTwoPixels));
}

TEST(IconDataUrl, IsTheWholeFileInStandardPaddedBase64)
{
    TempDir dir;
    struct Case {
        std::string bytes;
        const char* base64;
    };
    // Lengths one to six cover both padding forms and the case with no padding. 57 bytes give
    // exactly 76 characters, with no padding and no line breaks.
    for (const auto& [bytes, base64] : {
             Case { "", "" },
             Case { "f", "Zg==" },
             Case { "fo", "Zm8=" },
             Case { "foo", "Zm9v" },
             Case { "foob", "Zm9vYg==" },
             Case { "fooba", "Zm9vYmE=" },
             Case { "foobar", "Zm9vYmFy" },
             Case { std::string("\0\x10\x83\xFB\xEF\xBE\xFF", 7), "ABCD++++/w==" },
             Case { std::string(57, '\xFF'),
                 "////////////////////////////////////////////////////////////////////////////" },
         }) {
        write_file(dir / "icon.png", bytes);
        EXPECT_EQ(icons::icon_data_url(dir / "icon.png"), std::string("data:image/png;base64,") + base64)
            << bytes.size() << " bytes";
    }
}

TEST(IconDataUrl, AFileThatCannotBeReadGivesNothing)
{
    TempDir dir;
    EXPECT_EQ(icons::icon_data_url(dir / "missing.png"), std::nullopt);
    // A folder cannot be read as a file, so it also gives nothing.
    EXPECT_EQ(icons::icon_data_url(dir.path()), std::nullopt);
}

} // namespace
} // namespace quill::testing
