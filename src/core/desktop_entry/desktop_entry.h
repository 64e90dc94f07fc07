#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quill::desktop_entry {

// One parsed desktop entry file (the "[Desktop Entry]" group only). Values are unescaped.
struct DesktopEntry {
    // Every key of the group as written, localised ones included ("Name", "Name[ja]"); where a key
    // is repeated, its first value.
    std::map<std::string, std::string, std::less<>> values;

    [[nodiscard]] std::optional<std::string> get(std::string_view key) const;
    // The localised string for `locale` (as in LC_MESSAGES: lang_COUNTRY.ENCODING@MODIFIER),
    // falling back by the desktop-entry matching rules to the plain key.
    [[nodiscard]] std::optional<std::string> localized(std::string_view key, std::string_view locale) const;
    [[nodiscard]] bool boolean(std::string_view key) const; // true only for "true"
};

// Reads the text of a desktop entry file; a file that is not one (not UTF-8, a NUL byte, a line
// that is no comment, group header or Key=Value, a key before the group) fails with a reason.
Result<DesktopEntry> parse_desktop_entry(std::string_view text);

// The names besides `shown_name` (the one the item is listed under) that people may type for the
// entry: the untranslated Name, GenericName both untranslated and for `locale`, each Keyword of both,
// and the file name of `program` (what Exec starts). Each once, none empty or the shown name.
std::vector<std::string> entry_other_names(
    const DesktopEntry& entry, std::string_view locale, std::string_view program, std::string_view shown_name);

// The arguments of an Exec value (string escapes already undone) after unquoting, field codes
// (%f, %U, ...) removed, "%%" kept as "%"; fails on unbalanced quotes or an empty command. Single
// quotes and a backslash outside quotes are read as a shell reads them, as the desktop's launchers do.
Result<std::vector<std::string>> split_exec(std::string_view exec);

} // namespace quill::desktop_entry
