/*
 * Checks the file that stores other names: write_other_names and read_other_names round-trip a map
 * through a file in a temporary folder, and other_names_text and parse_other_names turn a map into
 * text and back. The text is a version header line followed by one line per id, sorted by id. A
 * damaged line is skipped and counted; a bad header, a missing file or a folder in the file's
 * place all read as an empty map.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/other_names/other_names_file.h"
#include "support/temp_dir.h"

namespace quill::other_names {
namespace {

using testing::TempDir;
using testing::write_file;

// Holds non-ASCII text, a quote, a backslash and a tab that the writer must escape, plus an id
// with no names that is left out on writing.
const OtherNames kNames {
    { "item-b", { "Calculator", "gnome-calculator" } },
    { "item-a", { "電卓", "a \"quoted\" name\\with a backslash", "tab\there" } }, { "item-c", {} }, // none: not written
};

TEST(OtherNamesFile, WhatIsWrittenIsReadBackEveryTimeAsTheSameBytes)
{
    TempDir dir;
    const auto file = other_names_file(dir.path());
    ASSERT_TRUE(write_other_names(file, kNames));
    OtherNames expected = kNames;
    // Reading back yields the map without item-c, since an empty list is not written.
    expected.erase("item-c");
    EXPECT_EQ(read_other_names(file), expected);
    // By id, so one set of names is one text whatever order the map holds it in.
    const std::string text = other_names_text(kNames);
    EXPECT_EQ(text.substr(0, text.find('\n')), R"({"version":1})");
    EXPECT_LT(text.find("item-a"), text.find("item-b"));
    // Parsing the text and writing it again must give the very same bytes.
    EXPECT_EQ(other_names_text(*parse_other_names(text)), text);
}

TEST(OtherNamesFile, ADamagedFileLosesItsDamagedLinesOrIsReadAsNoneNeverAFailureOfTheReader)
{
    const std::string header = "{\"version\":1}\n";
    const std::string line_a = R"({"id":"a","names":["Calculator"]})"
                               "\n";
    struct Case {
        const char* what;
        std::string text;
        OtherNames names; // as read
        // Checked only when the header parsed and a map came back.
        int skipped = 0; // lines left out, where the header was good
        bool header_good = true;
    };
    // The deeply nested line must cost only that one line, with the line after it still read.
    const Case cases[] = {
        { "empty", "", {}, 0, false },
        { "not JSON", "\x01\xff garbage\n", {}, 0, false },
        { "a later version", "{\"version\":2}\n" + line_a, {}, 0, false },
        { "no version line", line_a, {}, 0, false },
        { "only the header", header, {}, 0 },
        { "half-written last line", header + line_a + R"({"id":"b","na)", { { "a", { "Calculator" } } }, 1 },
        { "names not texts", header + line_a + R"({"id":"b","names":[1]})", { { "a", { "Calculator" } } }, 1 },
        { "no id", header + R"({"names":["x"]})" + "\n" + line_a, { { "a", { "Calculator" } } }, 1 },
        { "an empty id", header + R"({"id":"","names":["x"]})", {}, 1 },
        { "an extra member", header + R"({"id":"b","names":["x"],"more":0})", {}, 1 },
        { "nested past any reader's depth", header + std::string(100000, '[') + "\n" + line_a,
            { { "a", { "Calculator" } } }, 1 },
        { "no final line break", header + line_a.substr(0, line_a.size() - 1), { { "a", { "Calculator" } } }, 0 },
    };
    // One file path is reused and overwritten by each case in turn.
    TempDir dir;
    const auto file = other_names_file(dir.path());
    for (const auto& [what, text, names, skipped, header_good] : cases) {
        // Starts at -1 so the check below catches a parse that never sets the count.
        int skipped_lines = -1;
        const auto parsed = parse_other_names(text, &skipped_lines);
        EXPECT_EQ(parsed.has_value(), header_good) << what;
        if (parsed) {
            EXPECT_EQ(*parsed, names) << what;
            EXPECT_EQ(skipped_lines, skipped) << what;
        }
        write_file(file, text);
        // Reading the same text from disk gives the same names; a bad header reads as empty
        // instead of failing.
        EXPECT_EQ(read_other_names(file), names) << what;
    }
    std::filesystem::remove(file);
    EXPECT_EQ(read_other_names(file), OtherNames {}) << "missing";
    // A folder at the file's path must also read as no names.
    std::filesystem::create_directory(file);
    EXPECT_EQ(read_other_names(file), OtherNames {}) << "a folder in its place";
}

} // namespace
} // namespace quill::other_names
