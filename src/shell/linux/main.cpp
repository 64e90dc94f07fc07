// quillmere: the launcher. One resident process per user with a tray icon and a hidden launcher
// window that a double tap of Control (or a key combination) brings up. A later start ends at once;
// with one of the commands below it first hands that command to the running instance.

#include <X11/Xlib.h>
#include <gtk/gtk.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/commands/register.h"
#include "app/startup/run_launcher.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/own_environment.h"
#include "platform/linux/wayland_session.h"
#include "shell/linux/gtk_desktop_shell.h"
#include "shell/linux/single_instance.h"

namespace {

// Also the installed manual page: the build turns this text into it (help2man), so the two never
// disagree. Lines ending in a colon open the page's sections.
constexpr std::string_view kUsage = R"(Usage: quillmere [--toggle | --show | --settings | --quit]
A keyboard launcher: type a few letters of a program, folder or file and press Enter.

Starts the launcher, which stays in the background with an icon in the tray until a double tap of
Control (or the key combination chosen in its settings) shows it. When it already runs for this
user, a plain start ends at once; a start with one of the commands below hands the command to the
running launcher and ends.

Options:
  --toggle    show or hide the running launcher, as the trigger does
              (bind this to a desktop shortcut where the desktop owns the keyboard)
  --show      show the running launcher where it last was
  --settings  open the running launcher's settings
              (when no launcher runs, these three start it and then do what they ask)
  --quit      end the running launcher (nothing happens when none runs)
  --help      print this text
  --version   print the version

Files:
  The catalogue (launcher.db), the settings (settings.json), the icons folder and debug.log live
  beside the program when it is a copy in a folder the user can write (a portable copy). An
  installed program (PREFIX/bin/quillmere with its menu entry in PREFIX/share/applications), or one
  whose folder cannot be written, keeps them in $XDG_DATA_HOME/quillmere (~/.local/share/quillmere).
  A portable copy keeps its web view's storage and caches in its folder's "webview" folder.
  $XDG_CONFIG_HOME/autostart/quillmere.desktop starts the launcher at logon while "start at logon"
  is on in the settings. The running launcher listens in $XDG_RUNTIME_DIR/quillmere.

Wayland:
  On a Wayland desktop the window runs through XWayland (unless GDK_BACKEND is set). The desktop
  keeps the keyboard to itself there: a double tap cannot be seen, and a key combination works
  where the desktop offers global shortcuts to programs (the desktop portal), which may ask you to
  confirm it. Otherwise add a shortcut in the desktop's keyboard settings that runs
  "quillmere --toggle".

Exit status:
  0 on success, also when a plain start finds the launcher running; 1 when the launcher could
  not start or a command could not reach it; 2 for an unknown argument.
)";

} // namespace

int main(int argc, char** argv)
{
    std::optional<quill::InstanceCommand> command;
    if (argc > 2) {
        std::cerr << kUsage;
        return 2;
    }
    if (argc == 2) {
        std::string_view argument = argv[1];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (argument == "--version") {
            std::cout << "quillmere " QUILL_VERSION "\n";
            return 0;
        }
        command = quill::linux_shell::instance_command_for_argument(argument);
        if (!command) {
            std::cerr << "quillmere: unknown argument " << argument << "\n" << kUsage;
            return 2;
        }
    }

    quill::linux_desktop::set_own_environment();
    XInitThreads();
    auto instance = quill::linux_shell::SingleInstance::take();
    if (!instance) {
        std::cerr << "quillmere: " << instance.error() << std::endl;
        return 1;
    }
    if (*instance == nullptr) {
        if (!command)
            return 0;
        auto sent = quill::linux_shell::send_to_running_instance(*command);
        if (!sent) {
            std::cerr << "quillmere: " << sent.error() << std::endl;
            return 1;
        }
        return 0;
    }
    // Nothing runs that could be ended. The other commands start the launcher and are then done by
    // it, as the running one would have done them.
    if (command == quill::InstanceCommand::Quit)
        return 0;
    // On a Wayland desktop the window goes through XWayland: a Wayland client may neither place its
    // window nor keep it above the others. A backend the user chose (GDK_BACKEND) stays in force, and
    // the choice is this process's own, so the programs it launches keep the session's.
    bool wayland = quill::linux_desktop::is_wayland_session();
    if (wayland && std::getenv("GDK_BACKEND") == nullptr)
        gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        if (wayland)
            std::cerr << "cannot open the display: the launcher's window needs XWayland (DISPLAY) on a Wayland desktop"
                      << std::endl;
        else
            std::cerr << "cannot open the display" << std::endl;
        return 1;
    }
    auto platform = quill::make_linux_platform(std::filesystem::read_symlink("/proc/self/exe"));
    auto table = quill::make_command_table();
    quill::linux_shell::GtkDesktopShell shell(std::move(*instance), command);
    return quill::run_launcher(shell, *platform, table);
}
