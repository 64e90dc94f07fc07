#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/pe/pe_resources.h"
#include "core/pe/read_image_file.h"
#include "pe_fixtures.h"
#include "support/temp_dir.h"

namespace quill::testing {
namespace {

struct NameCase {
    std::filesystem::path file;
    std::optional<std::string> name;
};

void expect_names(const std::vector<NameCase>& cases)
{
    for (const auto& [file, name] : cases) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(pe::read_version_name(file), name);
        EXPECT_EQ(pe::version_name(image_bytes(file)), name);
    }
}

TEST(PeVersionName, FollowsTheFirstTranslationToItsStringTable)
{
    expect_names({
        // First translation German/1252; the first FileDescription of that table, trimmed of
        // ideographic space, tab, em space and newline, converted to UTF-8.
        { pe_fixture("versions.exe"),
            "Pr\xC3\xBC"
            "fwerkzeug \xF0\x9F\x94\xA7" },
        // A blank description falls back to the product name.
        { pe_fixture("blank_description.exe"), "Paint Studio" },
        // An empty translation list picks 0409/04B0 although a Japanese table is stored first.
        { pe_fixture("default_translation.exe"), "Default Table Product" },
        // Language matches but code page does not: no table, no name.
        { pe_fixture("unmatched_translation.exe"), std::nullopt },
        // A 32-bit image; the unpaired surrogate becomes U+FFFD.
        { pe_fixture("pe32_version.exe"), "Half \xEF\xBF\xBD Pair" }, { pe_fixture("no_resources.exe"), std::nullopt },
        { pe_fixture("icon_groups.exe"), std::nullopt }, // resources, but no version resource
    });
}

TEST(PeVersionName, BothNamesOfTheFirstTranslationAreTheProgramsOtherNames)
{
    const std::pair<std::filesystem::path, std::vector<std::string>> cases[] = {
        { pe_fixture("versions.exe"),
            { "Pr\xC3\xBC"
              "fwerkzeug \xF0\x9F\x94\xA7",
                "Messwerkzeug" } },
        { pe_fixture("blank_description.exe"), { "Paint Studio" } },
        { pe_fixture("default_translation.exe"), { "Default Table Product" } },
        { pe_fixture("unmatched_translation.exe"), {} },
        { pe_fixture("no_resources.exe"), {} },
        { wine_image("regedit.exe"), { "Wine Registry Editor", "Wine" } },
    };
    for (const auto& [file, names] : cases) {
        EXPECT_EQ(pe::read_version_names(file), names) << file;
        EXPECT_EQ(pe::version_names(image_bytes(file)), names) << file;
    }
}

TEST(PeVersionName, ReadsImagesMadeByAnotherToolchain)
{
    expect_names({
        { wine_image("regedit.exe"), "Wine Registry Editor" }, { wine_image("taskmgr.exe"), "Wine Task Manager" },
        { wine_image("kernel32.dll"), "Wine kernel DLL" },
        { wine_image("notepad.exe"), std::nullopt }, // icons and strings, no version resource
        { wine_image("whoami.exe"), std::nullopt }, // no resources at all
    });
}

TEST(PeVersionName, FilesThatAreNoReadableImageGiveNothing)
{
    TempDir temp;
    write_file(temp / "script.exe", "#!/bin/sh\necho hello\n");
    write_file(temp / "empty.exe", "");
    write_file(temp / "mz_only.exe", "MZ");

    for (const auto& file : { temp / "script.exe", temp / "empty.exe", temp / "mz_only.exe", temp / "missing.exe",
             temp.path(), pe_fixture("versions.rc") }) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(pe::read_version_name(file), std::nullopt);
        EXPECT_EQ(pe::read_first_icon(file), std::nullopt);
    }
}

TEST(PeVersionName, RefusesFilesAboveTheSizeLimitUnread)
{
    TempDir temp;
    const auto big = temp / "big.exe";
    std::filesystem::copy_file(pe_fixture("blank_description.exe"), big);
    // Trailing bytes after the sections are allowed, so only the size can be the reason.
    std::filesystem::resize_file(big, 64 * 1024);
    EXPECT_EQ(pe::read_version_name(big), "Paint Studio");
    std::filesystem::resize_file(big, pe::max_image_size + 1); // sparse: costs no disk space
    EXPECT_EQ(pe::read_version_name(big), std::nullopt);
}

} // namespace
} // namespace quill::testing
