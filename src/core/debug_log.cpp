#include "core/debug_log.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace quill {

namespace {

// Written once in start-up before other threads exist, then only read.
bool g_log_enabled = false;
std::filesystem::path g_log_file;

std::tm local_calendar_time(std::time_t seconds)
{
    std::tm local {};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

} // namespace

void enable_debug_log(const std::filesystem::path& log_file)
{
    g_log_enabled = true;
    g_log_file = log_file;
    std::ofstream truncate(log_file, std::ios::binary | std::ios::trunc);
}

std::string debug_log_time_prefix(std::chrono::system_clock::time_point when)
{
    auto seconds = std::chrono::system_clock::to_time_t(when);
    // to_time_t may round; derive the milliseconds from the same whole second it used.
    auto whole_second = std::chrono::system_clock::from_time_t(seconds);
    if (whole_second > when) {
        seconds -= 1;
        whole_second = std::chrono::system_clock::from_time_t(seconds);
    }
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when - whole_second).count();
    std::tm local = local_calendar_time(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "[%02d:%02d:%02d.%03d]", local.tm_hour, local.tm_min, local.tm_sec,
        static_cast<int>(millis));
    return text;
}

void log_debug(std::string_view text)
{
    if (!g_log_enabled || g_log_file.empty())
        return;
    std::string line = debug_log_time_prefix(std::chrono::system_clock::now());
    line += ' ';
    line += text;
    line += '\n';
    // One write call per line keeps lines from several threads whole in an append-mode file.
    std::FILE* file = std::fopen(g_log_file.string().c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

} // namespace quill
