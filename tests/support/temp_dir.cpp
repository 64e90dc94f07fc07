/*
 * Creates a randomly named directory under the temporary folder and deletes it with its contents
 * on destruction. It also holds helpers that read and write whole files as raw bytes, optionally
 * setting permissions afterwards.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quill::testing {

TempDir::TempDir()
{
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    // `create_directory` returns false when the name already exists, so a collision draws another
    // random name; after 100 taken names the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("quill-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Restores the owner's rights on the top directory first, so `remove_all` can list and delete
    // its contents even if a test removed them; errors are ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void write_file_with_mode(const std::filesystem::path& file, const std::string& bytes, std::filesystem::perms mode)
{
    std::filesystem::create_directories(file.parent_path());
    write_file(file, bytes);
    std::filesystem::permissions(file, mode);
}

void write_executable(const std::filesystem::path& file, const std::string& text)
{
    write_file_with_mode(file, text, kExecutableMode);
}

} // namespace quill::testing
