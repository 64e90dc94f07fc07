#!/usr/bin/env python3
"""quillmere.exe from its package, under Wine, in a fresh folder.

Wine has no WebView2 runtime, so every start here meets the missing runtime. Checked:
- the first start creates the catalogue and the icons folder beside the program, tells the user on
  standard error and in a message box (found on the X display, then answered with Enter as a user
  would), writes the settings file and exits with status 1;
- while the first start holds the single-instance mark (its message box is open), a second start
  exits 0 at once and changes nothing;
- once the first has ended, the mark is free: a third start is not turned away but meets the
  missing runtime again; no WebView2 data folder is left in the user's profile;
- a data folder whose catalogue cannot be opened (a folder stands where the file belongs) is told
  in a message box too, before anything of the web view is tried, and the start ends with status 1;
- the packed program is stripped whole (no symbol table, no debugging sections), and the manifest
  it carries, read out of its resources as Windows reads it, declares it aware of long paths.

Usage: run_program_test.py --zip ZIP --wine-state DIR --wine-run SCRIPT
"""

import argparse
import glob
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zipfile

RUNTIME_MISSING = "WebView2 ランタイムがインストールされていないため、Quillmere を起動できません。"
BOX_TITLE = "Quillmere"


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


class Wine:
    def __init__(self, state, run_script):
        self.state = pathlib.Path(state)
        self.run_script = run_script
        display = self.state / "display"
        if not display.exists():
            fail("no X display for Wine (wine-server.sh start did not run, or Xvfb is missing)")
        self.display = display.read_text().strip()

    def start(self, program):
        return subprocess.Popen([self.run_script, str(self.state), str(program)], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": self.display},
                              capture_output=True, text=True)

    def wait_for_box(self, process, seconds=90):
        """The message box's X window, once it is shown; fails when the program ends first."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", f"^{BOX_TITLE}$")
            windows = found.stdout.split()
            if windows:
                return windows[-1]
            if process.poll() is not None:
                out, err = process.communicate()
                fail(f"the program ended ({process.returncode}) without a message box: {err.decode(errors='replace')}")
            time.sleep(0.5)
        process.kill()
        fail("no message box appeared")

    def answer_box(self, window):
        # The box takes the keyboard focus it is given and closes on Enter, as for a user.
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--window", window, "Return")
        self.xdotool("key", "Return")


class PortableExecutable:
    """The parts of a PE image the checks below read: its sections, its symbol table's size and its
    resources."""

    RESOURCE_DIRECTORY = 2
    MANIFEST_TYPE = 24

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            fail("the packed program is not a PE image")
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            fail("the packed program has no PE header")
        (_, sections, _, self.symbol_table, self.symbols, optional_size, _) = struct.unpack_from(
            "<HHIIIHH", data, header + 4)
        optional = header + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.resources_rva = struct.unpack_from("<I", data, directories + 8 * self.RESOURCE_DIRECTORY)[0]
        strings = self.symbol_table + 18 * self.symbols
        self.sections = []
        for index in range(sections):
            entry = optional + optional_size + 40 * index
            name = data[entry:entry + 8].rstrip(b"\0").decode("ascii", errors="replace")
            if name.startswith("/") and self.symbol_table:
                start = strings + int(name[1:])
                name = data[start:data.index(b"\0", start)].decode("ascii", errors="replace")
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((name, rva, max(size, raw_size), raw))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        fail(f"address {rva:#x} lies in no section")

    def resource(self, kind):
        """The first resource of this type (any name, any language), as bytes; None without one."""
        if not self.resources_rva:
            return None
        base = self.offset(self.resources_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for index in range(named + numbered):
                yield struct.unpack_from("<II", self.data, directory + 16 + 8 * index)

        for name, target in entries(base):
            if name != kind or not target & 0x80000000:
                continue
            level = base + (target & 0x7FFFFFFF)
            while True:
                _, target = next(entries(level), (None, None))
                if target is None:
                    return None
                if not target & 0x80000000:
                    break
                level = base + (target & 0x7FFFFFFF)
            rva, size = struct.unpack_from("<II", self.data, base + target)
            start = self.offset(rva)
            return self.data[start:start + size]
        return None


def check_packed_program(program):
    image = PortableExecutable(program.read_bytes())
    if image.symbol_table or image.symbols:
        fail(f"the packed program keeps a symbol table of {image.symbols} entries")
    debugging = [name for name, *_ in image.sections if name.startswith(".debug")]
    if debugging:
        fail(f"the packed program keeps debugging sections: {debugging}")
    manifest = image.resource(PortableExecutable.MANIFEST_TYPE)
    if manifest is None:
        fail("the packed program carries no manifest")
    settings = "{urn:schemas-microsoft-com:asm.v3}"
    aware = ElementTree.fromstring(manifest).findall(
        f"{settings}application/{settings}windowsSettings/"
        "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}longPathAware")
    if [element.text for element in aware] != ["true"]:
        fail(f"the manifest does not declare long paths: {manifest.decode(errors='replace')}")
    print("package: the program is stripped and its manifest declares long paths", flush=True)


def finish(process, seconds=60):
    try:
        out, err = process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end after its message box was answered")
    return process.returncode, err.decode("utf-8", errors="replace")


def snapshot(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--wine-state", required=True)
    parser.add_argument("--wine-run", required=True)
    options = parser.parse_args()
    wine = Wine(options.wine_state, options.wine_run)

    profiles = pathlib.Path(options.wine_state) / "prefix" / "drive_c" / "users"
    for leftover in glob.glob(str(profiles / "*" / "AppData" / "Local" / "Quillmere")):
        fail(f"a WebView2 data folder is there before the test: {leftover}")

    with tempfile.TemporaryDirectory(prefix="quillmere-exe-") as scratch:
        with zipfile.ZipFile(options.zip) as package:
            package.extractall(scratch)
        folder = pathlib.Path(scratch) / pathlib.Path(options.zip).stem
        program = folder / "quillmere.exe"
        packaged = snapshot(folder)
        for name in ("quillmere.exe", "e_sqlite3.dll", "WebView2Loader.dll", "licenses/SQLite.txt",
                     "licenses/WebView2-LICENSE.txt", "licenses/WebView2-NOTICE.txt",
                     "licenses/IPA-dictionary.txt", "licenses/Unicode.txt"):
            if name not in packaged:
                fail(f"the package lacks {name}: {packaged}")
        check_packed_program(program)

        first = wine.start(program)
        box = wine.wait_for_box(first)
        for name in ("launcher.db", "icons"):
            if not (folder / name).exists():
                first.kill()
                fail(f"{name} was not created beside the program: {snapshot(folder)}")
        print("first start: catalogue and icons beside the program; message box shown", flush=True)

        before = snapshot(folder)
        started = time.monotonic()
        second = wine.start(program)
        try:
            second.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            second.kill()
            first.kill()
            fail("a second start did not end while the first runs")
        took = time.monotonic() - started
        if second.returncode != 0:
            first.kill()
            fail(f"a second start exited {second.returncode}, expected 0")
        if snapshot(folder) != before:
            first.kill()
            fail("a second start changed the program's folder")
        print(f"second start: exit 0 after {took:.1f} s", flush=True)

        wine.answer_box(box)
        status, err = finish(first)
        if status == 0:
            fail("the start without a WebView2 runtime exited 0")
        if RUNTIME_MISSING not in err:
            fail(f"standard error lacks the runtime line: {err!r}")
        print(f"first start: exit {status}, standard error: {err.strip().splitlines()[-1]}", flush=True)
        # The settings file is written once the user has been told, as start-up ends.
        if not (folder / "settings.json").is_file():
            fail(f"settings.json was not created beside the program: {snapshot(folder)}")
        print("first start: settings beside the program", flush=True)

        third = wine.start(program)
        box = wine.wait_for_box(third)
        wine.answer_box(box)
        status, err = finish(third)
        if status == 0 or RUNTIME_MISSING not in err:
            fail(f"a start after the first ended: exit {status}, standard error {err!r}")
        print(f"third start (the mark was free): exit {status}", flush=True)

        # The catalogue cannot be opened: the user is told, not left with a program that is gone.
        (folder / "launcher.db").unlink()
        (folder / "launcher.db").mkdir()
        broken = wine.start(program)
        box = wine.wait_for_box(broken)
        wine.answer_box(box)
        status, err = finish(broken)
        if status != 1 or "Failed to initialize database" not in err or RUNTIME_MISSING in err:
            fail(f"a start whose catalogue cannot be opened: exit {status}, standard error {err!r}")
        print("a catalogue that cannot be opened: message box, exit 1", flush=True)

    leftovers = glob.glob(str(profiles / "*" / "AppData" / "Local" / "Quillmere"))
    if leftovers:
        fail(f"a start without a runtime left a WebView2 data folder: {leftovers}")
    print("1 passed, 0 failed", flush=True)


if __name__ == "__main__":
    main()
