"""The launcher's rounded frame: clear corners under a compositor, square and clean without one."""

import os
import signal
import subprocess
import time
import unittest

from desktop import Launcher, double_tap, geometry, run, screenshot, wait_for


def pixels(path, points):
    """The (r, g, b) colours of a screenshot at the given points."""
    colours = []
    for x, y in points:
        text = run("convert", path, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)] %[fx:int(255*p{{{x},{y}}}.g)] "
                   f"%[fx:int(255*p{{{x},{y}}}.b)]", "info:").stdout
        colours.append(tuple(int(value) for value in text.split()))
    return colours


def close(first, second, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(first, second))



class WindowCornersTest(unittest.TestCase):
    def setUp(self):
        self.launcher = None

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()

    def show(self):
        self.launcher = Launcher({"theme": "light"}).start()
        double_tap()
        window = wait_for(self.launcher.window)
        self.assertIsNotNone(window, self.launcher.log())
        time.sleep(0.5)
        return geometry(window)

    def corner_and_surroundings(self, shape, name):
        """The colours at the window's top-left and bottom-left corner pixels, just outside the window, and
        inside the frame."""
        path = screenshot(name)
        x, y, height = shape["X"], shape["Y"], shape["HEIGHT"]
        top, bottom, outside, inside = pixels(path, [(x + 1, y + 1), (x + 1, y + height - 2), (x - 6, y - 6),
                                                     (x + 40, y + height // 2)])
        return top, bottom, outside, inside

    def assert_corners_clear(self, shape, name):
        top, bottom, outside, inside = self.corner_and_surroundings(shape, name)
        self.assertTrue(close(top, outside) and close(bottom, outside),
                        f"{name}: corners {top} {bottom}, desktop {outside}")
        self.assertFalse(close(inside, outside), f"{name}: the frame {inside} is drawn over the desktop {outside}")

    def toggle_twice(self):
        for shown in (False, True):
            double_tap()
            self.assertTrue(wait_for(lambda: (self.launcher.window() is not None) == shown))
            time.sleep(0.3)

    def test_corners_show_the_desktop_under_a_compositor_however_often_it_is_shown(self):
        shape = self.show()
        self.assertIn("window: corners clear", self.launcher.log())
        self.assert_corners_clear(shape, "corners-composited")
        # Anything translucent drawn where the corners are clear adds up with every show.
        for _ in range(5):
            self.toggle_twice()
        self.assert_corners_clear(shape, "corners-composited-after-shows")

    def test_without_a_compositor_the_window_is_cut_round_and_clear_again_when_it_returns(self):
        # A coloured window behind the launcher: transparent pixels without a compositor would be black.
        backdrop = subprocess.Popen(["xmessage", "-bg", "#336699", "-fg", "#336699", "-geometry", "1900x1060+0+0",
                                     " "], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        compositor = int(os.environ["QUILL_COMPOSITOR_PID"])
        try:
            self.assertTrue(wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--class", "xmessage",
                                                 check=False).stdout.strip()))
            shape = self.show()
            os.kill(compositor, signal.SIGTERM)
            try:
                self.assertTrue(wait_for(lambda: "window: corners cut by a shape" in self.launcher.log()),
                                self.launcher.log())
                time.sleep(0.5)
                top, bottom, outside, inside = self.corner_and_surroundings(shape, "corners-no-compositor")
                self.assertTrue(close(outside, (0x33, 0x66, 0x99)), f"backdrop {outside}")
                self.assertTrue(close(top, outside) and close(bottom, outside), f"corners {top} {bottom}")
                self.assertTrue(all(value > 200 for value in inside), f"inside {inside}")
            finally:
                restarted = subprocess.Popen(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                # It ends with the display; later tests find it through the same variable.
                os.environ["QUILL_COMPOSITOR_PID"] = str(restarted.pid)
            self.assertTrue(wait_for(lambda: self.launcher.log().rfind("window: corners clear")
                                     > self.launcher.log().rfind("window: corners cut")), self.launcher.log())
            time.sleep(0.5)
            # Nothing the page drew while the compositor was away is left in the corners.
            self.assert_corners_clear(shape, "corners-compositor-back")
            self.toggle_twice()
            self.assert_corners_clear(shape, "corners-compositor-back-after-a-show")
        finally:
            backdrop.kill()
            backdrop.wait()


if __name__ == "__main__":
    unittest.main()
