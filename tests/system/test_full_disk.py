"""The program on a full disk: it opens the catalogue for reading, says so, launches what it knows and
writes nothing. The data folder is a small ext2 file system of its own, mounted from an image, so that
the disk is really full: every write and every new block fails with "No space left on device"."""

import hashlib
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from desktop import Launcher, PROGRAM, double_tap, run, screenshot, wait_for, write_marker_program

NOTICE_TITLE = "^Quillmere$"


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def fill(folder, leave_kib):
    """Takes every free block of the file system but about `leave_kib` KiB."""
    filler = os.path.join(folder, "filler")
    subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=1k"], capture_output=True, check=False)
    if leave_kib:
        with open(filler, "r+b") as file:
            file.truncate(max(0, os.path.getsize(filler) - leave_kib * 1024))
    os.sync()


class FullDiskTest(unittest.TestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a file system image needs root")
        self.scratch = tempfile.mkdtemp(prefix="quill-full-disk-")
        self.mount = os.path.join(self.scratch, "disk")
        os.mkdir(self.mount)
        image = os.path.join(self.scratch, "disk.img")
        # The program, its data and a little room, in the block size most disks have.
        size = os.path.getsize(PROGRAM) + 4 * 1024 * 1024
        with open(image, "wb") as file:
            file.truncate(size)
        run("mke2fs", "-q", "-F", "-m", "0", "-b", "4096", "-N", "128", image)
        mounted = run("mount", "-o", "loop", image, self.mount, check=False)
        if mounted.returncode != 0:
            shutil.rmtree(self.scratch)
            self.skipTest(f"cannot mount a file system image here: {mounted.stderr.strip()}")
        self.launcher = None

    def tearDown(self):
        if self.launcher:
            self.launcher.stop()
        subprocess.run(["umount", self.mount], capture_output=True, check=False)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def prepared_launcher(self, name):
        folder = os.path.join(self.mount, name)
        os.mkdir(folder)
        launcher = Launcher(folder=folder)
        # The debug log and standard error live off the full disk, so that the test can follow the program.
        for kept in ("debug.log", "stderr.txt"):
            outside = os.path.join(self.scratch, f"{name}-{kept}")
            open(outside, "w").close()
            os.symlink(outside, os.path.join(folder, kept))
        programs = os.path.join(self.scratch, f"{name}-programs")
        os.mkdir(programs)
        self.marker = os.path.join(self.scratch, f"{name}-launched")
        self.program = os.path.join(programs, "quillfull")
        write_marker_program(self.program, self.marker)
        added = launcher.cli("add_folder", {"path": programs})
        self.assertEqual(added.returncode, 0, added.stderr)
        return launcher

    def test_a_full_disk_leaves_the_catalogue_readable_and_unchanged(self):
        for leave_kib in (0, 16):
            with self.subTest(free_kib=leave_kib):
                try:
                    self.run_on_full_disk(leave_kib)
                finally:
                    if self.launcher:
                        self.launcher.stop()
                        self.launcher = None
                    for leftover in (os.path.join(self.mount, "filler"),):
                        if os.path.exists(leftover):
                            os.remove(leftover)
                    shutil.rmtree(os.path.join(self.mount, f"quillmere-{leave_kib}"), ignore_errors=True)

    def run_on_full_disk(self, leave_kib):
        launcher = self.prepared_launcher(f"quillmere-{leave_kib}")
        catalogue = os.path.join(launcher.folder, "launcher.db")
        before = digest(catalogue)
        fill(self.mount, leave_kib)

        # The CLI: reads answer, writes say why they fail.
        listed = launcher.cli("get_apps", {"limit": 100})
        self.assertEqual(listed.returncode, 0, listed.stderr)
        item = json.loads(listed.stdout)[0]
        self.assertEqual(item["exe_path"], self.program)
        renamed = launcher.cli("rename_app", {"appId": item["id"], "newName": "x"})
        self.assertEqual(renamed.returncode, 1)
        self.assertIn("disk was full", renamed.stderr)

        # The program: stays, tells the user in a dialog, launches the item it knows.
        self.launcher = launcher.start()
        notice = lambda: run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(launcher.process.pid),
                             "--name", NOTICE_TITLE, check=False).stdout.split()
        self.assertTrue(wait_for(notice), "no notice of the full disk")
        screenshot(f"full-disk-notice-{leave_kib}")
        self.assertIn("The disk is full", launcher.stderr())
        run("xdotool", "windowactivate", "--sync", notice()[0], check=False)
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: not notice()), "the notice did not close")

        double_tap()
        window = wait_for(launcher.window)
        self.assertIsNotNone(window, "the launcher did not show")
        time.sleep(0.3)
        run("xdotool", "type", "--delay", "30", "quillfull")
        time.sleep(0.5)
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: os.path.exists(self.marker)), "the program did not run")
        self.assertIsNone(launcher.process.poll(), "the program ended")

        launcher.process.terminate()
        launcher.process.wait(timeout=10)
        self.assertEqual(digest(catalogue), before, "the catalogue changed on a full disk")
        # With room again the next start writes as before: nothing was lost.
        os.remove(os.path.join(self.mount, "filler"))
        listed = launcher.cli("get_apps", {"limit": 100})
        self.assertEqual(json.loads(listed.stdout)[0]["id"], item["id"])
        renamed = launcher.cli("rename_app", {"appId": item["id"], "newName": "x"})
        self.assertEqual(renamed.returncode, 0, renamed.stderr)


if __name__ == "__main__":
    unittest.main()
