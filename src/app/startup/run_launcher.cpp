#include "app/startup/run_launcher.h"

#include <iostream>
#include <string>

#include "app/host/page_protocol.h"
#include "app/startup/back_end_startup.h"
#include "app/window/toggle.h"
#include "app/window/window_size_rule.h"
#include "core/debug_log.h"
#include "core/settings/settings.h"

namespace quill {

namespace {

int fatal(const std::string& text)
{
    std::cerr << text << std::endl;
    return 1;
}

void on_tray_entry(TrayEntry entry, DesktopShell& shell, host::PageHost& pages)
{
    if (entry == TrayEntry::Quit) {
        shell.quit(0);
        return;
    }
    if (!shell.present_main()) {
        std::cerr << "[tray:" << tray_entry_name(entry) << "] window 'main' not found!" << std::endl;
        return;
    }
    if (entry == TrayEntry::Settings)
        pages.send_to_all(host::event_message("navigate", "settings"));
    else
        // As a toggle's showing does: the page reads the catalogue again (an item excluded in the
        // settings meanwhile must not stay listed).
        pages.send_to_all(host::event_message("launcher-show", nullptr));
}

// Quits in the one order that keeps every thread off what is released, on every way out of
// start-up: no input comes in any more; the triggers' threads are joined and the worker pool runs
// the calls it holds to their end (their window calls are refused by the shell now, not waited
// for); then the windows and their pages go, before the page host and the state (declared earlier).
class OrderedShutdown {
public:
    OrderedShutdown(DesktopShell& shell, AppContext& context, TaskRunner& runner)
        : shell_(shell)
        , context_(context)
        , runner_(runner)
    {
    }
    OrderedShutdown(const OrderedShutdown&) = delete;
    OrderedShutdown& operator=(const OrderedShutdown&) = delete;
    ~OrderedShutdown()
    {
        shell_.stop_input();
        context_.background.stop();
        runner_.finish();
        // A key combination's handler holds the context, and a settings save in the pool may have
        // registered it again until the pool finished.
        context_.platform.unregister_global_shortcuts();
        context_.windows = nullptr;
        shell_.release_windows();
    }

private:
    DesktopShell& shell_;
    AppContext& context_;
    TaskRunner& runner_;
};

void store_window_size(AppState& state, WindowSize size)
{
    auto stored = state.window_size.lock();
    if (!stored.poisoned())
        *stored = size;
}

bool catalogue_is_read_only(AppState& state)
{
    auto catalogue = state.db.lock();
    return !catalogue.poisoned() && catalogue->is_read_only();
}

// The catalogue is only ever opened for reading when the disk was full (see open_catalogue).
void tell_user_of_a_read_only_catalogue(AppState& state, DesktopShell& shell)
{
    if (!catalogue_is_read_only(state))
        return;
    const std::string raw = "The disk is full: the catalogue was opened for reading only; nothing will be written.";
    std::cerr << raw << std::endl;
    log_debug(raw);
    shell.tell_user(
        "ディスクの空き容量が不足しています。\n\n"
        "登録済みのアプリの検索と起動はできますが、変更（起動回数・名前・タグ・フォルダなど）は保存されません。"
        "空き容量を確保してから Quillmere を再起動してください。");
}

} // namespace

int run_launcher(DesktopShell& shell, Platform& platform, const CommandTable& table, const LaunchOptions& options)
{
    auto started = options.data_dir ? start_back_end(platform, *options.data_dir) : start_back_end(platform);
    if (!started) {
        const int status = fatal(started.error());
        shell.report_data_folder_failure();
        return status;
    }
    auto& state = *started->state;

    AppContext context(state, platform, process_trigger_mode());
    // Each trigger toggles on a thread of its own, so the thread that saw it goes back to watching.
    context.on_trigger
        = [&context] { context.background.start([&context](const std::stop_token&) { toggle(context); }); };
    TaskRunner runner(4);
    host::PageHost pages(table, runner, context);
    OrderedShutdown shutdown { shell, context, runner };
    context.windows = shell.create_main_window(pages);
    if (context.windows == nullptr && !shell.can_run_without_main_window()) {
        // The data folder is the user's however this start ends: it is left complete, settings file
        // included, as any start leaves it, and nothing of the desktop is started.
        load_settings_at_start(context);
        return 1;
    }

    auto watching = shell.start_key_watcher(context.trigger_mode, [&context] {
        context.background.start([&context](const std::stop_token&) {
            log_debug("poll: double-tap detected");
            toggle(context);
        });
    });
    if (!watching)
        return fatal("Failed to start the key polling thread: " + watching.error());

    apply_initial_trigger(context);

    auto settings = settings::read_settings_or_defaults(state.settings_path);
    auto size = window_size_for(settings);
    store_window_size(state, size);
    if (context.windows != nullptr) {
        (void)context.windows->resize_main(size.width, size.height);
        std::cerr << "[setup] Window 'main' found OK" << std::endl;
        apply_backdrop_at_start(context, resolve_dark(settings.theme, shell.colour_scheme()));
        shell.watch_main_focus([&context](bool focused) { on_main_focus_changed(context, focused); });
    }

    auto tray = shell.create_tray([&shell, &pages](TrayEntry entry) { on_tray_entry(entry, shell, pages); });
    if (!tray)
        return fatal(tray.error());
    shell.serve_instance_commands([&context, &shell, &pages](InstanceCommand command) {
        switch (command) {
        case InstanceCommand::Toggle:
            context.on_trigger();
            return;
        case InstanceCommand::Show:
            on_tray_entry(TrayEntry::Show, shell, pages);
            return;
        case InstanceCommand::Settings:
            on_tray_entry(TrayEntry::Settings, shell, pages);
            return;
        case InstanceCommand::Quit:
            on_tray_entry(TrayEntry::Quit, shell, pages);
            return;
        }
    });

    load_settings_at_start(context);
    tell_user_of_a_read_only_catalogue(state, shell);

    return shell.run_event_loop();
}

} // namespace quill
