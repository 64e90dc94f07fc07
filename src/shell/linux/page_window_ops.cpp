// The window primitives the page session asks of GTK: hiding, presenting, moving by the drag region
// and the folder picker.

#include "shell/linux/page_shell.h"

namespace quill::linux_shell {

namespace {

void on_folder_chosen(GtkNativeDialog* dialog, gint response, gpointer data)
{
    auto& page = *static_cast<PageShell::Page*>(data);
    Json chosen = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (folder != nullptr) {
            chosen = std::string(folder);
            g_free(folder);
        }
    }
    auto answer = std::move(page.folder_answer);
    page.folder_answer = nullptr;
    page.folder_picker = {};
    if (answer)
        answer(chosen);
}

} // namespace

void close_folder_picker(PageShell::Page& page)
{
    if (!page.folder_picker)
        return;
    g_signal_handlers_disconnect_by_data(page.folder_picker.get(), &page);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(page.folder_picker.get()));
    page.folder_picker = {};
    page.folder_answer = nullptr;
}

void PageShell::hide(std::string_view label)
{
    if (auto* target = window(label); target != nullptr)
        gtk_widget_hide(GTK_WIDGET(target));
}

void PageShell::present(std::string_view label)
{
    if (auto* target = window(label); target != nullptr) {
        gtk_widget_show(GTK_WIDGET(target));
        gtk_window_present(target);
    }
}

void PageShell::begin_drag(std::string_view label)
{
    auto* page = page_of(label);
    if (page == nullptr)
        return;
    gtk_window_begin_move_drag(
        page->window, GDK_BUTTON_PRIMARY, page->press_root_x, page->press_root_y, page->press_time);
}

void PageShell::pick_folder(
    std::string_view owner, const host::FolderRequest& request, std::function<void(host::FolderChoice)> answer)
{
    auto* page = page_of(owner);
    if (page == nullptr) {
        answer(Json(nullptr));
        return;
    }
    page->folder_picker = GObjectRef<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
        request.title.c_str(), page->window, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr));
    auto* dialog = page->folder_picker.get();
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // Without a start the picker would show the working folder, which is often the data folder: the
    // picker inspects the content of every file it lists, in this process (see catalogue_files.h).
    const char* start = request.start.empty() ? g_get_home_dir() : request.start.c_str();
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start);
    page->folder_answer = std::move(answer);
    g_signal_connect(dialog, "response", G_CALLBACK(on_folder_chosen), page);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace quill::linux_shell
