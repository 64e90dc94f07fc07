#pragma once

#include <string_view>

namespace quill::windows_desktop {

// The line that tells the user the WebView2 runtime is missing and where to get it, in the page's
// language.
extern const std::string_view kRuntimeMissingText;

// Tells the user that no WebView2 runtime is there: the line on standard error, then a message box
// that waits for them. `reason` (what the loader said) goes to the debug log only.
void report_missing_runtime(std::string_view reason);

} // namespace quill::windows_desktop
