// The window operations the page asks for besides commands: its label, hiding, moving by the drag
// region, finding and focusing windows, opening the settings window and the folder picker.

#include "platform/linux/shell/page_scheme.h"
#include "platform/linux/shell/page_shell.h"

namespace quill::linux_shell {

namespace {

void reply_value(WebKitScriptMessageReply* reply, JSCContext* js, const Json& value)
{
    JSCValue* text = jsc_value_new_string(js, value.dump(-1, ' ', true, Json::error_handler_t::replace).c_str());
    webkit_script_message_reply_return_value(reply, text);
    g_object_unref(text);
}

std::string string_member(const Json& args, const char* key)
{
    if (!args.is_object())
        return {};
    auto found = args.find(key);
    return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only numbers from 1 to 10000 are kept, truncated toward zero. 680.9 gives 680; 0 or 20000 gives
// the fallback.
int size_member(const Json& args, const char* key, int fallback)
{
    auto found = args.find(key);
    if (found == args.end() || !found->is_number())
        return fallback;
    auto value = found->get<double>();
    return value >= 1 && value <= 10000 ? static_cast<int>(value) : fallback;
}

bool flag_member(const Json& args, const char* key, bool fallback)
{
    auto found = args.find(key);
    // A non-boolean value, such as 1 or "true", gives the fallback.
    return found != args.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

struct FolderPick {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
};

void on_folder_chosen(GtkNativeDialog* dialog, gint response, gpointer data)
{
    // Takes ownership of the FolderPick allocated when the dialog was opened.
    std::unique_ptr<FolderPick> pick(static_cast<FolderPick*>(data));
    Json chosen = nullptr;
    // Cancelling or closing the dialog answers null; an accepted choice answers the folder path as
    // a string.
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (folder != nullptr) {
            chosen = std::string(folder);
            g_free(folder);
        }
    }
    reply_value(pick->reply, pick->js, chosen);
    // Releases the references taken when the dialog opened, then the dialog itself.
    webkit_script_message_reply_unref(pick->reply);
    g_object_unref(pick->js);
    g_object_unref(dialog);
}

} // namespace

void PageShell::handle_window_op(
    Page& page, std::string_view op, const Json& args, WebKitScriptMessageReply* reply, JSCContext* js)
{
    // Each branch answers the reply once: at once, or for "pick-folder", later in
    // on_folder_chosen.
    if (op == "label") {
        reply_value(reply, js, page.label);
        return;
    }
    if (op == "hide") {
        gtk_widget_hide(GTK_WIDGET(page.window));
        reply_value(reply, js, nullptr);
        return;
    }
    if (op == "start-drag") {
        // The move starts from the last primary press that on_button_press recorded on this view.
        gtk_window_begin_move_drag(
            page.window, GDK_BUTTON_PRIMARY, page.press_root_x, page.press_root_y, page.press_time);
        reply_value(reply, js, nullptr);
        return;
    }
    // Both ops answer whether the label exists. "focus" also raises that window and sends it a
    // "focus" message.
    if (op == "find" || op == "focus") {
        auto label = string_member(args, "label");
        auto* target = window(label);
        if (target != nullptr && op == "focus") {
            gtk_window_present(target);
            send_to(label, Json { { "kind", "focus" } });
        }
        reply_value(reply, js, target != nullptr);
        return;
    }
    if (op == "create") {
        auto label = string_member(args, "label");
        // page_address gives an empty string for another scheme or host, so such a url fails the
        // check below like a missing one.
        auto address = page_address(string_member(args, "url"));
        if (label.empty() || address.empty()) {
            webkit_script_message_reply_return_error_message(reply, "a window needs a label and a page address");
            return;
        }
        // An existing label is raised instead of duplicated, and the other arguments are ignored.
        if (auto* existing = window(label); existing != nullptr) {
            gtk_window_present(existing);
            reply_value(reply, js, nullptr);
            return;
        }
        PageWindowOptions options;
        options.label = label;
        options.address = address;
        options.title = string_member(args, "title");
        // Unset sizes default to 680 by 460. Unset flags leave the window resizable, centred,
        // decorated and not kept on top.
        options.width = size_member(args, "width", 680);
        options.height = size_member(args, "height", 460);
        options.resizable = flag_member(args, "resizable", true);
        options.centred = flag_member(args, "center", true);
        options.decorated = flag_member(args, "decorations", true);
        options.always_on_top = flag_member(args, "alwaysOnTop", false);
        auto* created = create_window(options);
        gtk_widget_show(GTK_WIDGET(created));
        gtk_window_present(created);
        reply_value(reply, js, nullptr);
        return;
    }
    if (op == "pick-folder") {
        auto title = string_member(args, "title");
        GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
            title.c_str(), page.window, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        auto start = string_member(args, "defaultPath");
        if (!start.empty())
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
        // References are kept because the response signal fires after this handler has returned.
        webkit_script_message_reply_ref(reply);
        g_object_ref(js);
        auto* pick = new FolderPick { reply, js };
        g_signal_connect(dialog, "response", G_CALLBACK(on_folder_chosen), pick);
        // No reply is sent here; on_folder_chosen answers once the dialog responds.
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
        return;
    }
    webkit_script_message_reply_return_error_message(reply, "no such window operation");
}

} // namespace quill::linux_shell
