// The window operations the page asks for besides commands: its label, hiding, moving by the drag
// region, finding and focusing windows, opening the settings window and the folder picker.

#include "app/host/page_protocol.h"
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
    if (page.folder_reply)
        page.folder_reply->value(chosen);
    page.folder_reply.reset();
    page.folder_picker = {};
}

} // namespace

void PageShell::handle_window_op(Page& page, host::WindowOp op, const Json& args, const PageReply& reply)
{
    switch (op) {
    case host::WindowOp::Label:
        reply.value(page.label);
        return;
    case host::WindowOp::Hide:
        gtk_widget_hide(GTK_WIDGET(page.window));
        reply.value(nullptr);
        return;
    case host::WindowOp::StartDrag:
        gtk_window_begin_move_drag(
            page.window, GDK_BUTTON_PRIMARY, page.press_root_x, page.press_root_y, page.press_time);
        reply.value(nullptr);
        return;
    case host::WindowOp::Find:
    case host::WindowOp::Focus: {
        auto label = host::string_member(args, "label");
        auto* target = window(label);
        if (target != nullptr && op == host::WindowOp::Focus) {
            gtk_window_present(target);
            send_to(label, host::focus_message());
        }
        reply.value(target != nullptr);
        return;
    }
    case host::WindowOp::Create: {
        auto options = host::requested_window_options(args);
        if (!options) {
            reply.error(options.error());
            return;
        }
        if (auto* existing = window(options->label); existing != nullptr) {
            gtk_window_present(existing);
            reply.value(nullptr);
            return;
        }
        auto* created = create_window(*options);
        gtk_widget_show(GTK_WIDGET(created));
        gtk_window_present(created);
        reply.value(nullptr);
        return;
    }
    case host::WindowOp::PickFolder: {
        // One picker per window: a second request answers the first as cancelled.
        if (page.folder_reply)
            page.folder_reply->value(nullptr);
        auto title = host::string_member(args, "title");
        page.folder_picker = GObjectRef<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
            title.c_str(), page.window, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr));
        auto* dialog = page.folder_picker.get();
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        auto start = host::string_member(args, "defaultPath");
        if (!start.empty())
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
        page.folder_reply.emplace(reply);
        g_signal_connect(dialog, "response", G_CALLBACK(on_folder_chosen), &page);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
        return;
    }
    }
    reply.error("no such window operation");
}

} // namespace quill::linux_shell
