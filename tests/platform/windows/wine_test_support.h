#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quill::testing {

// A path handed over from the Linux side (CTest's environment) as Windows sees it under Wine.
std::filesystem::path windows_path(const std::string& path);

// The probe program built beside the tests (QUILL_PROBE).
std::filesystem::path probe_program();
// Runs a copy of the probe in `folder` with one argument, after removing its last report; the
// process handle is the caller's to close.
void* start_probe(const std::filesystem::path& folder, const std::wstring& argument);

// Wine's own programs and libraries, as Windows paths (QUILL_WINE_IMAGES).
std::filesystem::path wine_images();

// A fresh folder under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name = L"quill-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The file's bytes once it exists, waiting up to `limit`; nothing if it never appears.
std::optional<std::string> wait_for_file(
    const std::filesystem::path& file, std::chrono::milliseconds limit = std::chrono::seconds(20));

std::string file_text(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);

// Where Windows keeps the user's light or dark choice for programs (AppsUseLightTheme).
inline constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

} // namespace quill::testing
