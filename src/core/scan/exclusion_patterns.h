#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quill::scan {

// Whether any of the user's exclusion patterns names a program with this display name and path.
// Letter case and the kind of slash do not matter. A pattern is a whole display name, or a whole
// path when it holds "/", "\" or ":"; a leading "*" matches the end of either, a trailing "*" the
// start, a "*" at both ends anything within. A "*" elsewhere is an ordinary character.
bool matches_exclusion_pattern(std::string_view name, std::string_view path, std::span<const std::string> patterns);

} // namespace quill::scan
