/*
 * Implements WindowsPlatform's queries for the process, environment, folders, randomness and clock
 * with Win32 calls. It also builds the platform through make_windows_platform. The constructor
 * keeps the autostart program and creates a HotkeyThread that the platform owns for its lifetime.
 * The data folders come from the known-folder API: the legacy one under Roaming, the per-user one
 * from per_user_folder.
 */
#include "platform/windows/windows_platform.h"

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <bcrypt.h>
#include <shlobj.h>
// clang-format on

#include "platform/windows/hotkey_thread.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/user_data_folder.h"
#include "platform/windows/wall_clock.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

WindowsPlatform::WindowsPlatform(std::filesystem::path logon_program)
    : logon_program_(std::move(logon_program))
    , hotkeys_(std::make_unique<HotkeyThread>())
{
}

WindowsPlatform::~WindowsPlatform() = default;

std::optional<std::filesystem::path> WindowsPlatform::executable_path()
{
    // Paths may exceed MAX_PATH; grow until the whole name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        // With a null module the call names this process's executable. A truncated name returns
        // the buffer size, so a length equal to the size means the buffer must grow.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        // Starting from 260, the sizes run 520, 1040 and so on up to 33280; a name still cut off
        // at 33280 units gives nothing.
        if (buffer.size() >= 32768)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> WindowsPlatform::environment_variable(const std::string& name)
{
    const std::wstring wide_name = wide(name);
    // The error is cleared first so that a leftover error from an earlier call cannot be taken for
    // "not found".
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        // A variable set to the empty text also answers 0, but leaves no error behind.
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return std::nullopt;
        return std::string();
    }
    // The first call's size includes the terminating NUL. The second call returns the length
    // without it, so the resize drops the NUL.
    std::wstring value(size, L'\0');
    size = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
    value.resize(size);
    return narrow(value);
}

std::optional<std::filesystem::path> WindowsPlatform::legacy_data_dir()
{
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
        // The known-folder call requires its buffer to be freed even when it fails.
        CoTaskMemFree(folder);
        return std::nullopt;
    }
    std::filesystem::path roaming(folder);
    CoTaskMemFree(folder);
    return roaming / L"com.launcher.app";
}

std::optional<std::filesystem::path> WindowsPlatform::per_user_data_dir()
{
    return windows_desktop::per_user_folder();
}

Status WindowsPlatform::random_bytes(std::span<std::byte> out)
{
    // BCryptGenRandom takes a ULONG count; fill in pieces that fit.
    while (!out.empty()) {
        // Each call fills at most 1<<30 bytes, which fits a ULONG; a 3 GiB span takes three calls.
        const auto piece = static_cast<ULONG>(std::min<std::size_t>(out.size(), 1u << 30));
        const NTSTATUS status
            = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()), piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        // A negative NTSTATUS is an error.
        if (status < 0)
            return fail("BCryptGenRandom failed (status " + std::to_string(static_cast<unsigned long>(status)) + ")");
        out = out.subspan(piece);
    }
    return {};
}

std::int64_t WindowsPlatform::unix_seconds_now()
{
    // Whole seconds, rounded down also before the epoch.
    const std::int64_t steps = unix_time_in_100ns();
    // Rounds toward minus infinity. Steps of -1 and -10,000,000 both give -1 second, and
    // -10,000,001 gives -2.
    return steps >= 0 ? steps / 10'000'000 : -((-steps + 9'999'999) / 10'000'000);
}

DesktopKind WindowsPlatform::desktop_kind()
{
    return DesktopKind::Windows;
}

std::unique_ptr<Platform> make_windows_platform(std::filesystem::path logon_program)
{
    return std::make_unique<WindowsPlatform>(std::move(logon_program));
}

} // namespace quill
