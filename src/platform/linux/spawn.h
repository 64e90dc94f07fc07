#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace quill::linux_desktop {

// Starts a program with exactly these arguments, never through a shell; a bare program name is
// looked up on the search path. The child is neither waited for nor watched, and leaves no zombie.
// `extra_environment` is added to (or replaces in) the environment programs get
// (environment_for_programs).
// The error text is the system's reason.
Status spawn_detached(const std::vector<std::string>& argv,
    const std::optional<std::filesystem::path>& working_dir = {},
    const std::vector<std::pair<std::string, std::string>>& extra_environment = {});

} // namespace quill::linux_desktop
