// quillmere: the launcher. One resident process with a tray icon and a hidden launcher window that a
// double tap of Control (or a key combination) brings up. Takes no arguments; everything it keeps is
// in the folder that holds it.

#include <X11/Xlib.h>
#include <gtk/gtk.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

#include <filesystem>
#include <iostream>

#include "app/commands/register.h"
#include "app/startup/run_launcher.h"
#include "platform/linux/linux_platform.h"
#include "shell/linux/gtk_desktop_shell.h"
#include "shell/linux/single_instance.h"

int main()
{
    XInitThreads();
    if (!quill::linux_shell::take_single_instance_guard())
        return 0;
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "cannot open the display" << std::endl;
        return 1;
    }
    auto platform = quill::make_linux_platform(std::filesystem::read_symlink("/proc/self/exe"));
    auto table = quill::make_command_table();
    quill::linux_shell::GtkDesktopShell shell;
    return quill::run_launcher(shell, *platform, table);
}
