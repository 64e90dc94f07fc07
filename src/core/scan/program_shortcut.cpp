#include "core/scan/program_shortcut.h"

#include "core/scan/name_filter.h"
#include "core/text/path_text.h"
#include "core/text/unicode_case.h"

namespace quill::scan {

namespace {

// The skip words are Windows conventions. A Linux menu entry says itself whether it is shown
// (Hidden, NoDisplay, OnlyShowIn, NotShowIn, which the platform honours), and real applications
// carry such words in their program's name: ibus-setup, update-manager, mintinstall.
bool is_windows_link(const std::filesystem::path& shortcut)
{
    return lower_case(path_text(shortcut.extension())) == ".lnk";
}

} // namespace

std::optional<ShortcutTarget> resolve_program_shortcut(Platform& platform, const std::filesystem::path& shortcut)
{
    auto target = platform.resolve_shortcut(shortcut);
    if (!target)
        return std::nullopt;
    if (is_windows_link(shortcut) && is_auxiliary_program_name(path_text(path_from_text(target->program).filename())))
        return std::nullopt;
    return target;
}

} // namespace quill::scan
