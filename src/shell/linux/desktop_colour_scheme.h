#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "app/window/backdrop.h"
#include "platform/linux/gobject_ref.h"

namespace quill::linux_shell {

// The desktop's colour-scheme preference (GNOME's interface settings, when installed) and the GTK
// theme in force. GTK thread.
DesktopColourScheme read_desktop_colour_scheme();

// Keeps the pages' light or dark ("prefers-color-scheme", which theme "system" follows) on the
// desktop's, now and whenever the desktop changes it. WebKit takes the variant from GtkSettings'
// gtk-application-prefer-dark-theme and the theme's name only, which say nothing of the colour-scheme
// preference that current desktops switch; so the resolved answer is written there. GTK thread.
class PageColourSchemeFollower {
public:
    PageColourSchemeFollower();
    PageColourSchemeFollower(const PageColourSchemeFollower&) = delete;
    PageColourSchemeFollower& operator=(const PageColourSchemeFollower&) = delete;
    ~PageColourSchemeFollower();

    // Writes the variant the desktop asks for now; public for GLib's C callbacks.
    void apply();

private:
    GObjectRef<GSettings> interface_settings_; // none where GNOME's interface schema is missing
    GtkSettings* gtk_settings_ = nullptr;
    gulong scheme_handler_ = 0;
    gulong theme_handler_ = 0;
};

} // namespace quill::linux_shell
