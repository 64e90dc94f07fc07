#include "platform/linux/icon_theme.h"

#include <mutex>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "core/catalogue/catalogue_files.h"
#include "platform/linux/gobject_ref.h"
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
        auto settings = GObjectRef<GSettings>::adopt(g_settings_new_full(schema, nullptr, nullptr));
        gchar* configured = g_settings_get_string(settings.get(), "icon-theme");
        if (configured != nullptr && configured[0] != '\0')
            name = configured;
        g_free(configured);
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
    static const auto theme = [] {
        auto created = GObjectRef<GtkIconTheme>::adopt(gtk_icon_theme_new());
        gtk_icon_theme_set_custom_theme(created.get(), configured_theme_name().c_str());
        return created;
    }();
    return theme.get();
}

std::optional<RgbaImage> load_found_icon(const GObjectRef<GtkIconInfo>& found)
{
    if (!found)
        return std::nullopt;
    GError* error = nullptr;
    auto pixbuf = GObjectRef<GdkPixbuf>::adopt(gtk_icon_info_load_icon(found.get(), &error));
    g_clear_error(&error);
    if (!pixbuf)
        return std::nullopt;
    return rgba_from_pixbuf(pixbuf.get());
}

std::optional<RgbaImage> theme_icon_for(GIcon* icon)
{
    std::lock_guard lock(g_theme_mutex);
    return load_found_icon(GObjectRef<GtkIconInfo>::adopt(
        gtk_icon_theme_lookup_by_gicon(theme_locked(), icon, kLargeIconSize, GTK_ICON_LOOKUP_FORCE_SIZE)));
}

} // namespace

std::optional<RgbaImage> theme_icon_named(const std::string& name)
{
    std::lock_guard lock(g_theme_mutex);
    return load_found_icon(GObjectRef<GtkIconInfo>::adopt(
        gtk_icon_theme_lookup_icon(theme_locked(), name.c_str(), kLargeIconSize, GTK_ICON_LOOKUP_FORCE_SIZE)));
}

std::string content_type_from_name(const std::filesystem::path& path)
{
    gboolean uncertain = FALSE;
    char* guessed = g_content_type_guess(path.filename().c_str(), nullptr, 0, &uncertain);
    std::string type = guessed != nullptr ? guessed : "application/octet-stream";
    g_free(guessed);
    return type;
}

std::optional<RgbaImage> content_type_icon(const std::filesystem::path& path)
{
    // The file's name alone tells the type of the catalogue's files: finding it from the content
    // would open them.
    if (catalogue::is_catalogue_file_name(path.filename().native())) {
        auto type = content_type_from_name(path);
        auto icon = GObjectRef<GIcon>::adopt(g_content_type_get_icon(type.c_str()));
        return theme_icon_for(icon.get());
    }
    auto location = GObjectRef<GFile>::adopt(g_file_new_for_path(path.c_str()));
    auto info = GObjectRef<GFileInfo>::adopt(
        g_file_query_info(location.get(), G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (!info)
        return std::nullopt;
    // The info keeps the icon it hands out.
    GIcon* icon = g_file_info_get_icon(info.get());
    if (icon == nullptr)
        return std::nullopt;
    return theme_icon_for(icon);
}

} // namespace quill::linux_desktop
