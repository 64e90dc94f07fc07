#include "shell/windows/backdrop.h"

#include <dwmapi.h>
#include <windows.h>

#include "platform/windows/system_error_text.h"

namespace quill::windows_desktop {

namespace {

// Window attributes newer than the build environment's headers, with the values the system
// documents for them.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr DWORD kSystemBackdropType = 38;
constexpr int kBackdropMainWindow = 2; // Mica
constexpr DWORD kMicaEffect = 1029; // Mica on the first Windows 11 release

// The composition attribute behind Acrylic is not in any header: user32 exports it by name only.
constexpr DWORD kAccentPolicyAttribute = 19;
constexpr DWORD kAccentAcrylicBlurBehind = 4;
constexpr DWORD kAccentDrawAllBorders = 2;

struct AccentPolicy {
    DWORD state;
    DWORD flags;
    DWORD gradient_color;
    DWORD animation_id;
};

struct CompositionAttributeData {
    DWORD attribute;
    void* data;
    SIZE_T size;
};

using SetCompositionAttribute = BOOL(WINAPI*)(HWND, CompositionAttributeData*);

std::string hresult_text(HRESULT result)
{
    return system_error_text(static_cast<std::uint32_t>(result));
}

// The material shows only where the window's frame reaches, so it is extended over all of it.
void extend_frame_over_window(HWND window)
{
    MARGINS whole { -1, -1, -1, -1 };
    DwmExtendFrameIntoClientArea(window, &whole);
}

} // namespace

std::uint32_t acrylic_gradient_color(Tint tint)
{
    return static_cast<std::uint32_t>(tint.alpha) << 24 | static_cast<std::uint32_t>(tint.blue) << 16
        | static_cast<std::uint32_t>(tint.green) << 8 | tint.red;
}

Status apply_mica(void* window, std::optional<bool> dark)
{
    auto* handle = static_cast<HWND>(window);
    if (dark) {
        BOOL use_dark = *dark ? TRUE : FALSE;
        DwmSetWindowAttribute(handle, kUseImmersiveDarkMode, &use_dark, sizeof use_dark);
    }
    int backdrop = kBackdropMainWindow;
    HRESULT result = DwmSetWindowAttribute(handle, kSystemBackdropType, &backdrop, sizeof backdrop);
    if (FAILED(result)) {
        BOOL enabled = TRUE;
        if (FAILED(DwmSetWindowAttribute(handle, kMicaEffect, &enabled, sizeof enabled)))
            return fail("Mica is not available: " + hresult_text(result));
    }
    extend_frame_over_window(handle);
    return {};
}

Status apply_acrylic(void* window, std::optional<Tint> tint)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto set_attribute = user32 == nullptr ? nullptr
                                           : reinterpret_cast<SetCompositionAttribute>(reinterpret_cast<void*>(
                                               GetProcAddress(user32, "SetWindowCompositionAttribute")));
    if (set_attribute == nullptr)
        return fail("Acrylic is not available: the system has no window composition attributes");

    AccentPolicy accent { kAccentAcrylicBlurBehind, kAccentDrawAllBorders,
        acrylic_gradient_color(tint.value_or(Tint {})), 0 };
    CompositionAttributeData data { kAccentPolicyAttribute, &accent, sizeof accent };
    if (!set_attribute(static_cast<HWND>(window), &data))
        return fail("Acrylic is not available: " + last_error_text());
    return {};
}

} // namespace quill::windows_desktop
