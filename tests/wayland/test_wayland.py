"""The launcher on a Wayland desktop (weston, headless, with XWayland): its window goes through
XWayland, the command line toggles it, and it quits with status 0."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["QUILL_PROGRAM"]
CLI = os.environ["QUILL_CLI"]
SCREENSHOTS = os.environ["QUILL_SCREENSHOT_DIR"]


def run(*args, env=None, check=True):
    result = subprocess.run(args, capture_output=True, text=True, check=False, timeout=30, env=env)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result


def wait_for(predicate, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return predicate()


class LauncherCase(unittest.TestCase):
    settings = {}

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quill-wayland-")
        self.program = os.path.join(self.folder, "quillmere")
        shutil.copy2(PROGRAM, self.program)
        with open(os.path.join(self.folder, "settings.json"), "w", encoding="utf-8") as file:
            json.dump({"debug_log": True, **self.settings}, file)
        self.process = None

    def tearDown(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def log(self):
        try:
            with open(os.path.join(self.folder, "debug.log"), encoding="utf-8") as file:
                return file.read()
        except FileNotFoundError:
            return ""

    def stderr(self):
        with open(os.path.join(self.folder, "stderr.txt"), encoding="utf-8") as file:
            return file.read()

    def start(self, env=None):
        with open(os.path.join(self.folder, "stderr.txt"), "w", encoding="utf-8") as stderr:
            self.process = subprocess.Popen([self.program], stdout=subprocess.DEVNULL, stderr=stderr, env=env)
        self.assertTrue(wait_for(lambda: "page: main loaded" in self.log(), timeout=30),
                        "the page did not load:\n" + self.log() + self.stderr())

    def windows(self, visible):
        arguments = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + [
            "--pid", str(self.process.pid), "--name", "^Quillmere$"]
        return run(*arguments, check=False).stdout.split()

    def map_state(self, window):
        for line in run("xwininfo", "-id", window).stdout.splitlines():
            if "Map State:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def quit_with_status_0(self):
        self.assertEqual(run(self.program, "--quit").returncode, 0)
        self.assertEqual(self.process.wait(timeout=15), 0)


class WaylandLauncherTest(LauncherCase):
    def test_the_window_goes_through_xwayland_and_the_command_line_toggles_it(self):
        self.start()
        # The window exists on XWayland's X display, hidden until the trigger.
        hidden = wait_for(lambda: self.windows(visible=False))
        self.assertTrue(hidden, "no X window: the program did not choose XWayland\n" + self.stderr())
        self.assertEqual(self.windows(visible=True), [])

        self.assertEqual(run(self.program, "--toggle").returncode, 0)
        shown = wait_for(lambda: self.windows(visible=True))
        self.assertTrue(shown, self.log())
        self.assertEqual(self.map_state(shown[0]), "IsViewable")
        run("import", "-window", shown[0], os.path.join(SCREENSHOTS, "wayland-launcher.png"), check=False)

        self.assertEqual(run(self.program, "--toggle").returncode, 0)
        self.assertTrue(wait_for(lambda: not self.windows(visible=True)), self.log())
        self.assertEqual(self.map_state(shown[0]), "IsUnMapped")

        # The settings window goes through XWayland too; its trigger section says what works here
        # (the screenshot shows the note).
        self.assertEqual(run(self.program, "--settings").returncode, 0)
        settings = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                        "--name", "^設定", check=False).stdout.split())
        self.assertTrue(settings, self.log())
        time.sleep(1.5)
        run("import", "-window", settings[0], os.path.join(SCREENSHOTS, "wayland-settings.png"), check=False)

        self.quit_with_status_0()

    def test_a_backend_the_user_chose_is_kept(self):
        # With GDK_BACKEND=wayland the window is a Wayland one: XWayland never sees it, yet the
        # launcher runs and answers the command line.
        self.start(env={**os.environ, "GDK_BACKEND": "wayland"})
        self.assertEqual(run(self.program, "--toggle").returncode, 0)
        self.assertTrue(wait_for(lambda: "toggle:" in self.log()), self.log())
        time.sleep(1)
        self.assertEqual(self.windows(visible=False), [])
        self.assertEqual(run(self.program, "--quit").returncode, 0)
        self.assertEqual(self.process.wait(timeout=15), 0)

    def test_the_session_is_told_to_the_page_as_wayland(self):
        answer = run(CLI, "--data-dir", self.folder, "get_session", "{}").stdout
        self.assertEqual(json.loads(answer)["kind"], "wayland")
        without = {name: value for name, value in os.environ.items() if name != "WAYLAND_DISPLAY"}
        answer = run(CLI, "--data-dir", self.folder, "get_session", "{}", env=without).stdout
        self.assertEqual(json.loads(answer)["kind"], "x11")


class WithoutShortcutPortalTest(LauncherCase):
    settings = {"hotkey": "Ctrl+Alt+K"}

    def test_a_combination_falls_back_to_the_x_grab_and_the_command_line_still_works(self):
        self.start()
        self.assertNotIn("Failed to apply initial hotkey", self.stderr())
        self.assertEqual(run(self.program, "--toggle").returncode, 0)
        self.assertTrue(wait_for(lambda: self.windows(visible=True)), self.log())
        self.quit_with_status_0()


class ShortcutPortalTest(LauncherCase):
    """Debian's xdg-desktop-portal on the test bus, with shortcut_desktop.py as the desktop's shortcut
    service behind it: the combination is bound there, and the desktop's press toggles the launcher."""

    settings = {"hotkey": "Ctrl+Alt+K"}
    DESKTOP = "org.freedesktop.impl.portal.desktop.quilltest"

    @classmethod
    def setUpClass(cls):
        cls.portal_dir = tempfile.mkdtemp(prefix="quill-portals-")
        with open(os.path.join(cls.portal_dir, "quilltest.portal"), "w", encoding="utf-8") as file:
            file.write(f"[portal]\nDBusName={cls.DESKTOP}\n"
                       "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=quilltest\n")
        here = os.path.dirname(os.path.abspath(__file__))
        cls.desktop = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "shortcut_desktop.py"), cls.DESKTOP],
                                       stdout=subprocess.PIPE, text=True)
        if cls.desktop.stdout.readline().strip() != "ready":
            raise AssertionError("the shortcut desktop did not start")
        env = {**os.environ, "XDG_DESKTOP_PORTAL_DIR": cls.portal_dir, "XDG_CURRENT_DESKTOP": "quilltest"}
        cls.portal = subprocess.Popen(["/usr/libexec/xdg-desktop-portal", "--replace"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: cls.portal_call("org.freedesktop.DBus.Properties.Get",
                                                "org.freedesktop.portal.GlobalShortcuts", "version")):
            raise AssertionError("the desktop portal offers no global shortcuts")

    @classmethod
    def tearDownClass(cls):
        for process in (cls.portal, cls.desktop):
            process.terminate()
            process.wait(timeout=10)
        shutil.rmtree(cls.portal_dir, ignore_errors=True)

    @staticmethod
    def portal_call(method, *arguments, destination="org.freedesktop.portal.Desktop"):
        result = run("gdbus", "call", "--session", "--dest", destination, "--object-path",
                     "/org/freedesktop/portal/desktop", "--method", method, *arguments, check=False)
        return result.stdout if result.returncode == 0 else None

    def desktop_call(self, method, *arguments):
        return self.portal_call("org.quilltest.Desktop." + method, *arguments, destination=self.DESKTOP)

    def bound(self):
        answer = self.desktop_call("Bound")
        # gdbus prints a tuple holding one string: ('{...}',)
        return json.loads(answer.strip()[2:-3]) if answer else {"sessions": {}}

    def test_the_combination_is_bound_through_the_portal_and_its_press_toggles(self):
        self.start()
        bound = wait_for(lambda: [s for s in self.bound()["sessions"].values() if s])
        self.assertEqual(bound, [{"toggle": "CTRL+ALT+k"}], self.stderr())

        self.assertIn("true", self.desktop_call("Press", "toggle"))
        self.assertTrue(wait_for(lambda: self.windows(visible=True)), self.log())
        self.assertIn("true", self.desktop_call("Press", "toggle"))
        self.assertTrue(wait_for(lambda: not self.windows(visible=True)), self.log())
        self.quit_with_status_0()


if __name__ == "__main__":
    unittest.main()
