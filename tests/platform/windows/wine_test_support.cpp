/*
 * Shared helpers for the Windows backend tests: they find the probe program and Wine's image
 * folder from environment variables, copy the probe into a folder and start it there, wait for the
 * report file it writes beside itself, and create a scratch folder for each test. start_probe
 * deletes any old report before it starts the probe, so a later wait_for_file returns only the new
 * run's text. The probe renames a finished report into place, so reading the file as soon as it
 * exists gets the whole text.
 */
#include "wine_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <windows.h>

namespace quill::testing {

// Only a leading '/' gets the drive prefix, and every '/' becomes a backslash: "/tmp/q/probe.exe"
// becomes "Z:\tmp\q\probe.exe", while a relative "a/b" becomes "a\b".
std::filesystem::path windows_path(const std::string& path)
{
    // Wine's drive Z: is the Linux root.
    std::string converted = path.starts_with('/') ? "Z:" + path : path;
    for (auto& c : converted) {
        if (c == '/')
            c = '\\';
    }
    return std::filesystem::path(converted);
}

namespace {

std::filesystem::path from_environment(const char* name)
{
    const char* value = std::getenv(name);
    // A missing variable marks the test failed but does not stop it; the caller goes on with an
    // empty path.
    EXPECT_NE(value, nullptr) << name << " is not set (run the tests through CTest)";
    return windows_path(value != nullptr ? value : "");
}

} // namespace

std::filesystem::path probe_program()
{
    return from_environment("QUILL_PROBE");
}

void* start_probe(const std::filesystem::path& folder, const std::wstring& argument)
{
    const auto program = folder / L"quill-probe.exe";
    // The probe is copied only once per folder, and later starts in the same folder reuse that
    // copy.
    if (!std::filesystem::exists(program))
        std::filesystem::copy_file(probe_program(), program);
    std::filesystem::remove(folder / L"report.txt");
    // The argument is added unquoted, so a caller can pass a whole tail of the command line,
    // quotes included.
    std::wstring command_line = L"\"" + program.wstring() + L"\" " + argument;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // If the start fails, hProcess stays null; the caller owns any handle returned and must close
    // it.
    EXPECT_TRUE(
        CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    CloseHandle(process.hThread);
    return process.hProcess;
}

std::filesystem::path wine_images()
{
    return from_environment("QUILL_WINE_IMAGES");
}

ScratchFolder::ScratchFolder(const std::wstring& name)
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id together with this counter gives each folder a name no other scratch folder
    // uses in this run or in a parallel test process, and remove_all clears leftovers from an
    // earlier run.
    static int counter = 0;
    path_ = std::filesystem::path(temp)
        / (name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when a file is still open or
    // already gone.
    std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> wait_for_file(const std::filesystem::path& file, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls every 20 ms and gives up with nullopt once the limit has passed.
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return file_text(file);
}

std::string file_text(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace quill::testing

namespace quill::testing {

void write_bytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // This check fails the test but returns normally, so the caller still goes on.
    EXPECT_TRUE(out.good()) << "cannot write " << file;
}

} // namespace quill::testing
