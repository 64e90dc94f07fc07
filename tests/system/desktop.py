"""Helpers for the system tests: a copy of the program in a fresh data folder, and the X desktop."""

import json
import os
import shutil
import stat
import subprocess
import tempfile
import time

PROGRAM = os.environ["QUILL_PROGRAM"]
CLI = os.environ["QUILL_CLI"]
SCREENSHOTS = os.environ["QUILL_SCREENSHOT_DIR"]


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, check=False, timeout=30)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed: {result.stderr}")
    return result


def wait_for(predicate, timeout=10.0, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def process_tree(pid):
    """The program and every process it started (the web view's helpers)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8") as file:
                    parent = int(file.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        pending.extend(children.get(current, []))
    return tree


def double_tap(key="Control_L"):
    for _ in range(2):
        run("xdotool", "keydown", key)
        time.sleep(0.05)
        run("xdotool", "keyup", key)
        time.sleep(0.1)


def active_window():
    result = run("xdotool", "getactivewindow", check=False)
    return result.stdout.strip() or None


def geometry(window):
    values = {}
    for line in run("xdotool", "getwindowgeometry", "--shell", window).stdout.splitlines():
        name, _, value = line.partition("=")
        values[name] = int(value)
    return values


class XDisplay:
    """A connection of our own to the X server through Xlib and its XTest extension, for what
    xdotool cannot do: hold a grab, press physical keys, or act many times on one connection."""

    def __init__(self):
        import ctypes
        xlib = ctypes.CDLL("libX11.so.6")
        xtest = ctypes.CDLL("libXtst.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XStringToKeysym.restype = ctypes.c_ulong
        xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                                  ctypes.c_int, ctypes.c_int, ctypes.c_int]
        xlib.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_ulong]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xlib = xlib
        self.xtest = xtest
        self.display = xlib.XOpenDisplay(None)
        if not self.display:
            raise AssertionError("cannot open the display")
        self.root = xlib.XDefaultRootWindow(self.display)

    def keycode(self, keysym_name):
        """The key code of a key symbol on the layout in force (0 when the layout lacks it)."""
        return self.xlib.XKeysymToKeycode(self.display, self.xlib.XStringToKeysym(keysym_name.encode()))

    def fake_key(self, keycode, press):
        self.xtest.XTestFakeKeyEvent(self.display, keycode, 1 if press else 0, 0)

    def flush(self):
        self.xlib.XFlush(self.display)

    def sync(self):
        self.xlib.XSync(self.display, 0)

    def close(self):
        self.xlib.XCloseDisplay(self.display)


class ForeignKeyGrab:
    """Another X client holding a key combination on the root window, through Xlib itself."""

    def __init__(self, keysym_name, modifiers):
        self.x = XDisplay()
        self.x.xlib.XGrabKey(self.x.display, self.x.keycode(keysym_name), modifiers, self.x.root, 1, 1, 1)
        self.x.sync()

    def close(self):
        self.x.close()


class ForeignKeyboardGrab:
    """Another X client holding the whole keyboard, the way an open menu or a VM viewer does."""

    def __init__(self):
        self.x = XDisplay()
        grab_success = 0
        status = self.x.xlib.XGrabKeyboard(self.x.display, self.x.root, 0, 1, 1, 0)
        self.x.sync()
        if status != grab_success:
            raise AssertionError(f"XGrabKeyboard answered {status}")

    def close(self):
        self.x.close()


def screenshot(name):
    path = os.path.join(SCREENSHOTS, name + ".png")
    run("import", "-window", "root", path)
    return path


def write_marker_program(program, marker):
    """A program that leaves `marker` behind when it runs, so a test sees that a launch happened."""
    with open(program, "w", encoding="utf-8") as file:
        file.write(f"#!/bin/sh\ntouch '{marker}'\n")
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)


class Launcher:
    """The program copied into its own data folder (the folder that holds it), started there."""

    def __init__(self, settings=None, folder=None):
        self.folder = folder or tempfile.mkdtemp(prefix="quill-system-")
        self.program = os.path.join(self.folder, "quillmere")
        shutil.copy2(PROGRAM, self.program)
        merged = {"debug_log": True}
        merged.update(settings or {})
        with open(os.path.join(self.folder, "settings.json"), "w", encoding="utf-8") as file:
            json.dump(merged, file)
        self.process = None

    def cli(self, command, arguments):
        return run(CLI, "--data-dir", self.folder, command, json.dumps(arguments), check=False)

    def start(self, env=None, arguments=()):
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        with open(self.stderr_path, "w", encoding="utf-8") as stderr:
            self.process = subprocess.Popen([self.program, *arguments], stdout=subprocess.DEVNULL, stderr=stderr,
                                            env=env)
        if not wait_for(lambda: "page: main loaded" in self.log(), timeout=20):
            raise AssertionError("the page did not load:\n" + self.log())
        return self

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8") as file:
            return file.read()

    def log(self):
        try:
            with open(os.path.join(self.folder, "debug.log"), encoding="utf-8") as file:
                return file.read()
        except FileNotFoundError:
            return ""

    def window(self):
        """The launcher window when it is mapped, else None."""
        # --all: without it xdotool takes a window that meets any one of the conditions.
        result = run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                     "--name", "^Quillmere$", check=False)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
