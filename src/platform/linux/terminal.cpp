/*
 * Finds the user's terminal emulator and builds the words that run a command in it. find_terminal
 * tries sources in a fixed order: $TERMINAL, xdg-terminal-exec, the GNOME then Cinnamon GSettings
 * schemas, KDE's kdeglobals, x-terminal-emulator, then the known_terminals table. It returns the
 * first program find_program locates on the search path and records each failed source in the
 * error text. Each found program is paired with a run prefix, taken from GSettings exec-arg when
 * set and otherwise from run_prefix_for, which matches the program's file name against the table.
 */
#include "platform/linux/terminal.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include <gio/gio.h>

#include "platform/linux/gobject_ref.h"
#include "platform/linux/program_lookup.h"

namespace quill::linux_desktop {

namespace {

// An empty run_prefix means the command's words follow the program directly, as for kitty and
// foot.
struct KnownTerminal {
    std::string_view name;
    std::vector<std::string> run_prefix;
};

// How each terminal is told to run a command given as separate words.
const std::vector<KnownTerminal>& known_terminals()
{
    // The table's order is also the order of the last fallback step in find_terminal.
    static const std::vector<KnownTerminal> terminals {
        { "gnome-terminal", { "--" } },
        { "konsole", { "-e" } },
        { "xfce4-terminal", { "-x" } },
        { "mate-terminal", { "-x" } },
        { "terminator", { "-x" } },
        { "alacritty", { "-e" } },
        { "kitty", {} },
        { "foot", {} },
        { "wezterm", { "start", "--" } },
        { "xterm", { "-e" } },
        { "urxvt", { "-e" } },
        { "st", { "-e" } },
    };
    return terminals;
}

std::vector<std::string> run_prefix_for(std::string_view program)
{
    // Only the file name is compared, so "/usr/bin/konsole" still gets "-e".
    auto name = std::filesystem::path(program).filename().string();
    // xdg-terminal-exec takes the command as its own arguments, with no option before them.
    if (name == "xdg-terminal-exec")
        return {};
    for (const auto& known : known_terminals()) {
        if (known.name == name)
            return known.run_prefix;
    }
    // The convention most terminals follow, Debian's x-terminal-emulator included.
    return { "-e" };
}

// Gives nothing when there is no schema source, the schema or key is missing, or the string is
// null; an empty string is returned as is, and callers treat it as unset.
std::optional<std::string> gsettings_string(const char* schema_id, const char* key)
{
    // Asking GSettings for a schema that is not installed aborts the process, so look it up first.
    GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
    if (schemas == nullptr)
        return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, schema_id, TRUE);
    if (schema == nullptr)
        return std::nullopt;
    std::optional<std::string> value;
    if (g_settings_schema_has_key(schema, key)) {
        auto settings = GObjectRef<GSettings>::adopt(g_settings_new_full(schema, nullptr, nullptr));
        gchar* text = g_settings_get_string(settings.get(), key);
        if (text != nullptr)
            value = std::string(text);
        g_free(text);
    }
    // The schema reference is dropped whether or not the key existed.
    g_settings_schema_unref(schema);
    return value;
}

// GNOME's and Cinnamon's setting: a program and the option that runs a command.
std::optional<Terminal> gsettings_terminal(const char* schema_id, const std::string& search_path)
{
    auto program = gsettings_string(schema_id, "exec");
    if (!program || program->empty())
        return std::nullopt;
    // A configured program that is not on the search path makes this schema yield nothing, so the
    // caller moves on.
    auto found = find_program(*program, search_path);
    if (!found)
        return std::nullopt;
    Terminal terminal { *found, {} };
    auto option = gsettings_string(schema_id, "exec-arg");
    // exec-arg wins over the table: exec "gnome-terminal" with exec-arg "-x" gives the prefix
    // ["-x"], not ["--"].
    if (option && !option->empty())
        terminal.run_prefix = { *option };
    else
        terminal.run_prefix = run_prefix_for(*found);
    return terminal;
}

std::optional<std::filesystem::path> config_home()
{
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and $HOME/.config is used instead; with neither, KDE's
    // setting is skipped.
    if (configured != nullptr && configured[0] == '/')
        return std::filesystem::path(configured);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::nullopt;
    return std::filesystem::path(home) / ".config";
}

// KDE's setting: TerminalApplication in the [General] group of kdeglobals (a program name,
// possibly with options; only the program is taken).
std::optional<Terminal> kde_terminal(const std::string& search_path)
{
    auto config = config_home();
    if (!config)
        return std::nullopt;
    // A missing file never opens, getline fails at once, and the result is nothing.
    std::ifstream file(*config / "kdeglobals");
    std::string line;
    bool in_general = false;
    while (std::getline(file, line)) {
        // Any section header decides anew whether the lines below belong to [General].
        if (line.starts_with("[")) {
            in_general = line.starts_with("[General]");
            continue;
        }
        if (!in_general || !line.starts_with("TerminalApplication="))
            continue;
        auto value = line.substr(std::string_view("TerminalApplication=").size());
        // "konsole --hold" gives "konsole"; without a space, npos makes substr keep the whole
        // value.
        auto program = value.substr(0, value.find(' '));
        if (auto found = find_program(program, search_path))
            return Terminal { *found, run_prefix_for(*found) };
        // Only the first TerminalApplication line in [General] counts, even if its program is not
        // found.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Terminal> named_terminal(std::string_view name, const std::string& search_path)
{
    auto found = find_program(name, search_path);
    if (!found)
        return std::nullopt;
    return Terminal { *found, run_prefix_for(*found) };
}

} // namespace

Result<Terminal> find_terminal(const std::string& search_path)
{
    std::string looked_for;
    // An empty $TERMINAL is treated like an unset one.
    if (const char* chosen = std::getenv("TERMINAL"); chosen != nullptr && chosen[0] != '\0') {
        if (auto terminal = named_terminal(chosen, search_path))
            return *terminal;
        looked_for += std::string("$TERMINAL (") + chosen + "), ";
    } else {
        looked_for += "$TERMINAL (not set), ";
    }
    if (auto terminal = named_terminal("xdg-terminal-exec", search_path))
        return *terminal;
    for (const char* schema :
        { "org.gnome.desktop.default-applications.terminal", "org.cinnamon.desktop.default-applications.terminal" }) {
        if (auto terminal = gsettings_terminal(schema, search_path))
            return *terminal;
    }
    if (auto terminal = kde_terminal(search_path))
        return *terminal;
    // Appended before x-terminal-emulator is tried, so the error names it whenever the search gets
    // this far.
    looked_for += "xdg-terminal-exec, the desktop's default terminal setting, x-terminal-emulator";
    if (auto terminal = named_terminal("x-terminal-emulator", search_path))
        return *terminal;
    for (const auto& known : known_terminals()) {
        if (auto terminal = named_terminal(known.name, search_path))
            return *terminal;
        // Each missing known terminal is appended, giving "..., x-terminal-emulator,
        // gnome-terminal, konsole, ...".
        looked_for += ", ";
        looked_for += known.name;
    }
    return fail("No terminal found (looked for " + looked_for + ")");
}

// For konsole and {"vim", "a.txt"} the result is {program, "-e", "vim", "a.txt"}.
std::vector<std::string> terminal_command(const Terminal& terminal, const std::vector<std::string>& command)
{
    std::vector<std::string> words { terminal.program };
    words.insert(words.end(), terminal.run_prefix.begin(), terminal.run_prefix.end());
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

} // namespace quill::linux_desktop
