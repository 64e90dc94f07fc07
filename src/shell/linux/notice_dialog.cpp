#include "shell/linux/notice_dialog.h"

#include <string>

#include <gtk/gtk.h>

namespace quill::linux_shell {

void show_notice_dialog(std::string_view text)
{
    const std::string message(text);
    GtkWidget* dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", message.c_str());
    // GTK's own button text follows the system's locale; what the user reads is in Japanese.
    gtk_dialog_add_button(GTK_DIALOG(dialog), "閉じる", GTK_RESPONSE_CLOSE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
    gtk_window_set_title(GTK_WINDOW(dialog), "Quillmere");
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(dialog);
}

} // namespace quill::linux_shell
