/*
 * Checks that the page's declared command calls match the host's command table. The test reads the
 * `interface PageCommands` block out of ui/src/commands.ts. without_comments drops line comments,
 * read_page_commands finds the block by counting braces, and members_of splits both the block and
 * each command's in-place argument object into named members, giving a map from command name to
 * keys. mismatches then compares that map with a CommandTable in one direction only, page to
 * table: it lists commands the table lacks, keys a command never reads, and required keys the page
 * may leave out. A second test drives the comparison through hand-written declarations, one for
 * each kind of drift.
 */
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/register.h"

namespace quill {
namespace {

// The page declares the commands it calls, with the keys of each one's argument object, as one
// TypeScript interface; the compiler holds every call in the page to it. This reads that interface
// back, so the command table can be held to it in turn.
struct PageKey {
    std::string name;
    // Set when the key was written `name?:`, so the page may leave it out of its argument object.
    bool optional = false;
};
using PageCommands = std::map<std::string, std::vector<PageKey>>;

// Copies the text except each `//` comment up to its end of line; the newline itself is kept, so
// the member after a comment still starts on a fresh line. A comment with no newline after it ends
// the copy.
std::string without_comments(const std::string& text)
{
    std::string kept;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "//") == 0) {
            // at lands on the '\n', which the line below still keeps; the loop's ++at then moves
            // past it.
            at = text.find('\n', at);
            if (at == std::string::npos)
                break;
        }
        kept += text[at];
    }
    return kept;
}

// The members of an object type's body, `name?: type;` each, split where the nesting of brackets
// is back at the top; each member's type is kept whole.
struct Member {
    std::string name;
    bool optional = false;
    std::string type;
};

// Reads members one after another. Example: " query: string | null; limit: number " gives query
// with type " string | null" and limit with type " number". Types keep their surrounding spaces,
// so callers trim them. A name must be letters, digits or underscores, so a quoted name such as
// 'get' fails here.
Result<std::vector<Member>> members_of(const std::string& body)
{
    std::vector<Member> members;
    std::size_t at = 0;
    auto skip_space = [&] {
        while (at < body.size() && std::isspace(static_cast<unsigned char>(body[at])))
            ++at;
    };
    for (skip_space(); at < body.size(); skip_space()) {
        Member member;
        while (at < body.size() && (std::isalnum(static_cast<unsigned char>(body[at])) || body[at] == '_'))
            member.name += body[at++];
        if (member.name.empty())
            return fail("a member without a plain name at: " + body.substr(at, 40));
        skip_space();
        if (at < body.size() && body[at] == '?') {
            member.optional = true;
            ++at;
        }
        skip_space();
        if (at >= body.size() || body[at] != ':')
            return fail("no type after " + member.name);
        ++at;
        int depth = 0;
        // depth counts open brackets of every kind, so the `,` inside `Record<string, { dark:
        // boolean }>` does not end the member; only a `;` or `,` at depth zero does, or the end of
        // the body.
        while (at < body.size() && !(depth == 0 && (body[at] == ';' || body[at] == ','))) {
            if (std::string_view("{([<").find(body[at]) != std::string_view::npos)
                ++depth;
            else if (std::string_view("})]>").find(body[at]) != std::string_view::npos)
                --depth;
            member.type += body[at++];
        }
        // Steps over the separator; at the end of the body this moves past its size, which ends
        // the loop.
        ++at;
        members.push_back(std::move(member));
    }
    return members;
}

// Strips blanks at both ends; all-blank text gives "" because find_first_not_of returns npos.
std::string trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t\r\n");
    auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The commands declared by `interface PageCommands` in the page's source text: each one's
// arguments are an object type written out in place, or NoArguments.
Result<PageCommands> read_page_commands(const std::string& source)
{
    // Comments are removed first, so a brace or a declaration written inside a comment is never
    // counted.
    auto text = without_comments(source);
    constexpr std::string_view kOpening = "interface PageCommands {";
    auto start = text.find(kOpening);
    if (start == std::string::npos)
        return fail("no `interface PageCommands {` in the page's source");
    start += kOpening.size();
    // depth starts at 1 for the brace already read. The loop still increments end after the brace
    // that brings depth to 0, so end is one past the closing brace, and end - 1 - start is the
    // body's length without it. For "interface PageCommands { a: NoArguments }" the body is " a:
    // NoArguments ".
    int depth = 1;
    auto end = start;
    for (; end < text.size() && depth > 0; ++end)
        depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
    // Happens when the text runs out first, for example when an inner object closes but the
    // interface itself does not.
    if (depth != 0)
        return fail("the PageCommands interface is not closed");
    auto commands = TRY(members_of(text.substr(start, end - 1 - start)));
    PageCommands declared;
    for (const auto& command : commands) {
        auto type = trimmed(command.type);
        std::vector<PageKey> keys;
        // An in-place argument object has its outer braces cut off and is read as members. Only
        // that form or the word NoArguments is accepted, so a named type such as AppsArgs is
        // refused rather than read as having no keys.
        if (type.starts_with('{') && type.ends_with('}')) {
            for (const auto& key : TRY(members_of(type.substr(1, type.size() - 2))))
                keys.push_back({ key.name, key.optional });
        } else if (type != "NoArguments") {
            return fail("the arguments of " + command.name + " are neither an object type nor NoArguments: " + type);
        }
        // emplace reports false for a name already present; a command declared `name?:` is refused
        // too.
        if (command.optional || !declared.emplace(command.name, std::move(keys)).second)
            return fail(command.name + " is declared optional or twice");
    }
    return declared;
}

// What is wrong between the page's declared calls and the command table, one line each.
std::vector<std::string> mismatches(const PageCommands& page, const CommandTable& table)
{
    std::vector<std::string> found;
    // Walks the page's commands in name order, since PageCommands is a std::map, so the lines come
    // out sorted by command. Table commands the page never declares are not reported.
    for (const auto& [name, page_keys] : page) {
        const auto* table_keys = table.keys_of(name);
        if (table_keys == nullptr) {
            found.push_back("the page calls " + name + ", which the command table lacks");
            continue;
        }
        // A page key counts as read if the table lists it under any need; an optional page key
        // that the table lacks is still reported.
        for (const auto& key : page_keys) {
            bool read = false;
            for (const auto& table_key : *table_keys)
                read = read || table_key.name == key.name;
            if (!read)
                found.push_back("the page sends " + name + " the key " + key.name + ", which the command never reads");
        }
        // Only required table keys are checked in this direction. A page key declared optional
        // does not count as sent, so `limit?: number` fails against a required limit.
        for (const auto& table_key : *table_keys) {
            if (table_key.need != KeyNeed::Required)
                continue;
            bool sent = false;
            for (const auto& key : page_keys)
                sent = sent || (key.name == table_key.name && !key.optional);
            if (!sent)
                found.push_back("the page may call " + name + " without its required key " + table_key.name);
        }
    }
    return found;
}

TEST(PageCommands, ThePagesCallsAreTheCommandTablesNamesAndKeys)
{
    // QUILL_SOURCE_DIR must name the source tree that holds the page.
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "QUILL_SOURCE_DIR is not set";
    std::ifstream file(std::string(source) + "/ui/src/commands.ts");
    ASSERT_TRUE(file) << "ui/src/commands.ts not found";
    std::stringstream text;
    text << file.rdbuf();
    auto page = read_page_commands(text.str());
    ASSERT_TRUE(page) << page.error();
    // These two names guard against a reader that silently finds too few commands, which would let
    // the comparison below pass with nothing compared.
    EXPECT_TRUE(page->contains("get_apps") && page->contains("update_settings")) << "the reading missed commands";

    auto table = make_command_table();
    EXPECT_EQ(mismatches(*page, table), std::vector<std::string> {});
}

// The comparison itself, on declarations that drift in each way it must catch.
TEST(PageCommands, ADriftInNameOrKeyIsNamed)
{
    CommandTable table;
    auto nothing = [](AppContext&, const CommandArgs&) -> Result<Json> { return nullptr; };
    // The expected lines below show query as optional and limit as required; get_settings takes no
    // keys.
    table.add("get_apps", { { "query", KeyNeed::Optional }, "limit" }, nothing);
    table.add("get_settings", nothing);

    struct Case {
        const char* declaration;
        std::vector<std::string> expected;
    };
    // The first two cases must match exactly: a union type is kept whole, the comment line is
    // stripped, the optional query may be left out, and get_settings may go undeclared.
    for (const auto& [declaration, expected] : std::vector<Case> {
             { "interface PageCommands { get_apps: { query: string | null; limit: number }; get_settings: NoArguments; "
               "}",
                 {} },
             { "interface PageCommands {\n  // leaves the query out\n  get_apps: { limit: number };\n}", {} },
             { "interface PageCommands { get_app: { limit: number } }",
                 { "the page calls get_app, which the command table lacks" } },
             { "interface PageCommands { get_apps: { query: string; limit: number; page: number } }",
                 { "the page sends get_apps the key page, which the command never reads" } },
             { "interface PageCommands { get_apps: { query: string } }",
                 { "the page may call get_apps without its required key limit" } },
             { "interface PageCommands { get_apps: { limit?: number } }",
                 { "the page may call get_apps without its required key limit" } },
             { "interface PageCommands { get_settings: { theme: Record<string, { dark: boolean }> } }",
                 { "the page sends get_settings the key theme, which the command never reads" } },
         }) {
        auto page = read_page_commands(declaration);
        ASSERT_TRUE(page) << declaration << ": " << page.error();
        EXPECT_EQ(mismatches(*page, table), expected) << declaration;
    }

    // Each of these fails to read: a type alias instead of an interface, a named argument type, an
    // unclosed interface, and a quoted command name.
    for (const char* unreadable : { "type PageCommands = {}", "interface PageCommands { get_apps: AppsArgs; }",
             "interface PageCommands { get_apps: { limit: number }", "interface PageCommands { 'get': NoArguments }" })
        EXPECT_FALSE(read_page_commands(unreadable)) << unreadable;
}

} // namespace
} // namespace quill
