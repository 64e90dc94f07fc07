/*
 * Checks the desktop entry parser on fixture files and inline texts. It covers which keys the main
 * group yields and how string escapes are undone, which inputs are refused, how localized picks a
 * key for a locale, how boolean reads values, and how split_exec turns an Exec value into
 * arguments. The last test chains get and then split_exec on one value.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/desktop_entry/desktop_entry.h"
#include "support/temp_dir.h"

namespace quill::desktop_entry {
namespace {

using namespace std::string_literals;

// Fixtures are found through QUILL_SOURCE_DIR. When it is unset, the test records a failure and
// looks under the current folder instead of building a path from a null pointer.
std::string fixture_text(const std::string& name)
{
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    EXPECT_NE(source, nullptr) << "QUILL_SOURCE_DIR is not set";
    auto file = std::filesystem::path(source == nullptr ? "." : source) / "tests/fixtures/desktop" / name;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    return testing::read_file(file);
}

// A fixture that fails to parse is reported here and replaced by an empty entry, so the checks
// that follow fail on values rather than on an empty expected.
DesktopEntry parsed_fixture(const std::string& name)
{
    auto entry = parse_desktop_entry(fixture_text(name));
    EXPECT_TRUE(entry.has_value()) << name << ": " << (entry ? "" : entry.error());
    return entry.value_or(DesktopEntry {});
}

TEST(DesktopEntryParse, KeepsTheMainGroupUnescapedAndIgnoresTheRest)
{
    auto localized = parsed_fixture("localized.desktop");
    EXPECT_EQ(localized.get("Exec"), "quill-fixture-tool %U") << "the action group must not override the entry";
    EXPECT_EQ(localized.get("Name[ja_JP]"), "ツール（日本）");
    EXPECT_EQ(localized.get("Missing"), std::nullopt);

    auto escapes = parsed_fixture("escapes.desktop");
    EXPECT_EQ(escapes.get("Type"), "Application");
    EXPECT_EQ(escapes.get("Name"), "Spaced Name") << "first key wins; blanks around '=' are not part of it";
    EXPECT_EQ(escapes.get("Comment"), "tab\there space\nline\rcr back\\slash");
    EXPECT_EQ(escapes.get("Keywords"), "one\\;two;three;") << "list separators stay escaped";
    // A lone backslash at the end of a value is kept as it is.
    EXPECT_EQ(escapes.get("Trailing"), "ends with a backslash\\");

    auto crlf = parsed_fixture("crlf.desktop");
    EXPECT_EQ(crlf.get("Name"), "Windows Lines");
    EXPECT_EQ(crlf.get("Exec"), "/bin/sh");
}

TEST(DesktopEntryParse, RefusesWhatIsNotAnEntry)
{
    for (const char* name : { "bad-syntax.desktop", "key-before-group.desktop", "not-utf8.desktop" }) {
        auto entry = parse_desktop_entry(fixture_text(name));
        EXPECT_FALSE(entry.has_value()) << name;
    }
    // Refused are an empty text, a text with no main group, a main group that is not first, a
    // repeated main group, a broken or empty group header, text after a header, an empty key, a
    // broken locale suffix, a line without "=" even inside another group, and a NUL byte inside a
    // value.
    const std::string cases[] = {
        "",
        "# only a comment\n",
        "[Other Group]\nName=x\n[Desktop Entry]\nName=y\n",
        "[Desktop Entry]\nName=a\n[Desktop Entry]\nName=b\n",
        "[Desktop Entry\nName=x\n",
        "[Desktop Entry] trailing\n",
        "[]\n",
        "[Desktop Entry]\n=value without key\n",
        "[Desktop Entry]\nName[ja=x\n",
        "[Desktop Entry]\nName[ja]x=y\n",
        "[Desktop Entry]\nName=x\n[Desktop Action a]\nno equals sign\n",
        "[Desktop Entry]\nExec=/bin/sh\0--evil\n"s,
    };
    for (const auto& text : cases) {
        auto entry = parse_desktop_entry(text);
        EXPECT_FALSE(entry.has_value()) << ::testing::PrintToString(text);
    }
}

TEST(DesktopEntryLocalized, FollowsTheLocaleMatchingOrder)
{
    auto entry = parsed_fixture("localized.desktop");
    struct Case {
        const char* locale;
        const char* name;
    };
    // Encodings are ignored, and an unknown country falls back to the language alone. sr_RS@latin
    // and sr_ME@latin give different values, so the country is tried before it is dropped. A
    // locale without the modifier does not get the modifier's value, and an unmatched or empty
    // locale gives the plain Name.
    for (auto [locale, name] : {
             Case { "ja_JP.UTF-8", "ツール（日本）" },
             Case { "ja_JP", "ツール（日本）" },
             Case { "ja", "ツール" },
             Case { "ja.UTF-8", "ツール" },
             Case { "ja_XX", "ツール" },
             Case { "de_AT.UTF-8@euro", "Werkzeug" },
             Case { "sr_RS.UTF-8@latin", "Alat (Srbija)" },
             Case { "sr_ME@latin", "Alat" },
             Case { "sr_RS", "Fixture Tool" },
             Case { "fr_FR.UTF-8", "Fixture Tool" },
             Case { "", "Fixture Tool" },
         }) {
        EXPECT_EQ(entry.localized("Name", locale), name) << locale;
    }
    // With no GenericName key at all, the result is empty rather than the value of some other key.
    EXPECT_EQ(entry.localized("GenericName", "ja_JP"), std::nullopt);
}

TEST(DesktopEntryBoolean, OnlyTheWordTrueIsTrue)
{
    auto entry = parse_desktop_entry("[Desktop Entry]\nA=true\nB=True\nC=1\nD=false\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->boolean("A"));
    for (const char* key : { "B", "C", "D", "Missing" })
        EXPECT_FALSE(entry->boolean(key)) << key;
}

TEST(SplitExec, UnquotesAndDropsFieldCodes)
{
    struct Case {
        std::string exec;
        std::vector<std::string> arguments;
    };
    // Field codes are dropped wherever they stand, even inside an argument, so "--file=%f" keeps
    // "--file=". "%%" becomes "%", and a "%" followed by nothing or by a non-ASCII byte stays.
    // Inside double quotes, backslash escapes work for ", `, $ and \, while other backslashes
    // stay. Adjacent quoted and unquoted parts join into one argument. Single quotes and a
    // backslash-escaped quote outside quotes are also honoured.
    const Case cases[] = {
        { "vim %F", { "vim" } },
        { "  prog \t a   b  ", { "prog", "a", "b" } },
        { R"("/opt/My App/run" --file=%f %U)", { "/opt/My App/run", "--file=" } },
        { R"(prog "a \"b\" \`c\` \$d \\e \x")", { "prog", R"(a "b" `c` $d \e \x)" } },
        { "prog 100%% %i %c %k %u", { "prog", "100%" } },
        { "prog %d %D %n %N %v %m %z", { "prog" } },
        { R"(prog "" x"y z"w)", { "prog", "", "xy zw" } },
        { "prog 'single quoted' it\\'s", { "prog", "single quoted", "it's" } },
        { "prog %", { "prog", "%" } },
        { "prog %\xc3\xa9", { "prog", "%\xc3\xa9" } },
    };
    for (const auto& [exec, arguments] : cases) {
        auto split = split_exec(exec);
        ASSERT_TRUE(split.has_value()) << exec << ": " << split.error();
        EXPECT_EQ(*split, arguments) << exec;
    }
    // Refused are empty or blank text, a line made only of field codes, an empty program name, and
    // an unclosed quote.
    for (const char* exec : { "", "   ", "%f %U", R"("" arg)", R"(prog "open)", "prog 'open" }) {
        EXPECT_FALSE(split_exec(exec).has_value()) << exec;
    }
}

TEST(SplitExec, StringEscapesComeBeforeExecQuoting)
{
    // get has already undone the file's string escapes, so split_exec sees the value after that
    // first pass. The expected arguments are what is left after both passes.
    auto entry = parsed_fixture("quoted-exec.desktop");
    auto split = split_exec(entry.get("Exec").value_or(""));
    ASSERT_TRUE(split.has_value()) << split.error();
    const std::vector<std::string> expected { "/bin/sh", "-c", R"(printf '%s' "$1" `date` \)", "--file=", "a b" };
    EXPECT_EQ(*split, expected);
}

} // namespace
} // namespace quill::desktop_entry
