// The page's files as quillmere.exe hands them to WebView2: found only inside the page's origin,
// whole and uncompressed, byte for byte the built page (QUILL_PAGE_DIST) that was embedded.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/windows/program/page_files.h"

namespace {

using quill::windows_desktop::page_file_for;

std::filesystem::path built_page()
{
    const char* dist = std::getenv("QUILL_PAGE_DIST");
    return dist != nullptr ? std::filesystem::path(dist) : std::filesystem::path();
}

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PageFiles, EveryBuiltFileIsServedWholeAndUncompressed)
{
    const auto root = built_page();
    ASSERT_TRUE(std::filesystem::is_regular_file(root / "index.html")) << root;
    int served = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const auto relative = entry.path().lexically_relative(root).generic_string();
        auto file = page_file_for("app://quillmere/" + relative);
        ASSERT_TRUE(file) << relative;
        EXPECT_EQ(file->bytes, file_bytes(entry.path())) << relative;
        ++served;
    }
    EXPECT_GE(served, 3); // the document, its script and its style sheet at least
}

TEST(PageFiles, TheAddressDecidesWhatIsServed)
{
    const auto document = file_bytes(built_page() / "index.html");
    struct Case {
        const char* uri;
        bool served;
    };
    const Case cases[] = {
        { "app://quillmere/", true }, // the origin's root is the document
        { "app://quillmere/index.html", true },
        { "app://quillmere/index.html?label=settings#general", true },
        { "app://quillmere/settings.html", false },
        { "app://quillmere/../index.html", false },
        { "app://quillmere/%69ndex.html", false }, // no decoding
        { "app://quillmere.example/index.html", false },
        { "app://other/index.html", false },
        { "https://quillmere/index.html", false },
        { "app://quillmere", false },
    };
    for (const auto& c : cases) {
        auto file = page_file_for(c.uri);
        EXPECT_EQ(file.has_value(), c.served) << c.uri;
        if (file && c.served) {
            EXPECT_EQ(file->bytes, document) << c.uri;
            EXPECT_EQ(file->content_type, "text/html; charset=utf-8") << c.uri;
        }
    }
}

} // namespace
