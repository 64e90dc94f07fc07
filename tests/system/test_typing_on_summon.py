"""Keys typed straight after the trigger, before the window is drawn, reach the search field in order."""

import os
import unittest

from desktop import Launcher, double_tap, run, wait_for, write_marker_program

WORD = "quillhello"


class TypingOnSummonTest(unittest.TestCase):
    def setUp(self):
        self.launcher = None

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()

    def test_a_word_typed_at_once_after_the_double_tap_is_searched_whole(self):
        launcher = Launcher()
        programs = os.path.join(launcher.folder, "programs")
        os.makedirs(programs)
        # The word and each of its tails: a query that lost its first letters names a tail exactly,
        # and an exact name ranks above the word that merely contains it.
        markers = {}
        for start in range(len(WORD) - 4):
            name = WORD[start:]
            markers[name] = os.path.join(launcher.folder, f"launched-{name}")
            write_marker_program(os.path.join(programs, name), markers[name])
        # Registered one by one, each is named by its file name alone.
        added = launcher.cli("register_files", {"paths": [os.path.join(programs, name) for name in markers]})
        self.assertEqual(added.returncode, 0, added.stderr)
        self.launcher = launcher.start()
        self.assertTrue(wait_for(lambda: "page: main has its first items" in launcher.log()), launcher.log())

        double_tap()
        run("xdotool", "type", "--delay", "0", WORD)
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: any(os.path.exists(marker) for marker in markers.values())),
                        launcher.log())
        launched = [name for name, marker in markers.items() if os.path.exists(marker)]
        self.assertEqual(launched, [WORD])


if __name__ == "__main__":
    unittest.main()
