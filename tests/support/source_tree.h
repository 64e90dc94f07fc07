#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

namespace quill::testing {

// A path in the source tree, which ctest names in QUILL_SOURCE_DIR (fixtures live there).
inline std::filesystem::path source_tree_path(std::string_view relative)
{
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    EXPECT_NE(source, nullptr) << "QUILL_SOURCE_DIR is not set";
    return std::filesystem::path(source == nullptr ? "." : source) / relative;
}

} // namespace quill::testing
