#!/usr/bin/env python3
"""quillmere.exe meets the failures a WebView2 runtime reports, through the stand-in runtime's
faults (QUILL_WEBVIEW2_FAULTS), one fresh program each:
- the environment or the web view fails to be made a time or two: the program makes it again and
  the launcher's page loads;
- the browser process ends after the page has loaded: the program makes the environment and web
  view anew and the page loads again;
- the page's renderer ends after the page has loaded: the program loads it again, with the
  backdrop's transparency script applied to the new document;
- the web view fails every time: after a few tries the user is told in a message box and the
  program ends with status 1 instead of staying as an empty window.
The stand-in's rule log stays empty throughout.

Usage: standin_recovery_test.py --zip ZIP --standin DLL --wine-state DIR --wine-run SCRIPT
"""

import argparse
import sys
import tempfile

from standin_runtime import TRANSPARENT, StandinProgram, check, failures


def run(options, faults, scenario):
    with tempfile.TemporaryDirectory(prefix="quillmere-recovery-") as scratch:
        program = StandinProgram(options.zip, options.standin, options.wine_state, options.wine_run, scratch,
                                 faults=faults)
        program.start()
        before = len(failures)
        try:
            scenario(program)
        finally:
            errors = program.stop()
            rules = program.rules()
            check(not rules, f"{faults}: the stand-in's rule log is empty: " + "; ".join(rules))
            if len(failures) > before:
                print("call log:\n  " + "\n  ".join(program.calls()), flush=True)
                print("program's standard error:\n" + errors, flush=True)


def loads_after_retries(what):
    def scenario(program):
        check(program.wait_for_call(f"{what}: failed as asked", 30) is not None, f"the {what} failed as asked")
        check(program.wait_for_call("navigation 1 of view 1: loaded app://quillmere/", 30) is not None,
              f"the page loads after the {what} is made again")
    return scenario


def recovers_from_browser_exit(program):
    check(program.wait_for_call("navigation 1 of view 1: loaded app://quillmere/", 30) is not None,
          "the page loads")
    check(program.wait_for_call("process failed: 0 in view 1", 15) is not None, "the browser process ends")
    check(program.wait_for_call("navigation 1 of view 2: loaded app://quillmere/", 30) is not None,
          "a new web view loads the page again")


def reloads_after_renderer_exit(program):
    check(program.wait_for_call("navigation 1 of view 1: loaded app://quillmere/", 30) is not None,
          "the page loads")
    check(program.wait_for_call("process failed: 1 in view 1", 15) is not None, "the renderer ends")
    again = program.wait_for_call("navigation 2 of view 1: loaded app://quillmere/", 30)
    if check(again is not None, "the page is loaded again in the same web view"):
        check(program.wait_for_call("script in view 1: " + TRANSPARENT, 15, again) is not None,
              "the transparency script reaches the page loaded again")


def gives_up_with_a_message(program):
    box = program.find_window("^Quillmere$", 60)
    if not check(box is not None, "after repeated failures a message box tells the user"):
        return
    check(len([line for line in program.calls() if "controller: failed as asked" in line]) >= 2,
          "the web view was tried again before giving up")
    program.xdotool("windowfocus", "--sync", box)
    program.xdotool("key", "--window", box, "Return")
    program.xdotool("key", "Return")
    try:
        status = program.process.wait(timeout=30)
    except Exception:  # noqa: BLE001 - any way of not ending is the failure checked here
        status = None
    check(status == 1, f"the program then ends with status 1 (got {status})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--wine-state", required=True)
    parser.add_argument("--wine-run", required=True)
    options = parser.parse_args()
    run(options, "environment-failure=1", loads_after_retries("environment"))
    run(options, "controller-failure=2", loads_after_retries("controller"))
    run(options, "browser-exit-after-load", recovers_from_browser_exit)
    run(options, "renderer-exit-after-load", reloads_after_renderer_exit)
    run(options, "controller-failure=100", gives_up_with_a_message)
    if failures:
        sys.exit(1)
    print("1 passed, 0 failed", flush=True)


if __name__ == "__main__":
    main()
