/*
 * Chooses light or dark from the theme setting and the desktop's hints, then applies a window
 * backdrop. Mica is tried first, and Acrylic, with a tint matching the variant, is the fallback.
 */
#include "app/window/backdrop.h"

#include <algorithm>
#include <cctype>

#include "core/debug_log.h"

namespace quill {

RgbaTint acrylic_tint(bool dark)
{
    return dark ? RgbaTint { 18, 18, 18, 200 } : RgbaTint { 240, 240, 240, 200 };
}

bool resolve_dark(const std::string& theme_setting, const DesktopColourScheme& desktop)
{
    if (theme_setting == "light")
        return false;
    if (theme_setting == "dark")
        return true;
    if (desktop.colour_scheme == "prefer-dark")
        return true;
    if (desktop.colour_scheme == "prefer-light")
        return false;
    if (desktop.theme_name) {
        std::string lowered = *desktop.theme_name;
        // Lower-cased so that a name such as "Foo-DARK" still matches "dark".
        std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        return desktop.prefers_dark_theme || lowered.find("dark") != std::string::npos;
    }
    // Reached when the setting is neither word, the scheme is absent or neither preference, and no
    // theme name is known.
    return true;
}

void apply_backdrop_at_start(AppContext& context, bool dark)
{
    if (context.windows == nullptr)
        return;
    auto& windows = *context.windows;
    if (windows.apply_mica(dark)) {
        log_debug("vibrancy: Mica applied");
    } else {
        log_debug("vibrancy: Mica not supported, trying Acrylic...");
        if (!windows.apply_acrylic(acrylic_tint(dark))) {
            log_debug("vibrancy: both Mica and Acrylic failed");
            return;
        }
        log_debug("vibrancy: Acrylic applied");
    }
    (void)windows.run_script_in_main("document.documentElement.style.backgroundColor='transparent'");
}

Status set_vibrancy_theme(AppContext& context, bool dark)
{
    if (context.windows == nullptr)
        return {};
    if (context.windows->apply_mica(dark))
        return {};
    return context.windows->apply_acrylic(acrylic_tint(dark));
}

} // namespace quill
