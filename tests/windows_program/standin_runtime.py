"""The packed quillmere.exe under Wine with the stand-in WebView2 runtime in place of the SDK's
loader: unpacked into a fresh folder, started with the stand-in's two logs (see
tests/webview2_standin/rule_log.h), and watched through them and the X display."""

import os
import pathlib
import shutil
import subprocess
import time
import zipfile


# What the backdrop's transparency script sets; the stand-in logs each script a view runs.
TRANSPARENT = "document.documentElement.style.backgroundColor='transparent'"
# The checks that failed so far in this run.
failures = []


def check(condition, text):
    """Prints the outcome of one check and keeps a failed one; answers the condition."""
    print(("ok: " if condition else "FAIL: ") + text, flush=True)
    if not condition:
        failures.append(text)
    return condition


def windows_path(path):
    """A path of this machine as Wine's programs name it (the root folder is drive Z:)."""
    return "Z:" + str(path).replace("/", "\\")


class StandinProgram:
    def __init__(self, zip_path, standin, wine_state, wine_run, scratch, browser_port=None, faults=None):
        self.state = pathlib.Path(wine_state)
        self.wine_run = wine_run
        self.display = (self.state / "display").read_text().strip()
        with zipfile.ZipFile(zip_path) as package:
            package.extractall(scratch)
        self.folder = pathlib.Path(scratch) / pathlib.Path(zip_path).stem
        shutil.copyfile(standin, self.folder / "WebView2Loader.dll")
        self.rule_log = pathlib.Path(scratch) / "webview2-rules.log"
        self.call_log = pathlib.Path(scratch) / "webview2-calls.log"
        self.rule_log.write_text("")
        self.call_log.write_text("")
        self.environment = {
            **os.environ,
            "QUILL_WEBVIEW2_RULE_LOG": windows_path(self.rule_log),
            "QUILL_WEBVIEW2_CALL_LOG": windows_path(self.call_log),
        }
        if faults:
            self.environment["QUILL_WEBVIEW2_FAULTS"] = faults
        if browser_port is not None:
            self.environment["QUILL_WEBVIEW2_BROWSER"] = str(browser_port)
        self.process = None
        self.helpers = []

    def start(self):
        self.process = subprocess.Popen([self.wine_run, str(self.state), str(self.folder / "quillmere.exe")],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=self.environment)

    def start_helper(self, *command):
        """Another Windows program in the same Wine session (e.g. one to hold the keyboard)."""
        helper = subprocess.Popen([self.wine_run, str(self.state), *command], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(helper)
        return helper

    def stop_helpers(self):
        for helper in self.helpers:
            if helper.poll() is None:
                helper.kill()
                helper.wait()

    def calls(self):
        return self.call_log.read_text(encoding="utf-8", errors="replace").splitlines()

    def rules(self):
        return self.rule_log.read_text(encoding="utf-8", errors="replace").splitlines()

    def wait_for_call(self, wanted, seconds=60, after=0):
        """The index of the first call-log line from `after` on that contains `wanted`; None when
        none comes in time or the program ends."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            lines = self.calls()
            for index in range(after, len(lines)):
                if wanted in lines[index]:
                    return index
            if self.process.poll() is not None:
                return None
            time.sleep(0.1)
        return None

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": self.display},
                              capture_output=True, text=True)

    def find_window(self, name, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", name).stdout.split()
            if found:
                return found[-1]
            time.sleep(0.2)
        return None

    def geometry(self, window):
        """The X window's position and size."""
        lines = dict(line.strip().split(": ", 1) for line in
                     self.xdotool("getwindowgeometry", window).stdout.splitlines()[1:])
        x, y = (int(value) for value in lines["Position"].split(" ")[0].split(","))
        width, height = (int(value) for value in lines["Geometry"].split("x"))
        return x, y, width, height

    def quit_from_tray(self):
        """Chooses the tray menu's last entry (終了) with the pointer, as a user would: Wine shows
        notification icons in a tray window of its own, the program's first. Answers the exit status,
        None when the program goes on."""
        tray = self.find_window("^Wine System Tray$", 10)
        if tray is None:
            return None
        x, y, _, _ = self.geometry(tray)
        shown = set(self.xdotool("search", "--onlyvisible", "--name", "").stdout.split())
        self.xdotool("mousemove", str(x + 10), str(y + 10), "click", "3")
        menu = None
        deadline = time.monotonic() + 10
        while menu is None and time.monotonic() < deadline:
            time.sleep(0.2)
            new = set(self.xdotool("search", "--onlyvisible", "--name", "").stdout.split()) - shown
            menu = next(iter(new), None)
        if menu is None:
            return None
        x, y, width, height = self.geometry(menu)
        self.xdotool("mousemove", str(x + width // 2), str(y + height - 8), "click", "1")
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        """Ends the program and its helpers; the web view data folder the run made in the prefix's
        profile goes too, as other tests look for its absence."""
        for process in [self.process, *self.helpers]:
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        for made in (self.state / "prefix" / "drive_c" / "users").glob("*/AppData/Local/Quillmere"):
            shutil.rmtree(made, ignore_errors=True)
        if self.process is None:
            return ""
        return self.process.stderr.read().decode("utf-8", errors="replace")
