"""The settings page tells the trigger another X client holds, in both themes, and only then."""

import subprocess
import time
import unittest

from desktop import ForeignKeyGrab, Launcher, geometry, run, screenshot, wait_for

CONTROL_ALT = 4 | 8
# The refusal's text colour in each theme (the page's alert), matched loosely: fonts are smoothed.
ALERT_TEXT = {"light": "#dc2626", "dark": "#f87171"}


def pixels_like(path, shape, colour):
    """How many pixels of the window's area on a screenshot are close to `colour`."""
    crop = f"{shape['WIDTH']}x{shape['HEIGHT']}+{shape['X']}+{shape['Y']}"
    result = run("convert", path, "-crop", crop, "+repage", "-fuzz", "12%", "-fill", "black", "+opaque", colour,
                 "-fill", "white", "-opaque", colour, "-colorspace", "Gray", "-format", "%[fx:int(mean*w*h)]", "info:")
    return int(result.stdout.strip())


class TriggerStatusTest(unittest.TestCase):
    def setUp(self):
        self.launcher = None
        self.grab = None

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()
        if self.grab:
            self.grab.close()

    def settings_window(self, name):
        """Opens the settings window as `--settings` does, scrolled to the trigger control at the end of
        the general tab, and answers its screenshot and geometry."""
        launcher = self.launcher
        answer = subprocess.run([launcher.program, "--settings"], capture_output=True, text=True, timeout=10)
        self.assertEqual(answer.returncode, 0, answer.stderr)
        find = lambda: run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(launcher.process.pid), "--name",
                           "設定", check=False).stdout.split()
        windows = wait_for(find)
        self.assertTrue(windows, "the settings window did not open:\n" + launcher.log())
        shape = geometry(windows[0])
        # The page reads the trigger's status once it has loaded; the wheel then brings the end in.
        time.sleep(2.0)
        run("xdotool", "mousemove", str(shape["X"] + shape["WIDTH"] * 2 // 3), str(shape["Y"] + shape["HEIGHT"] // 2))
        run("xdotool", "click", "--repeat", "30", "--delay", "20", "5")
        time.sleep(0.5)
        return screenshot(name), shape

    def taken_in_theme(self, theme):
        self.grab = ForeignKeyGrab("space", CONTROL_ALT)
        self.launcher = Launcher({"hotkey": "Ctrl+Alt+Space", "theme": theme}).start()
        self.assertIn("Ctrl+Alt+Space is already taken by another program", self.launcher.stderr())
        path, shape = self.settings_window(f"settings-trigger-taken-{theme}")
        self.assertGreater(pixels_like(path, shape, ALERT_TEXT[theme]), 200, f"no refusal on the settings page ({path})")

    def test_a_combination_another_client_holds_is_named_taken_on_the_settings_page(self):
        self.taken_in_theme("light")

    def test_a_combination_another_client_holds_is_named_taken_in_the_dark_theme_too(self):
        self.taken_in_theme("dark")

    def test_a_combination_nobody_else_holds_shows_no_refusal(self):
        self.launcher = Launcher({"hotkey": "Ctrl+Alt+Space", "theme": "light"}).start()
        self.assertNotIn("Failed to apply initial hotkey", self.launcher.stderr())
        path, shape = self.settings_window("settings-trigger-in-force-light")
        self.assertLess(pixels_like(path, shape, ALERT_TEXT["light"]), 20, path)


if __name__ == "__main__":
    unittest.main()
