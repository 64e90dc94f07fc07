/*
 * Builds the tray icon: a GTK menu with one item per entry, shown by an app indicator. create()
 * fills a heap State, and the pointers handed to each item's activate signal point into it.
 * on_activate turns a click into a call of the handler with the entry's id. The TrayIcon owns the
 * State, and its destructor sets the indicator passive and destroys the menu.
 */
#include "shell/linux/tray_icon.h"

#include <array>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "platform/linux/gobject_ref.h"

namespace quill::linux_shell {

namespace {

// The id is what the handler receives; the text is the item's label.
struct TrayEntry {
    const char* id;
    const char* text;
};

// Order here is menu order.
constexpr std::array kEntries {
    TrayEntry { "show", "ランチャーを表示" },
    TrayEntry { "settings", "設定" },
    TrayEntry { "quit", "終了" },
};

} // namespace

struct TrayIcon::State {
    TrayHandler handler;
    // What each menu item's signal carries: the handler's owner and the entry's id.
    struct Activation {
        State* state;
        const char* id;
    };
    // One per entry, at the entry's index; the array lives inside the heap State, so each element
    // keeps its address while signals point at it.
    std::array<Activation, kEntries.size()> activations {};
    GObjectRef<GtkWidget> menu;
    GObjectRef<AppIndicator> indicator;

    // Static so it fits GTK's C callback; the State comes from the data pointer.
    static void on_activate(GtkMenuItem*, gpointer data)
    {
        auto& activation = *static_cast<Activation*>(data);
        activation.state->handler(activation.id);
    }
};

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(const std::filesystem::path& icon_folder, TrayHandler handler)
{
    auto state = std::make_unique<State>();
    state->handler = std::move(handler);
    // A new menu's reference is floating: take it as ours; the indicator adds its own.
    state->menu = GObjectRef<GtkWidget>::adopt(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const auto& entry = kEntries[i];
        // The separator goes before the quit item wherever it stands in the table.
        if (std::string_view(entry.id) == "quit")
            gtk_menu_shell_append(GTK_MENU_SHELL(state->menu.get()), gtk_separator_menu_item_new());
        GtkWidget* item = gtk_menu_item_new_with_label(entry.text);
        if (item == nullptr)
            return fail(std::string("cannot create the tray entry ") + entry.id);
        // Filled before the signal is connected, so a click never finds an empty activation.
        state->activations[i] = State::Activation { state.get(), entry.id };
        g_signal_connect(item, "activate", G_CALLBACK(State::on_activate), &state->activations[i]);
        gtk_menu_shell_append(GTK_MENU_SHELL(state->menu.get()), item);
    }
    gtk_widget_show_all(state->menu.get());

    // The indicator finds its icon by name in icon_folder.
    state->indicator = GObjectRef<AppIndicator>::adopt(app_indicator_new_with_path(
        "com.launcher.app", "quillmere", APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_folder.c_str()));
    if (!state->indicator)
        return fail("cannot create the tray icon");
    app_indicator_set_title(state->indicator.get(), "Quillmere");
    app_indicator_set_status(state->indicator.get(), APP_INDICATOR_STATUS_ACTIVE);
    app_indicator_set_menu(state->indicator.get(), GTK_MENU(state->menu.get()));
    return std::make_unique<TrayIcon>(std::move(state));
}

TrayIcon::TrayIcon(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

TrayIcon::~TrayIcon()
{
    // Going passive takes the icon off the tray before the objects are released.
    if (state_->indicator)
        app_indicator_set_status(state_->indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
    if (state_->menu)
        gtk_widget_destroy(state_->menu.get());
}

} // namespace quill::linux_shell
