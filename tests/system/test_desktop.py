"""The launcher on a real X desktop: trigger, placement, focus, blur grace, key combination, tray."""

import os
import re
import shutil
import stat
import subprocess
import tempfile
import time
import unittest

from desktop import ForeignKeyGrab, ForeignKeyboardGrab, Launcher, active_window, double_tap, geometry, process_tree, run, screenshot, wait_for, write_marker_program

# The default settings give a 626 × 460 window; openbox without a panel leaves the whole screen as
# the work area: centred horizontally, one third of the free height down.
EXPECTED_LEFT = (1920 - 626) // 2
EXPECTED_TOP = int((1080 - 460) / 3)


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.launcher = None

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()

    def start(self, settings=None):
        self.launcher = Launcher(settings).start()
        return self.launcher

    def test_second_start_ends_at_once_and_silently(self):
        launcher = self.start()
        second = subprocess.run([launcher.program], capture_output=True, text=True, timeout=10)
        self.assertEqual((second.returncode, second.stdout, second.stderr), (0, "", ""))
        self.assertIsNone(launcher.process.poll())
        self.assertIsNone(launcher.window())

    def test_double_tap_shows_the_launcher_centred_and_focused(self):
        launcher = self.start()
        run("xdotool", "mousemove", "300", "300")
        double_tap()
        window = wait_for(launcher.window)
        self.assertIsNotNone(window, launcher.log())
        self.assertTrue(wait_for(lambda: active_window() == window), "the launcher did not take the focus")
        self.assertTrue(wait_for(lambda: geometry(window)["WIDTH"] == 626))
        place = geometry(window)
        self.assertEqual((place["X"], place["Y"], place["HEIGHT"]), (EXPECTED_LEFT, EXPECTED_TOP, 460))
        self.assertIn("toggle: -> SHOW", launcher.log())
        time.sleep(0.5)
        screenshot("launcher-shown")

        # The page took "launcher-show": its search field has the focus and receives what we type.
        run("xdotool", "type", "--delay", "30", "quill")
        time.sleep(0.5)
        screenshot("launcher-typed")

        double_tap()
        self.assertTrue(wait_for(lambda: launcher.window() is None), "a second double tap did not hide it")
        self.assertIn("toggle: -> HIDE", launcher.log())

    def test_query_and_enter_launch_the_program_and_hide(self):
        launcher = Launcher()
        programs = os.path.join(launcher.folder, "programs")
        os.makedirs(programs)
        marker = os.path.join(launcher.folder, "launched")
        program = os.path.join(programs, "quillhello")
        write_marker_program(program, marker)
        added = launcher.cli("add_folder", {"path": programs})
        self.assertEqual(added.returncode, 0, added.stderr)
        self.launcher = launcher.start()

        double_tap()
        self.assertIsNotNone(wait_for(launcher.window))
        time.sleep(0.3)
        run("xdotool", "type", "--delay", "30", "quillhello")
        time.sleep(0.5)
        screenshot("launcher-query")
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: os.path.exists(marker)), "the program did not run")
        self.assertTrue(wait_for(lambda: launcher.window() is None), "the launcher did not hide")

    def test_clicking_elsewhere_hides_and_the_grace_keeps_it_hidden(self):
        launcher = self.start()
        other = subprocess.Popen(["xmessage", "-geometry", "300x100+20+20", "elsewhere"])
        try:
            self.assertTrue(wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "xmessage",
                                                 check=False).stdout.strip()))
            run("xdotool", "mousemove", "960", "700")
            double_tap()
            self.assertIsNotNone(wait_for(launcher.window))
            time.sleep(1.0)  # hiding on focus loss comes back 800 ms after a show
            run("xdotool", "mousemove", "60", "60", "click", "1")
            self.assertTrue(wait_for(lambda: launcher.window() is None), "losing the focus did not hide it")
            self.assertIn("window: blur_hide -> hiding", launcher.log())

            run("xdotool", "mousemove", "960", "700")
            double_tap()
            self.assertTrue(wait_for(lambda: "STAY HIDDEN" in launcher.log(), timeout=2))
            self.assertIsNone(launcher.window())

            double_tap()  # the grace was used up: this one shows
            self.assertIsNotNone(wait_for(launcher.window))
        finally:
            other.kill()
            other.wait()

    def test_a_key_combination_toggles_on_each_press(self):
        launcher = self.start({"hotkey": "Ctrl+Alt+Space"})
        double_tap()
        time.sleep(0.5)
        self.assertIsNone(launcher.window(), "a double tap works while a combination is the trigger")

        run("xdotool", "key", "ctrl+alt+space")
        window = wait_for(launcher.window)
        self.assertIsNotNone(window, launcher.log())
        self.assertTrue(wait_for(lambda: active_window() == window))
        time.sleep(1.0)
        # Our own grab moves the focus away and back while the keys are down: that is no blur.
        run("xdotool", "key", "ctrl+alt+space")
        self.assertTrue(wait_for(lambda: launcher.window() is None))
        self.assertIn("toggle: -> HIDE", launcher.log())
        self.assertNotIn("blur_hide -> hiding", launcher.log())

    def test_the_command_line_reaches_the_running_instance(self):
        launcher = self.start()
        for _ in range(2):
            shown = launcher.window() is not None
            answer = subprocess.run([launcher.program, "--toggle"], capture_output=True, text=True, timeout=10)
            self.assertEqual((answer.returncode, answer.stdout, answer.stderr), (0, "", ""))
            self.assertTrue(wait_for(lambda: (launcher.window() is None) == shown), launcher.log())
        self.assertEqual(launcher.log().count("instance: toggle"), 2)

        # The tray's icon lives in the user's runtime folder, not in a new temporary folder per run.
        if os.environ.get("XDG_RUNTIME_DIR"):
            runtime = os.path.join(os.environ["XDG_RUNTIME_DIR"], "quillmere")
        else:
            runtime = os.path.expanduser("~/.cache/quillmere-runtime")
        self.assertTrue(os.path.exists(os.path.join(runtime, "tray-icon", "quillmere.png")))
        self.assertEqual(stat.S_IMODE(os.stat(runtime).st_mode), 0o700)

        answer = subprocess.run([launcher.program, "--quit"], capture_output=True, text=True, timeout=10)
        self.assertEqual(answer.returncode, 0, answer.stderr)
        self.assertEqual(launcher.process.wait(timeout=10), 0)
        # With nothing running, --quit starts nothing.
        self.assertEqual(subprocess.run([launcher.program, "--quit"], timeout=10).returncode, 0)
        self.assertEqual(subprocess.run([launcher.program, "--bogus"], capture_output=True, timeout=10).returncode, 2)

    def test_each_runtime_folder_has_its_own_instance(self):
        # Another user, or the same user in another session: a launcher there does not stop this one.
        first = self.start()
        elsewhere = tempfile.mkdtemp(prefix="quill-runtime-")
        os.chmod(elsewhere, 0o700)
        second = Launcher()
        try:
            second.start(env=dict(os.environ, XDG_RUNTIME_DIR=elsewhere))
            self.assertIsNone(first.process.poll())
            self.assertIsNone(second.process.poll())
            self.assertTrue(os.path.exists(os.path.join(elsewhere, "quillmere", "instance.socket")))
        finally:
            second.stop()
            shutil.rmtree(elsewhere, ignore_errors=True)

    def test_a_command_with_no_launcher_running_starts_it_and_is_done(self):
        # What a desktop shortcut bound to "quillmere --toggle", or a menu entry's action, does on first use.
        for argument, windows in [("--toggle", 1), ("--show", 1), ("--settings", 2)]:
            with self.subTest(argument):
                launcher = Launcher()
                try:
                    launcher.start(arguments=[argument])
                    shown = lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(launcher.process.pid),
                                        check=False).stdout.split()
                    self.assertTrue(wait_for(lambda: len(shown()) == windows), launcher.log())
                    self.assertIsNotNone(launcher.window())
                    self.assertIn("instance: " + argument[2:] + ", asked of this start", launcher.log())
                finally:
                    launcher.stop()

    def test_a_portable_copy_keeps_its_web_view_data_in_its_own_folder(self):
        homes = tempfile.mkdtemp(prefix="quill-homes-")
        try:
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(homes, "data"), XDG_CACHE_HOME=os.path.join(homes, "cache"))
            launcher = Launcher()
            self.launcher = launcher
            launcher.start(env=env)
            double_tap()
            self.assertIsNotNone(wait_for(launcher.window))
            time.sleep(1.0)
            # (The graphics driver keeps its shader cache there whatever the program.)
            left = [os.path.relpath(os.path.join(folder, name), homes)
                    for folder, folders, files in os.walk(homes) for name in folders + files if "quillmere" in name]
            self.assertEqual(left, [], "the portable copy wrote outside its folder")
            self.assertTrue(os.path.isdir(os.path.join(launcher.folder, "webview")))
        finally:
            shutil.rmtree(homes, ignore_errors=True)

    def test_an_install_folder_it_cannot_write_to_keeps_the_data_in_the_users_data_folder(self):
        launcher = Launcher()
        self.launcher = launcher
        data_home = tempfile.mkdtemp(prefix="quill-data-home-")
        try:
            data = os.path.join(data_home, "quillmere")
            os.makedirs(data)
            shutil.copy(os.path.join(launcher.folder, "settings.json"), data)
            # A read-only bind mount of the program's folder in a mount namespace of its own: what a
            # system-wide install is to a user, even for root.
            folder = launcher.folder
            script = f"mount --bind '{folder}' '{folder}' && mount -o remount,bind,ro '{folder}' && exec '{launcher.program}'"
            with open(os.path.join(data_home, "stderr.txt"), "w", encoding="utf-8") as stderr:
                launcher.process = subprocess.Popen(["unshare", "-m", "sh", "-c", script], stdout=subprocess.DEVNULL,
                                                    stderr=stderr, env=dict(os.environ, XDG_DATA_HOME=data_home))
            log = os.path.join(data, "debug.log")
            loaded = lambda: os.path.exists(log) and "page: main loaded" in open(log, encoding="utf-8").read()
            self.assertTrue(wait_for(loaded, timeout=20), open(os.path.join(data_home, "stderr.txt")).read())
            self.assertTrue(os.path.exists(os.path.join(data, "launcher.db")))
            self.assertFalse(os.path.exists(os.path.join(folder, "launcher.db")))
            double_tap()
            self.assertTrue(wait_for(lambda: launcher.window() is not None))
        finally:
            launcher.stop()
            shutil.rmtree(data_home, ignore_errors=True)

    def test_a_held_combination_toggles_once_whatever_order_its_keys_go_up_in(self):
        launcher = self.start({"hotkey": "Ctrl+Alt+Space"})
        # xdotool's key-down leaves the key down: the server repeats it until the key-up. Each hold
        # toggles once, on its press; a key typed while it is held toggles nothing.
        holds = [
            ("the key first", [["keyup", "space"], ["keyup", "ctrl+alt"]]),
            ("the modifiers first", [["keyup", "ctrl+alt+space"]]),
            ("Ctrl, the key, then Alt", [["keyup", "ctrl"], ["keyup", "space"], ["keyup", "alt"]]),
            ("another key typed meanwhile", [["key", "a"], ["keyup", "space"], ["keyup", "ctrl+alt"]]),
        ]
        for toggles, (name, releases) in enumerate(holds, start=1):
            with self.subTest(name):
                run("xdotool", "keydown", "ctrl+alt+space")
                time.sleep(1.5)
                for release in releases:
                    run("xdotool", *release)
                shown = toggles % 2 == 1
                self.assertTrue(wait_for(lambda: (launcher.window() is not None) == shown), launcher.log())
                time.sleep(0.3)
                self.assertEqual(launcher.log().count("toggle: visible="), toggles, launcher.log())

    def test_a_close_request_hides_the_launcher_and_the_trigger_shows_it_again(self):
        launcher = self.start()
        double_tap()
        window = wait_for(launcher.window)
        self.assertIsNotNone(window)
        self.assertTrue(wait_for(lambda: active_window() == window))
        run("xdotool", "key", "alt+F4")  # openbox's close binding: a WM_DELETE_WINDOW request
        self.assertTrue(wait_for(lambda: launcher.window() is None), "the close request left it shown")
        self.assertIsNone(launcher.process.poll())
        time.sleep(0.5)
        double_tap()
        self.assertEqual(wait_for(launcher.window), window, "the same window did not come back")

    def test_the_tray_shows_the_launcher_where_it_last_was(self):
        launcher = self.start()
        item = wait_for(find_tray_menu)
        self.assertIsNotNone(item, "no tray menu on the session bus")
        double_tap()
        window = wait_for(launcher.window)
        self.assertIsNotNone(window)
        time.sleep(1.0)
        run("xdotool", "windowmove", window, "100", "150")
        self.assertTrue(wait_for(lambda: (geometry(window)["X"], geometry(window)["Y"]) == (100, 150)))
        time.sleep(0.3)
        double_tap()
        self.assertTrue(wait_for(lambda: launcher.window() is None))
        tray_click(item, "ランチャーを表示")
        self.assertIsNotNone(wait_for(launcher.window))
        time.sleep(0.5)
        place = geometry(window)
        self.assertEqual((place["X"], place["Y"]), (100, 150))

    def test_a_double_tap_is_seen_while_another_program_holds_the_keyboard(self):
        launcher = self.start()
        grab = ForeignKeyboardGrab()
        try:
            double_tap()
            self.assertTrue(wait_for(lambda: "poll: double-tap detected" in launcher.log(), timeout=3),
                            launcher.log())
        finally:
            grab.close()

    def test_a_combination_another_program_holds_is_reported_and_leaves_no_trigger(self):
        control_alt = 4 | 8
        grab = ForeignKeyGrab("space", control_alt)
        try:
            launcher = self.start({"hotkey": "Ctrl+Alt+Space"})
            self.assertIn("Failed to apply initial hotkey: Failed to register shortcut: the combination "
                          "Ctrl+Alt+Space is already taken by another program", launcher.stderr())
            double_tap()
            time.sleep(0.5)
            self.assertIsNone(launcher.window())
        finally:
            grab.close()

    def test_the_tray_opens_the_settings_window_and_quits_with_status_0(self):
        launcher = self.start()
        item = wait_for(find_tray_menu)
        self.assertIsNotNone(item, "no tray menu on the session bus")
        bus_name, menu_path = item
        layout = run("gdbus", "call", "--session", "--dest", bus_name, "--object-path", menu_path,
                     "--method", "com.canonical.dbusmenu.GetLayout", "0", "int32 -1", "@as []").stdout
        labels = re.findall(r"\((\d+), \{[^}]*'label': <'([^']*)'>", layout)
        self.assertEqual([label for _, label in labels], ["ランチャーを表示", "設定", "終了"])
        ids = {label: entry for entry, label in labels}

        def click(label):
            run("gdbus", "call", "--session", "--dest", bus_name, "--object-path", menu_path, "--method",
                "com.canonical.dbusmenu.Event", ids[label], "clicked", "<0>", "0")

        # "設定" shows the launcher and sends "navigate": the page opens its settings window. The page's
        # scripts set up their listeners a moment after it has loaded; events before that are missed.
        time.sleep(1.5)
        click("設定")
        main = wait_for(launcher.window)
        self.assertIsNotNone(main)
        others = lambda: [w for w in run("xdotool", "search", "--onlyvisible", "--pid", str(launcher.process.pid),
                                         check=False).stdout.split() if w != main]
        self.assertTrue(wait_for(others), "the settings window did not open")
        self.assertIn("設定", run("xdotool", "getwindowname", others()[0]).stdout)
        time.sleep(1.0)
        screenshot("settings-window")

        click("終了")
        self.assertEqual(launcher.process.wait(timeout=10), 0)

    def test_both_windows_share_one_web_process_and_each_page_acts_on_its_own_window(self):
        launcher = self.start()
        run(launcher.program, "--settings")
        # --all: xdotool matches any one of the conditions otherwise.
        settings = lambda: run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(launcher.process.pid),
                               "--name", "設定", check=False).stdout.split()
        self.assertTrue(wait_for(settings), "the settings window did not open:\n" + launcher.log())
        self.assertTrue(wait_for(lambda: "page: settings loaded" in launcher.log()), launcher.log())

        def web_processes():
            programs = []
            for pid in process_tree(launcher.process.pid):
                try:
                    programs.append(os.path.basename(os.readlink(f"/proc/{pid}/exe")))
                except OSError:
                    pass
            return programs.count("WebKitWebProcess")

        self.assertEqual(web_processes(), 1)
        # The launcher's page hides its own window with Escape: with both pages in one process, the
        # call must come from the launcher's view alone and leave the settings window where it is.
        # (The settings command shows the launcher too, as the tray's entry does.)
        settings_window = settings()[0]
        launcher_window = lambda: next((w for w in run("xdotool", "search", "--onlyvisible", "--pid",
                                                       str(launcher.process.pid), check=False).stdout.split()
                                        if w != settings_window), None)
        main = wait_for(launcher_window)
        self.assertIsNotNone(main, launcher.log())
        run("xdotool", "windowactivate", "--sync", main)
        self.assertTrue(wait_for(lambda: active_window() == main), "the launcher did not take the focus")
        # The page's search field has the keys a moment after the window took the focus.
        time.sleep(1.0)
        run("xdotool", "key", "Escape")
        self.assertTrue(wait_for(lambda: launcher_window() is None), "the launcher did not hide:\n" + launcher.log())
        time.sleep(0.5)
        self.assertEqual(settings(), [settings_window], "the settings window went with the launcher")
        self.assertEqual(web_processes(), 1)


def tray_click(item, label):
    """Chooses the tray menu's entry with that label, as a tray host does on a click."""
    bus_name, menu_path = item
    layout = run("gdbus", "call", "--session", "--dest", bus_name, "--object-path", menu_path,
                 "--method", "com.canonical.dbusmenu.GetLayout", "0", "int32 -1", "@as []").stdout
    ids = {text: entry for entry, text in re.findall(r"\((\d+), \{[^}]*'label': <'([^']*)'>", layout)}
    run("gdbus", "call", "--session", "--dest", bus_name, "--object-path", menu_path, "--method",
        "com.canonical.dbusmenu.Event", ids[label], "clicked", "<0>", "0")


def find_tray_menu():
    """The bus name and menu object of the tray icon, found the way a tray host finds it."""
    names = run("gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/",
                "--method", "org.freedesktop.DBus.ListNames").stdout
    for name in re.findall(r"'(:[0-9.]+)'", names):
        reply = run("gdbus", "call", "--session", "--dest", name, "--object-path",
                    "/org/ayatana/NotificationItem/com_launcher_app", "--method",
                    "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu", check=False)
        found = re.search(r"objectpath '([^']+)'", reply.stdout)
        if reply.returncode == 0 and found:
            return name, found.group(1)
    return None


if __name__ == "__main__":
    unittest.main()
