#pragma once

#include "core/launching/windows_system_programs.h"

namespace quill::windows_desktop {

// The system's folders of the programs the launcher starts by name, as this system reports them.
launching::WindowsProgramFolders program_folders();

} // namespace quill::windows_desktop
