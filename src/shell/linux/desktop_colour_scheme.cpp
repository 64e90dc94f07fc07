/*
 * Reads the desktop's colour preference from the "color-scheme" key of the GNOME interface schema,
 * when installed, and from GtkSettings. The follower keeps GtkSettings' prefer-dark property in
 * line with that preference. Before it first writes, it records the user's own prefer-dark value,
 * and from then on read_desktop_colour_scheme reports that recorded value instead of the live one.
 * It listens for changes to the colour scheme and the GTK theme name, and applies the preference
 * at construction and on each change.
 */
#include "shell/linux/desktop_colour_scheme.h"

#include <optional>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "core/debug_log.h"

namespace quill::linux_shell {

namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";

// What the user's own GTK configuration said before the follower wrote its answer over it: from then
// on GtkSettings holds our answer, which must not feed back into the next one.
std::optional<bool> users_prefer_dark;

// GLib aborts the process when g_settings_new or a key read names a schema or key that is not
// installed, so both are looked up here first.
bool has_colour_scheme_key()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema
        = source != nullptr ? g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE) : nullptr;
    if (schema == nullptr)
        return false;
    bool has_key = g_settings_schema_has_key(schema, "color-scheme") != FALSE;
    g_settings_schema_unref(schema);
    return has_key;
}

void on_desktop_changed(gpointer, gpointer, gpointer follower)
{
    static_cast<PageColourSchemeFollower*>(follower)->apply();
}

} // namespace

DesktopColourScheme read_desktop_colour_scheme()
{
    DesktopColourScheme desktop;
    if (has_colour_scheme_key()) {
        auto settings = GObjectRef<GSettings>::adopt(g_settings_new(kInterfaceSchema));
        gchar* scheme = g_settings_get_string(settings.get(), "color-scheme");
        desktop.colour_scheme = scheme;
        g_free(scheme);
    }
    if (GtkSettings* gtk = gtk_settings_get_default(); gtk != nullptr) {
        gchar* theme = nullptr;
        gboolean prefer_dark = FALSE;
        g_object_get(gtk, "gtk-theme-name", &theme, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
        if (theme != nullptr) {
            desktop.theme_name = theme;
            g_free(theme);
        }
        // Before any follower has been built this is the live value. Afterwards it is the value
        // recorded before the first write.
        desktop.prefers_dark_theme = users_prefer_dark.value_or(prefer_dark != FALSE);
    }
    return desktop;
}

PageColourSchemeFollower::PageColourSchemeFollower()
    : gtk_settings_(gtk_settings_get_default())
{
    if (gtk_settings_ == nullptr)
        return;
    // Recorded only once per process, so a later follower never records the value an earlier one
    // wrote.
    if (!users_prefer_dark) {
        gboolean prefer_dark = FALSE;
        g_object_get(gtk_settings_, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
        users_prefer_dark = prefer_dark != FALSE;
    }
    if (has_colour_scheme_key()) {
        interface_settings_ = GObjectRef<GSettings>::adopt(g_settings_new(kInterfaceSchema));
        scheme_handler_ = g_signal_connect(
            interface_settings_.get(), "changed::color-scheme", G_CALLBACK(on_desktop_changed), this);
    }
    theme_handler_ = g_signal_connect(gtk_settings_, "notify::gtk-theme-name", G_CALLBACK(on_desktop_changed), this);
    apply();
}

PageColourSchemeFollower::~PageColourSchemeFollower()
{
    // A handler id stays 0 when it was never connected, for example when the schema has no
    // "color-scheme" key.
    if (scheme_handler_ != 0)
        g_signal_handler_disconnect(interface_settings_.get(), scheme_handler_);
    if (theme_handler_ != 0)
        g_signal_handler_disconnect(gtk_settings_, theme_handler_);
}

void PageColourSchemeFollower::apply()
{
    if (gtk_settings_ == nullptr)
        return;
    bool dark = resolve_dark("system", read_desktop_colour_scheme());
    gboolean current = FALSE;
    g_object_get(gtk_settings_, "gtk-application-prefer-dark-theme", &current, nullptr);
    // Nothing is written or logged when the property already matches the answer.
    if ((current != FALSE) == dark)
        return;
    log_debug(std::string("theme: the desktop asks for ") + (dark ? "dark" : "light"));
    g_object_set(gtk_settings_, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

} // namespace quill::linux_shell
