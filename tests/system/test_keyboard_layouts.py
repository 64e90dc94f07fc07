"""Key combinations with any character the settings page records, on several keyboard layouts."""

import time
import unittest

from desktop import Launcher, XDisplay, run, wait_for

# Key codes of the physical keys (evdev numbering, which Xvfb uses), named by their place on the board.
AE01, AE02, AE06, AE10, AE12 = 10, 11, 15, 19, 21  # the digit row: 1, 2, 6, 0 and the key after "-"
AD01, AD11, AD12 = 24, 34, 35  # Q, and the two keys right of P
AC08, AC10, AC11, TLDE, BKSL = 45, 47, 48, 49, 51  # K, the two keys right of L, the key left of 1, the key above Return


class Keyboard:
    """Presses physical keys through the XTest extension, so nothing remaps the keyboard on the way
    (xdotool borrows a spare key code for a symbol the layout lacks, which would change the map)."""

    def __init__(self):
        self.x = XDisplay()

    def press(self, modifiers, keycode):
        """Holds the modifier keys (named by key symbol on the layout in force), taps `keycode`, lets go."""
        self.x.sync()  # see the layout the last setxkbmap left
        codes = [self.x.keycode(name) for name in modifiers]
        assert all(codes), f"modifier keys {modifiers} are not all on this layout"
        for code in codes + [keycode]:
            self.x.fake_key(code, True)
        for code in reversed(codes + [keycode]):
            self.x.fake_key(code, False)
        self.x.flush()

    def close(self):
        self.x.close()


CTRL, ALT, SHIFT, LEVEL3 = "Control_L", "Alt_L", "Shift_L", "ISO_Level3_Shift"

# (layout, the combination as the page records it, the keys a user of that layout presses for it:
# the modifiers and the key code, or several key codes that each must do).
# A character that needs Shift (or AltGr) on a layout is grabbed with it, as Windows' VkKeyScanW says.
CASES = [
    ("us", "Ctrl+Shift+!", [CTRL, SHIFT], AE01),
    ("us", "Ctrl+Shift+@", [CTRL, SHIFT], AE02),
    ("us", "Ctrl+Shift+~", [CTRL, SHIFT], TLDE),
    ("us", "Ctrl+:", [CTRL, SHIFT], AC10),
    ("us", "Alt+^", [ALT, SHIFT], AE06),
    ("jp", "Ctrl+Shift+!", [CTRL, SHIFT], AE01),
    ("jp", "Ctrl+@", [CTRL], AD11),
    ("jp", "Alt+^", [ALT], AE12),
    ("jp", "Ctrl+:", [CTRL], AC11),
    # The Japanese layout has "~" on Shift+^ and on Shift+0: either key is the combination.
    ("jp", "Ctrl+Shift+~", [CTRL, SHIFT], (AE12, AE10)),
    ("de", "Ctrl+Alt+Ä", [CTRL, ALT], AC11),
    ("de", "Ctrl+Shift+Ä", [CTRL, SHIFT], AC11),
    ("de", "Ctrl+Shift+!", [CTRL, SHIFT], AE01),
    ("de", "Ctrl+#", [CTRL], BKSL),
    ("de", "Ctrl+Shift+@", [CTRL, SHIFT, LEVEL3], AD01),
    ("ru", "Ctrl+Alt+Ж", [CTRL, ALT], AC10),
    # Set up while the Russian group is active, a Latin letter still means its key of the other group.
    ("ru,us", "Ctrl+Alt+K", [CTRL, ALT], AC08),
]


class KeyboardLayoutTest(unittest.TestCase):
    def setUp(self):
        self.launcher = None
        self.keyboard = Keyboard()

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()
        self.keyboard.close()
        run("setxkbmap", "us")

    def toggles(self, modifiers, keycode):
        """Whether one press shows the launcher and the next hides it."""
        self.keyboard.press(modifiers, keycode)
        if not wait_for(self.launcher.window, timeout=5):
            return False
        self.keyboard.press(modifiers, keycode)
        return bool(wait_for(lambda: self.launcher.window() is None, timeout=5))

    def test_each_recorded_character_is_grabbed_on_the_key_that_types_it(self):
        for layout, hotkey, modifiers, keycode in CASES:
            with self.subTest(layout=layout, hotkey=hotkey):
                run("setxkbmap", layout)
                self.launcher = Launcher({"hotkey": hotkey}).start()
                try:
                    self.assertNotIn("not on this keyboard", self.launcher.log())
                    for each in keycode if isinstance(keycode, tuple) else (keycode,):
                        self.assertTrue(self.toggles(modifiers, each), f"key code {each}\n{self.launcher.log()}")
                finally:
                    self.launcher.stop()
                    self.launcher = None

    def test_the_combination_moves_with_its_character_when_the_layout_changes(self):
        run("setxkbmap", "jp")
        self.launcher = Launcher({"hotkey": "Ctrl+:"}).start()
        self.assertTrue(self.toggles([CTRL], AC11), self.launcher.log())

        # On a US layout ":" is Shift and the key right of L; the Japanese ":" key now types "'".
        run("setxkbmap", "us")
        time.sleep(0.5)
        self.assertTrue(self.toggles([CTRL, SHIFT], AC10), self.launcher.log())
        self.keyboard.press([CTRL], AC11)
        time.sleep(0.5)
        self.assertIsNone(self.launcher.window(), "the old key no longer toggles")


if __name__ == "__main__":
    unittest.main()
