#pragma once

#include <filesystem>
#include <string>

namespace quill::testing {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);
// Writes the file (its folders made first) and gives it `mode`.
void write_file_with_mode(const std::filesystem::path& file, const std::string& bytes, std::filesystem::perms mode);
// rwxr-xr-x, and rw-r--r--.
inline constexpr auto kExecutableMode = std::filesystem::perms(0755);
inline constexpr auto kPlainFileMode = std::filesystem::perms(0644);
// A program file (kExecutableMode).
void write_executable(const std::filesystem::path& file, const std::string& text);

} // namespace quill::testing
