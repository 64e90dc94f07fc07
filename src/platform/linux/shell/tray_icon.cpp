/*
 * Builds the tray menu from kEntries and attaches it to an Ayatana app indicator whose icon is
 * loaded from the given folder. Each menu item's activate signal passes its entry id to the
 * handler stored in tray_handler.
 */
#include "platform/linux/shell/tray_icon.h"

#include <array>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

namespace quill::linux_shell {

namespace {

struct TrayEntry {
    const char* id;
    const char* text;
};

// The ids are what the handler receives; the texts are the labels shown in the menu.
constexpr std::array kEntries {
    TrayEntry { "show", "ランチャーを表示" },
    TrayEntry { "settings", "設定" },
    TrayEntry { "quit", "終了" },
};

// The tray lives as long as the program.
TrayHandler* tray_handler = nullptr;

void on_activate(GtkMenuItem*, gpointer id)
{
    if (tray_handler != nullptr)
        (*tray_handler)(static_cast<const char*>(id));
}

} // namespace

Status create_tray_icon(const std::filesystem::path& icon_folder, TrayHandler handler)
{
    // The handler is stored in the file-wide pointer, because on_activate receives only the entry
    // id.
    tray_handler = new TrayHandler(std::move(handler));
    GtkWidget* menu = gtk_menu_new();
    for (const auto& entry : kEntries) {
        // A separator is appended just before "quit".
        if (std::string_view(entry.id) == "quit")
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        GtkWidget* item = gtk_menu_item_new_with_label(entry.text);
        if (item == nullptr)
            return fail(std::string("cannot create the tray entry ") + entry.id);
        // The id points into the constant kEntries, so it remains valid as signal user data.
        g_signal_connect(item, "activate", G_CALLBACK(on_activate), const_cast<char*>(entry.id));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);

    // The icon name "quillmere" is looked up in icon_folder.
    AppIndicator* indicator = app_indicator_new_with_path(
        "com.launcher.app", "quillmere", APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder.c_str());
    if (indicator == nullptr)
        return fail("cannot create the tray icon");
    app_indicator_set_title(indicator, "Quillmere");
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    return {};
}

} // namespace quill::linux_shell
