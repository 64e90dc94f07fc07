#include "platform/linux/icon_theme.h"

#include <mutex>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/linux/pixbuf_image.h"

namespace quill::linux_desktop {

namespace {

constexpr const char* kFallbackThemeName = "Adwaita";

std::string configured_theme_name()
{
    // Asking GSettings for a schema that is not installed aborts the process, so look it up first.
    GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
    if (schemas == nullptr)
        return kFallbackThemeName;
    GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", TRUE);
    if (schema == nullptr)
        return kFallbackThemeName;
    std::string name = kFallbackThemeName;
    if (g_settings_schema_has_key(schema, "icon-theme")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* configured = g_settings_get_string(settings, "icon-theme");
        if (configured != nullptr && configured[0] != '\0')
            name = configured;
        g_free(configured);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return name;
}

// GtkIconTheme is not thread-safe: every use of the one instance, the loading of what it finds
// included, happens under this mutex.
std::mutex g_theme_mutex;

GtkIconTheme* theme_locked()
{
    // Kept for the whole run: building it scans every icon directory.
    static GtkIconTheme* theme = [] {
        GtkIconTheme* created = gtk_icon_theme_new();
        gtk_icon_theme_set_custom_theme(created, configured_theme_name().c_str());
        return created;
    }();
    return theme;
}

std::optional<RgbaImage> load_found_icon(GtkIconInfo* found)
{
    if (found == nullptr)
        return std::nullopt;
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gtk_icon_info_load_icon(found, &error);
    g_clear_error(&error);
    g_object_unref(found);
    if (pixbuf == nullptr)
        return std::nullopt;
    auto image = rgba_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    return image;
}

std::optional<RgbaImage> theme_icon_for(GIcon* icon)
{
    std::lock_guard lock(g_theme_mutex);
    return load_found_icon(
        gtk_icon_theme_lookup_by_gicon(theme_locked(), icon, kLargeIconSize, GTK_ICON_LOOKUP_FORCE_SIZE));
}

} // namespace

std::optional<RgbaImage> theme_icon_named(const std::string& name)
{
    std::lock_guard lock(g_theme_mutex);
    return load_found_icon(
        gtk_icon_theme_lookup_icon(theme_locked(), name.c_str(), kLargeIconSize, GTK_ICON_LOOKUP_FORCE_SIZE));
}

std::optional<RgbaImage> content_type_icon(const std::filesystem::path& path)
{
    GFile* location = g_file_new_for_path(path.c_str());
    GFileInfo* info
        = g_file_query_info(location, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(location);
    if (info == nullptr)
        return std::nullopt;
    std::optional<RgbaImage> image;
    if (GIcon* icon = g_file_info_get_icon(info))
        image = theme_icon_for(icon);
    g_object_unref(info);
    return image;
}

} // namespace quill::linux_desktop
