/*
 * Maps the page's mode text to ScanMode; any other text, even in other letter case, gives none.
 */
#include "core/scan/scan_mode.h"

namespace quill::scan {

std::optional<ScanMode> scan_mode_from_text(std::string_view text)
{
    if (text == "add_new")
        return ScanMode::AddNew;
    if (text == "add_all_except_excluded")
        return ScanMode::AddAllExceptExcluded;
    return std::nullopt;
}

} // namespace quill::scan
