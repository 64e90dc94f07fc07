/*
 * Flags helper programs by searching the lower-cased file name for any of a fixed list of words.
 */
#include "core/scan/name_filter.h"

#include <array>
#include <string>

#include "core/text/unicode_case.h"

namespace quill::scan {

namespace {

constexpr std::array<std::string_view, 14> kSkipWords { "unins", "setup", "install", "update", "crash", "helper",
    "service", "daemon", "worker", "runtime", "webview", "createdump", "redist", "vcredist" };

} // namespace

bool is_auxiliary_program_name(std::string_view file_name)
{
    // Substring matching means "MyUpdater.exe" is caught by "update".
    auto lowered = lower_case(file_name);
    for (auto word : kSkipWords) {
        if (lowered.find(word) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace quill::scan
