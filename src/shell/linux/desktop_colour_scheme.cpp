#include "shell/linux/desktop_colour_scheme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "shell/linux/gobject_ref.h"

namespace quill::linux_shell {

DesktopColourScheme read_desktop_colour_scheme()
{
    DesktopColourScheme desktop;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema
        = source != nullptr ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE) : nullptr;
    if (schema != nullptr) {
        if (g_settings_schema_has_key(schema, "color-scheme")) {
            auto settings = GObjectRef<GSettings>::adopt(g_settings_new("org.gnome.desktop.interface"));
            gchar* scheme = g_settings_get_string(settings.get(), "color-scheme");
            desktop.colour_scheme = scheme;
            g_free(scheme);
        }
        g_settings_schema_unref(schema);
    }
    if (GtkSettings* gtk = gtk_settings_get_default(); gtk != nullptr) {
        gchar* theme = nullptr;
        gboolean prefer_dark = FALSE;
        g_object_get(gtk, "gtk-theme-name", &theme, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
        if (theme != nullptr) {
            desktop.theme_name = theme;
            g_free(theme);
        }
        desktop.prefers_dark_theme = prefer_dark;
    }
    return desktop;
}

} // namespace quill::linux_shell
