#pragma once

#include <filesystem>
#include <optional>

#include "core/ports/platform.h"

namespace quill::scan {

// What a shortcut leads to, when that is a program someone would launch: shortcuts to documents,
// folders and addresses, broken ones, and those to auxiliary programs (uninstallers, updaters, ...)
// give nothing.
std::optional<ShortcutTarget> resolve_program_shortcut(Platform& platform, const std::filesystem::path& shortcut);

} // namespace quill::scan
