#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quill::testing {

// Images built by tests/fixtures/pe/make-fixtures.sh from the sources beside them.
inline std::filesystem::path pe_fixture(const std::string& name)
{
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    EXPECT_NE(source, nullptr) << "QUILL_SOURCE_DIR is not set";
    return std::filesystem::path(source ? source : "") / "tests" / "fixtures" / "pe" / name;
}

// Images made by another toolchain: Wine's own programs and libraries (Debian package libwine).
inline std::filesystem::path wine_image(const std::string& name)
{
    const std::filesystem::path folder = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing: install libwine";
    return folder / name;
}

inline std::vector<std::uint8_t> image_bytes(const std::filesystem::path& file)
{
    const std::string bytes = read_file(file);
    EXPECT_FALSE(bytes.empty()) << "cannot read " << file;
    return { bytes.begin(), bytes.end() };
}

} // namespace quill::testing
