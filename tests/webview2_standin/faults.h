#pragma once

#include <string>

namespace standin {

// Failures a test asks the stand-in to meet the program with, named in QUILL_WEBVIEW2_FAULTS as a
// comma-separated list of NAME or NAME=COUNT: environment-failure, controller-failure (the creation
// completes with E_FAIL), browser-exit-after-load (the browser process ends once a document has
// loaded) and renderer-exit-after-load (the page's renderer does). Answers whether one of `name` is pending, and uses
// it up.
bool inject(const std::string& name);

} // namespace standin
