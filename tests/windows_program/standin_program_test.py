#!/usr/bin/env python3
"""quillmere.exe from its package with the stand-in WebView2 runtime, under Wine on an X display of
its own. Without a browser the stand-in loads the page's document through the program's own request
handler. Checked, in one run of the program:
- start-up: the launcher's web view is made in its window, transparent, and its document loads
  from app://quillmere/ through the program's handler;
- the backdrop's transparency script reaches the page once it has loaded;
- a double tap of Control (typed into another Wine window, as a user would from another program)
  shows the launcher, the keyboard then lands in the web view, and typed keys reach it;
- the window's moves are reported to the web view (NotifyParentWindowPositionChanged);
- the tray menu's 終了 ends the program with status 0, the runtime unloaded with no COM object of
  it still alive;
- the stand-in's rule log stays empty: no documented rule of the runtime was broken.

Usage: standin_program_test.py --zip ZIP --standin DLL --wine-state DIR --wine-run SCRIPT
"""

import argparse
import sys
import tempfile
import time

from standin_runtime import TRANSPARENT, StandinProgram, check, failures


def double_tap(program):
    for _ in range(2):
        program.xdotool("keydown", "Control_L")
        time.sleep(0.08)
        program.xdotool("keyup", "Control_L")
        time.sleep(0.12)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--wine-state", required=True)
    parser.add_argument("--wine-run", required=True)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="quillmere-standin-") as scratch:
        program = StandinProgram(options.zip, options.standin, options.wine_state, options.wine_run, scratch)
        program.start()
        try:
            loaded = program.wait_for_call("navigation 1 of view 1: loaded app://quillmere/")
            if not check(loaded is not None, "the launcher's page loads through the program's handler"):
                return
            check(program.wait_for_call("background of view 1: alpha 0", 1) is not None,
                  "the launcher's web view is transparent")
            check(program.wait_for_call("script in view 1: " + TRANSPARENT, 15, loaded) is not None,
                  "the transparency script reaches the loaded page")

            # Another Wine program holds the keyboard, as any program would when the user taps.
            program.start_helper("notepad")
            other = program.find_window("Notepad")
            if not check(other is not None, "a second Wine window to type into"):
                return
            program.xdotool("windowfocus", "--sync", other)
            time.sleep(0.5)
            before = len(program.calls())
            double_tap(program)
            shown = program.find_window("^Quillmere$", 15)
            if not check(shown is not None, "a double tap of Control shows the launcher"):
                return
            time.sleep(1.0)
            # Wine shows the launcher (a pop-up tool window) unmanaged by X, so the X server's
            # keyboard is handed to it here as a window manager would; inside the program, Windows'
            # own focus decides which window gets the keys.
            program.xdotool("windowfocus", "--sync", shown)
            time.sleep(0.3)
            program.xdotool("type", "--delay", "80", "abc")
            typed = [line for line in program.calls()[before:] if line.startswith("typed in view 1: ")]
            deadline = time.monotonic() + 5
            while len(typed) < 3 and time.monotonic() < deadline:
                time.sleep(0.2)
                typed = [line for line in program.calls()[before:] if line.startswith("typed in view 1: ")]
            check("".join(line[-1] for line in typed) == "abc",
                  f"keys typed after the double tap reach the web view (got {typed})")
            check(program.wait_for_call("parent moved: view 1", 5, before) is not None,
                  "the web view is told that its window moved")
            # The other program's window would cover Wine's tray window.
            program.stop_helpers()
            check(program.quit_from_tray() == 0, "the tray menu's 終了 ends the program with status 0")
            check(program.wait_for_call("unloaded: live objects counted", 1) is not None,
                  "the runtime is unloaded as the program ends")
        finally:
            errors = program.stop()
            rules = program.rules()
            check(not rules, "the stand-in's rule log is empty: " + "; ".join(rules))
            if failures:
                print("call log:\n  " + "\n  ".join(program.calls()), flush=True)
                print("program's standard error:\n" + errors, flush=True)
    if failures:
        sys.exit(1)
    print("1 passed, 0 failed", flush=True)


if __name__ == "__main__":
    main()
