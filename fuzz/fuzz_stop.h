#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quill::fuzzing {

// Ends the run on a broken rule, so that libFuzzer keeps the input that broke it.
[[noreturn]] inline void stop(const char* what, std::string_view detail = {})
{
    if (detail.empty())
        std::fprintf(stderr, "%s\n", what);
    else
        std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

} // namespace quill::fuzzing
