"""The catalogue's locks in the running program outlive what the desktop does in its process.

SQLite's locks are POSIX record locks, which any close of the same file by the process releases. When
the folder picker (or any other code of ours) reads the catalogue's files, the program keeps writing
into a log that the next CLI run believes abandoned and deletes: the program's later writes are then
invisible to other processes and gone after a kill."""

import json
import os
import signal
import sqlite3
import time
import unittest

from desktop import Launcher, double_tap, run, screenshot, wait_for, write_marker_program
from test_desktop import find_tray_menu, tray_click

PICKER_TITLE = "スキャンするフォルダを選択"


def launch_count(launcher, path):
    listed = launcher.cli("get_apps", {"limit": 1000})
    if listed.returncode != 0:
        raise AssertionError(f"get_apps failed: {listed.stderr}")
    counts = [item["launch_count"] for item in json.loads(listed.stdout) if item["exe_path"] == path]
    return counts[0] if counts else None


def deleted_catalogue_files(pid):
    """The catalogue files the process still holds after another process removed them."""
    held = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if "launcher.db" in target and target.endswith("(deleted)"):
            held.append(target)
    return held


class CatalogueLocksTest(unittest.TestCase):
    def setUp(self):
        self.launcher = Launcher()

    def tearDown(self):
        self.launcher.stop()

    def open_and_cancel_the_folder_picker(self):
        launcher = self.launcher
        tray = wait_for(find_tray_menu)
        self.assertIsNotNone(tray, "no tray menu on the session bus")
        time.sleep(1.5)  # the page's listeners come up a moment after it has loaded
        tray_click(tray, "設定")
        main = wait_for(launcher.window)
        others = lambda: [w for w in run("xdotool", "search", "--onlyvisible", "--pid", str(launcher.process.pid),
                                         check=False).stdout.split() if w != main]
        self.assertTrue(wait_for(others), "the settings window did not open")
        settings = others()[0]
        self.assertTrue(wait_for(lambda: "page: settings loaded" in launcher.log(), timeout=20), launcher.log())
        picker = lambda: run("xdotool", "search", "--onlyvisible", "--name", PICKER_TITLE, check=False).stdout.split()
        # The tab "スキャンフォルダ", then its button "+ フォルダ追加" (places as laid out at 680 × 460).
        # The page draws its tabs a moment after it has loaded, later on a busy machine, and a click
        # before that meets nothing: the two clicks are made again until the picker opens. (A click
        # while a picker is open opens no second one.)
        deadline = time.monotonic() + 20
        while not picker() and time.monotonic() < deadline:
            run("xdotool", "mousemove", "--window", settings, "70", "62", "click", "1")
            time.sleep(1.0)
            run("xdotool", "mousemove", "--window", settings, "595", "192", "click", "1")
            wait_for(picker, timeout=2)
        if not wait_for(picker):
            screenshot("folder-picker-missing")
            self.fail("the folder picker did not open")
        time.sleep(1.5)  # it lists the folder it starts in
        screenshot("folder-picker")
        run("xdotool", "windowfocus", "--sync", picker()[0], check=False)
        run("xdotool", "key", "Escape")
        self.assertTrue(wait_for(lambda: not picker()), "the folder picker did not close")

    def test_a_launch_after_the_folder_picker_is_seen_by_the_cli_and_survives_a_kill(self):
        launcher = self.launcher
        programs = os.path.join(launcher.folder, "programs")
        os.makedirs(programs)
        marker = os.path.join(launcher.folder, "launched")
        program = os.path.join(programs, "quillhello")
        write_marker_program(program, marker)
        added = launcher.cli("add_folder", {"path": programs})
        self.assertEqual(added.returncode, 0, added.stderr)
        launcher.start()

        self.open_and_cancel_the_folder_picker()
        # A CLI run beside the program: with the program's locks gone it takes itself for the last
        # connection and deletes the live log.
        self.assertEqual(launch_count(launcher, program), 0)
        self.assertEqual(deleted_catalogue_files(launcher.process.pid), [])

        # The tray's "設定" showed the launcher too; it is brought to the front, else shown.
        if launcher.window() is None:
            double_tap()
        window = wait_for(launcher.window)
        self.assertIsNotNone(window)
        run("xdotool", "windowactivate", "--sync", window, check=False)
        time.sleep(0.3)
        run("xdotool", "type", "--delay", "30", "quillhello")
        time.sleep(0.5)
        screenshot("launcher-after-picker")
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: os.path.exists(marker)), "the program did not run")
        self.assertTrue(wait_for(lambda: launch_count(launcher, program) == 1),
                        "the CLI does not see the launch the program counted")

        launcher.process.send_signal(signal.SIGKILL)
        launcher.process.wait(timeout=10)
        self.assertEqual(launch_count(launcher, program), 1, "the counted launch was lost by the kill")
        db = sqlite3.connect(os.path.join(launcher.folder, "launcher.db"))
        try:
            self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
        finally:
            db.close()


if __name__ == "__main__":
    unittest.main()
