#pragma once

#include <optional>
#include <string>

#include "app/app_context.h"
#include "app/window/window_host.h"

namespace quill {

RgbaTint acrylic_tint(bool dark);

// What the desktop says about light and dark, as far as it says anything.
struct DesktopColourScheme {
    // The desktop's colour-scheme preference ("prefer-dark", "prefer-light", "default").
    std::optional<std::string> colour_scheme;
    // The toolkit theme's name and whether the desktop asks applications for its dark variant.
    std::optional<std::string> theme_name;
    bool prefers_dark_theme = false;
};

// Dark or light at start: the `theme` setting when it is exactly "light" or "dark"; otherwise the
// desktop's preference, then its theme; dark when the desktop tells nothing.
bool resolve_dark(const std::string& theme_setting, const DesktopColourScheme& desktop);

// Start-up: the backdrop material for the resolved variant, the page made transparent over it when
// one applied; every outcome goes to the debug log only.
void apply_backdrop_at_start(AppContext& context, bool dark);

// The `set_vibrancy_theme` command: null, or the error of the last material tried.
Status set_vibrancy_theme(AppContext& context, bool dark);

} // namespace quill
