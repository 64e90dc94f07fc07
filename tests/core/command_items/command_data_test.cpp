#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/command_items/command_data.h"
#include "core/command_items/script_text.h"

namespace quill::testing {
namespace {

using command_items::CommandData;

TEST(CommandData, EncodesCompactlyInFixedOrderAndReadsBack)
{
    CommandData data { "echo \"a|b\"\nexit", true, false };
    auto text = command_items::encode_command_data("id-1", data);
    // Keys come in the order cmd, admin, keep_open with no spaces. The quote and newline in the
    // command are JSON-escaped, and the "|" inside the command is left as it is.
    EXPECT_EQ(text, R"(cmd://id-1|{"cmd":"echo \"a|b\"\nexit","admin":true,"keep_open":false})");
    EXPECT_EQ(command_items::decode_command_data(text), data);
    EXPECT_EQ(command_items::to_json(data).dump(), R"({"cmd":"echo \"a|b\"\nexit","admin":true,"keep_open":false})");
}

TEST(CommandData, DecodesOnlyOneWellFormedObject)
{
    struct Case {
        const char* stored;
        std::optional<CommandData> decoded;
    };
    // Absent flags default to admin false and keep_open true, and whitespace around the object and
    // unknown keys are accepted. Refused are a missing or non-string cmd, a flag that is not a
    // boolean, a repeated key, anything after the object, a non-object, a missing "|", an
    // upper-case prefix, a plain path, and a command that is not valid UTF-8.
    const std::vector<Case> cases {
        { R"(cmd://x|{"cmd":"dir"})", CommandData { "dir", false, true } },
        { R"(cmd://|  {"keep_open":false,"cmd":"","extra":[1]}  )", CommandData { "", false, false } },
        { R"(cmd://x|y|{"cmd":"a"})", std::nullopt }, // the JSON starts after the first "|"
        { R"(cmd://x|{"cmd":"a|b"})", CommandData { "a|b", false, true } },
        { R"(cmd://x|{"admin":true})", std::nullopt },
        { R"(cmd://x|{"cmd":1})", std::nullopt },
        { R"(cmd://x|{"cmd":"a","admin":"yes"})", std::nullopt },
        { R"(cmd://x|{"cmd":"a","keep_open":null})", std::nullopt },
        { R"(cmd://x|{"cmd":"a","cmd":"b"})", std::nullopt },
        { R"(cmd://x|{"cmd":"a"}{})", std::nullopt },
        { R"(cmd://x|{"cmd":"a"} x)", std::nullopt },
        { R"(cmd://x|["a",true,false])", std::nullopt },
        { R"(cmd://x{"cmd":"a"})", std::nullopt },
        { R"(CMD://x|{"cmd":"a"})", std::nullopt },
        { R"(/usr/bin/app)", std::nullopt },
        { "cmd://x|{\"cmd\":\"\xff\"}", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(command_items::decode_command_data(c.stored), c.decoded) << c.stored;
}

TEST(ScriptText, KeepsOnlyRunnableLinesUnchanged)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* script;
        Lines kept;
    };
    // Lines split on "\n" only, trailing "\r" are dropped, and kept lines stay exactly as written.
    // Dropped are blank lines (including ones holding only an ideographic space), lines starting
    // with "::", and lines starting with "REM " followed by a space after leading blanks. Other
    // casings, and "REM" without a following space, stay.
    const std::vector<Case> cases {
        { "echo one\nREM set up\necho three", { "echo one", "echo three" } },
        { "echo one\r\nREM set up\r\necho three\r\n", { "echo one", "echo three" } },
        { "   dir", { "   dir" } },
        { "dir  \t\r\r", { "dir  \t" } },
        { "\n \t\n\u3000\n:: note\n  REM note\n", {} },
        { "rem lower\nREM\nREM\tx\nREMARK", { "rem lower", "REM", "REM\tx", "REMARK" } },
        { "a\rb", { "a\rb" } },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(command_items::runnable_lines(c.script), c.kept) << c.script;
}

TEST(ScriptText, BatchFileIsByteExact)
{
    const std::vector<std::string> lines { "echo one", "   dir" };
    // The batch form starts with "@echo off" and ends every line with CRLF, and keeping the window
    // open adds a blank echo and a pause.
    EXPECT_EQ(command_items::batch_file_text(lines, false), "@echo off\r\necho one\r\n   dir\r\n");
    EXPECT_EQ(command_items::batch_file_text(lines, true), "@echo off\r\necho one\r\n   dir\r\necho.\r\npause\r\n");
}

TEST(ScriptText, ShellScriptRunsTheSameLinesAndWaitsOnlyWhenAsked)
{
    const std::vector<std::string> lines { "echo one", "   ls" };
    EXPECT_EQ(command_items::shell_script_text(lines, false), "#!/bin/sh\necho one\n   ls\n");
    auto waiting = command_items::shell_script_text(lines, true);
    // The wait is checked through the dd call that reads a single byte and through the prompt
    // text, not through its exact bytes.
    EXPECT_TRUE(waiting.starts_with("#!/bin/sh\necho one\n   ls\necho\n"));
    EXPECT_NE(waiting.find("dd bs=1 count=1"), std::string::npos);
    // What the user reads in the terminal is Japanese, as everything the launcher shows.
    EXPECT_NE(waiting.find("printf '何かキーを押すと閉じます . . . '"), std::string::npos);
    // The English prompt must not appear anywhere in the script.
    EXPECT_EQ(waiting.find("Press any key"), std::string::npos);
}

} // namespace
} // namespace quill::testing
