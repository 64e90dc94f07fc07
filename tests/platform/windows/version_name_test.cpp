// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/pe/pe_resources.h"
#include "core/text/white_space.h"
#include "platform/windows/wide_text.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using windows_desktop::narrow;

std::optional<std::string> version_string(const std::vector<BYTE>& block, const wchar_t* table, const wchar_t* name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr)
        return std::nullopt;
    std::wstring_view text(value, length);
    text = text.substr(0, text.find(L'\0'));
    auto trimmed = std::string(trim_white_space(narrow(text)));
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

// The system's version block of a file; nothing when it has no version resource.
std::optional<std::vector<BYTE>> version_block(const std::filesystem::path& file)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return std::nullopt;
    return block;
}

// The name the system's own version API gives: the first translation's description, else its
// product name.
std::optional<std::string> system_version_name(const std::vector<BYTE>& block)
{
    DWORD* translations = nullptr;
    UINT length = 0;
    DWORD first = 0x04B00409; // US English, UTF-16, as Windows assumes when none is listed
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length)
        && length >= sizeof(DWORD))
        first = translations[0];
    wchar_t table[9];
    swprintf(table, 9, L"%04x%04x", LOWORD(first), HIWORD(first));
    if (auto description = version_string(block, table, L"FileDescription"))
        return description;
    return version_string(block, table, L"ProductName");
}

// Every program and library Wine ships that has a version resource: the portable reader and the
// system must name each the same.
TEST(VersionName, PortableReaderAgreesWithTheSystemOnEveryWineImage)
{
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(wine_images())) {
        const auto extension = entry.path().extension();
        if (extension != L".exe" && extension != L".dll")
            continue;
        auto block = version_block(entry.path());
        if (!block)
            continue;
        EXPECT_EQ(pe::read_version_name(entry.path()), system_version_name(*block)) << entry.path();
        ++compared;
    }
    EXPECT_GT(compared, 200); // Wine 8 has 223 images with a version resource
}

} // namespace
} // namespace quill::testing
