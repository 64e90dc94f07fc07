#include "core/scan/program_shortcut.h"

#include "core/scan/name_filter.h"
#include "core/text/path_text.h"

namespace quill::scan {

std::optional<ShortcutTarget> resolve_program_shortcut(Platform& platform, const std::filesystem::path& shortcut)
{
    auto target = platform.resolve_shortcut(shortcut);
    if (!target)
        return std::nullopt;
    auto program_file_name = path_text(path_from_text(target->program).filename());
    if (is_auxiliary_program_name(program_file_name))
        return std::nullopt;
    return target;
}

} // namespace quill::scan
