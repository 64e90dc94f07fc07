"""Theme "system": the pages follow the desktop's light or dark preference, also while running."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from desktop import Launcher, double_tap, geometry, run, screenshot, wait_for


def mean_brightness(window, name):
    """The average grey level (0–255) of the window's area on a screenshot of the screen."""
    shape = geometry(window)
    path = screenshot(name)
    crop = f"{shape['WIDTH'] - 40}x{shape['HEIGHT'] - 40}+{shape['X'] + 20}+{shape['Y'] + 20}"
    result = run("convert", path, "-crop", crop, "-colorspace", "Gray", "-format", "%[fx:int(255*mean)]", "info:")
    return int(result.stdout.strip())


class ColourSchemeTest(unittest.TestCase):
    def setUp(self):
        self.launcher = None
        # A settings store the test can change from outside while the program runs (the memory
        # store of the other tests is private to each process).
        self.config_home = tempfile.mkdtemp(prefix="quill-config-")
        self.env = dict(os.environ, GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=self.config_home)

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()
        shutil.rmtree(self.config_home, ignore_errors=True)

    def set_desktop_scheme(self, scheme):
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "color-scheme", scheme],
                       env=self.env, check=True, timeout=10)

    def test_system_theme_follows_the_desktop_at_start_and_while_running(self):
        self.set_desktop_scheme("prefer-dark")
        self.launcher = Launcher({"theme": "system"}).start(env=self.env)
        double_tap()
        window = wait_for(self.launcher.window)
        self.assertIsNotNone(window, self.launcher.log())
        time.sleep(0.5)
        dark = mean_brightness(window, "theme-system-dark")

        self.set_desktop_scheme("prefer-light")
        self.assertTrue(wait_for(lambda: mean_brightness(window, "theme-system-light") > 128, timeout=5),
                        f"still {mean_brightness(window, 'theme-system-light')} after the desktop went light")
        self.assertLess(dark, 128, "the page started light on a dark desktop")

        self.set_desktop_scheme("prefer-dark")
        self.assertTrue(wait_for(lambda: mean_brightness(window, "theme-system-dark-again") < 128, timeout=5))

    def test_an_explicit_theme_stays_whatever_the_desktop_says(self):
        self.set_desktop_scheme("prefer-dark")
        self.launcher = Launcher({"theme": "light"}).start(env=self.env)
        double_tap()
        window = wait_for(self.launcher.window)
        self.assertIsNotNone(window, self.launcher.log())
        time.sleep(0.5)
        self.assertGreater(mean_brightness(window, "theme-light-on-dark-desktop"), 128)


if __name__ == "__main__":
    unittest.main()
