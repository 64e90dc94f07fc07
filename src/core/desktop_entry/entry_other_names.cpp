/*
 * Collects the other names a search may match for a desktop entry: the untranslated Name,
 * GenericName and Keywords both plain and localised, and the base name of the program. Every
 * candidate passes through add. add trims spaces and tabs and drops blank values, the shown name
 * and repeats. It keeps the order in which names are first seen.
 */
#include <algorithm>

#include "core/desktop_entry/desktop_entry.h"

namespace quill::desktop_entry {

std::vector<std::string> entry_other_names(
    const DesktopEntry& entry, std::string_view locale, std::string_view program, std::string_view shown_name)
{
    std::vector<std::string> names;
    const auto add = [&](std::string_view name) {
        // A value of only blanks adds nothing; "  Foo\t" is added as "Foo".
        const auto first = name.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return;
        name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
        // Compared after trimming, so " Foo" is dropped when the shown name is "Foo".
        if (name != shown_name && std::ranges::find(names, name) == names.end())
            names.emplace_back(name);
    };
    // A list value: items end with ';', the last one may not.
    const auto add_each = [&](std::string_view list) {
        // "Web;Browser;" yields "Web" and "Browser"; empty items between separators fall out in
        // add.
        while (!list.empty()) {
            const auto end = list.find(';');
            add(list.substr(0, end));
            list = end == std::string_view::npos ? std::string_view {} : list.substr(end + 1);
        }
    };
    if (const auto name = entry.get("Name"))
        add(*name);
    // When there is no localised value, localized falls back to the plain key, so the same string
    // arrives twice and the duplicate check drops it.
    for (const auto& value : { entry.get("GenericName"), entry.localized("GenericName", locale) }) {
        if (value)
            add(*value);
    }
    for (const auto& value : { entry.get("Keywords"), entry.localized("Keywords", locale) }) {
        if (value)
            add_each(*value);
    }
    // Only '/' separates, so "/usr/bin/foo" adds "foo"; a bare "foo" is added as it is.
    if (const auto slash = program.rfind('/'); slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    add(program);
    return names;
}

} // namespace quill::desktop_entry
