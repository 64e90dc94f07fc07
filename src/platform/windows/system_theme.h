#pragma once

namespace quill::windows_desktop {

// Whether apps should be dark, as the registry tool reports the user's choice; dark when the tool
// cannot be run or the value is not set.
bool system_prefers_dark();

} // namespace quill::windows_desktop
