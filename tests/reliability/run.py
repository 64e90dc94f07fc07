#!/usr/bin/env python3
"""The reliability suite: the program's own tools under kill -9, concurrency and hostile input.

Drives the real quillmere-cli (and the test bridge) against real data folders:
  - kill -9 rounds over settings saves, full and partial rescans, folder adds and bulk edits, each
    followed by an integrity check, an old-or-new check of what was being written, a check that
    what the user made of items (launches, tags, names, pins) outlives full rescans, and a check that
    the next start removes every temporary file a kill left (settings and icons);
  - kill -9 rounds over the desktop program's own start (on the X display run.sh gives it) while it
    stores registered items;
  - concurrent CLI writers and readers on one data folder, where no call may fail;
  - a table of damaged settings and catalogue files, each answered with a clear error or a kept copy,
    and other programs' databases shaped like ours, left byte for byte;
  - hostile file names, scanned and launched without a shell;
  - deeply nested JSON through every way in;
  - slow connections against the test bridge.

usage: run.py --build-dir DIR [--rounds N]   (N kill -9 rounds in all, 1100 by default; prints one line per
check, the rounds, kills and kills after writing began, then "N passed, N failed")
Bounded in time: every process has a time-out, every loop a count or a deadline.
"""

import argparse
import fcntl
import json
import os
import random
import shutil
import socket
import sqlite3
import stat
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

CALL_TIMEOUT = 30  # seconds; a call that takes longer has hung
ALL_APPS = {"limit": 100_000}  # get_apps answers at most this many items


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.rounds = 0
        self.kills = 0
        self.kills_inside_writes = 0
        self.calls = 0
        self.passed = 0
        self.failures = []

    def count_call(self):
        with self.lock:
            self.calls += 1

    def count_round(self):
        with self.lock:
            self.rounds += 1

    def count_kill(self, inside_write):
        with self.lock:
            self.kills += 1
            self.kills_inside_writes += 1 if inside_write else 0

    def check(self, ok, what):
        with self.lock:
            if ok:
                self.passed += 1
            else:
                self.failures.append(what)
                print(f"  FAILED: {what}", flush=True)
        return ok


TALLY = Tally()
CLI = None
BRIDGE = None
PROGRAM = None


def cli_args(data_dir, command, args):
    text = args if isinstance(args, str) else json.dumps(args)
    return [CLI, "--data-dir", str(data_dir), command, text]


def cli(data_dir, command, args=None, timeout=CALL_TIMEOUT, env=None):
    """Runs one command; answers (exit code, standard output, standard error). A hang counts as -999."""
    TALLY.count_call()
    try:
        done = subprocess.run(cli_args(data_dir, command, args if args is not None else {}), capture_output=True,
                              timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return -999, b"", b"timed out"
    return done.returncode, done.stdout, done.stderr


def cli_json(data_dir, command, args=None):
    code, out, err = cli(data_dir, command, args)
    if code != 0:
        raise RuntimeError(f"{command} failed ({code}): {err.decode(errors='replace')}")
    return json.loads(out)


def start_killable(data_dir, command, args):
    TALLY.count_call()
    process = subprocess.Popen(cli_args(data_dir, command, args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    process.started = time.monotonic()
    return process


def kill_after(process, seconds):
    """Kills the process after `seconds` unless it ended before; answers whether it was killed."""
    try:
        process.wait(timeout=max(0.0, seconds))
        return False
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=CALL_TIMEOUT)
        return True


class CallTime:
    """How long a call takes, for placing kills inside it. Learnt again from every call that ended before
    its kill came: on a shared machine a call's time follows the machine's load."""

    def __init__(self, seconds):
        self.seconds = seconds

    def kill_within(self, process, data_dir, low=0.1, high=1.05):
        """Kills the process at a random point between `low` and `high` of the call's time from its start;
        counts the kill (when `data_dir` is given), or learns the time of a call that ended before."""
        killed = kill_after(process, random.uniform(low, high) * self.seconds - (time.monotonic() - process.started))
        if killed and data_dir is not None:
            count_kill(True, data_dir)
        else:
            self.seconds = time.monotonic() - process.started
        return killed


def log_bytes(data_dir):
    """The size of the catalogue's write-ahead log. Every clean close of the last connection removes the
    log, so right after a kill a log with bytes in it means the killed process had begun writing."""
    try:
        return (data_dir / "launcher.db-wal").stat().st_size
    except FileNotFoundError:
        return 0


def count_kill(killed, data_dir):
    """Counts one kill (when the process was still running) and whether it came after writing began."""
    if killed:
        TALLY.count_kill(log_bytes(data_dir) > 0)


def kill_when_writing(process, data_dir, limit):
    """Kills the process as soon as its own temporary settings file exists (or when it ends or `limit`
    passes). Its own: named with its process id, where one an earlier kill left is not."""
    deadline = time.monotonic() + limit
    own = f".settings.json.{process.pid}."
    while process.poll() is None and time.monotonic() < deadline:
        if any(name.startswith(own) for name in os.listdir(data_dir)):
            time.sleep(random.uniform(0, 0.001))
            break
        time.sleep(0.0002)  # leaves the killed process the core it needs on a small machine
    return kill_after(process, 0)


def timed_call(data_dir, command, args):
    started = time.monotonic()
    cli_json(data_dir, command, args)
    return time.monotonic() - started


def make_programs(folder, count, prefix="tool"):
    folder.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        path = folder / f"{prefix}-{i:05d}"
        path.write_text("#!/bin/sh\nexit 0\n")
        path.chmod(0o755)


def folder_item_ids(data_dir, folder_id):
    db = sqlite3.connect(data_dir / "launcher.db")
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        ids = {row[0] for row in db.execute("SELECT id FROM apps WHERE folder_id = ?", (folder_id,))}
        excluded = db.execute("SELECT COUNT(*) FROM apps WHERE is_excluded = 1").fetchone()[0]
    finally:
        db.close()
    return integrity, ids, excluded


def settings_record(theme, registered):
    return {"hotkey": "Control", "autostart": False, "theme": theme, "max_results": 8,
            "file_extensions": "txt,md", "registered_items": registered, "pinned_items": ["a", "", theme],
            "sections": [{"id": "recent", "visible": True}, {"id": "frequent", "visible": True},
                         {"id": "pinned", "visible": theme == "dark"}],
            "pinned_columns": 9, "pinned_rows": 2, "excluded_patterns": ["*uninstall*"], "debug_log": False}


def temporary_settings_files(data_dir):
    return [p for p in data_dir.iterdir() if p.name.startswith(".settings.json.") and p.name.endswith(".tmp")]


def temporary_files(data_dir):
    """Every temporary file the program writes: beside the settings and in the icons folder."""
    found = []
    for folder in (data_dir, data_dir / "icons"):
        if folder.is_dir():
            found += [p for p in folder.iterdir() if p.name.startswith(".") and p.name.endswith(".tmp")]
    return found


def user_data(data_dir, folder_id):
    """What the user made of the folder's items, by path: id, launches, tags, name if renamed."""
    db = sqlite3.connect(data_dir / "launcher.db")
    try:
        rows = db.execute("SELECT exe_path, id, launch_count, last_launched, tags, is_renamed, name FROM apps "
                          "WHERE folder_id = ?", (folder_id,)).fetchall()
    finally:
        db.close()
    return {row[0]: (row[1], row[2], row[3], row[4], row[6] if row[5] else None) for row in rows}


# --- kill -9 rounds ---------------------------------------------------------------------------------

def kill_rounds_over_saves(root, rounds):
    data = root / "saves"
    data.mkdir()
    # A large file (a thousand registered items) so that a kill lands inside the write often, yet a
    # round stays cheap: there are hundreds of them.
    registered = [f"/opt/program-{i:05d}/bin/tool" for i in range(1200)]
    records = [settings_record("dark", registered), settings_record("light", registered[::-1])]
    duration = timed_call(data, "update_settings", {"settings": records[0]})
    save_time = CallTime(duration)
    (data / "settings.json").chmod(0o600)
    opened_up = []
    interrupted_writes = 0
    kills = 0
    for round_number in range(rounds):
        TALLY.count_round()
        process = start_killable(data, "update_settings", {"settings": records[(round_number + 1) % 2]})
        if round_number % 2 == 0:
            # Most of a call is starting the process: half the kills wait for the write to begin.
            killed = kill_when_writing(process, data, duration * 3)
        else:
            killed = save_time.kill_within(process, None, 0.4, 1.0)
        text = (data / "settings.json").read_bytes()
        try:
            content = json.loads(text)
        except ValueError:
            content = None
        if not TALLY.check(content in records, f"save round {round_number}: settings.json is neither old nor new"):
            return
        # The next start removes what this kill left, so leftovers are looked at round by round.
        # A start killed before its clean-up leaves earlier rounds' files: only this process's count.
        leftovers = [p for p in temporary_settings_files(data) if p.name.startswith(f".settings.json.{process.pid}.")]
        interrupted_writes += 1 if leftovers else 0
        if killed:
            kills += 1
            TALLY.count_kill(bool(leftovers))
        opened_up += [p.name for p in leftovers if stat.S_IMODE(p.stat().st_mode) != 0o600]
    TALLY.check(not opened_up, f"saves: temporary files readable by others: {opened_up[:3]}")
    TALLY.check(stat.S_IMODE((data / "settings.json").stat().st_mode) == 0o600, "saves: settings.json lost its mode")
    cli_json(data, "get_folders")  # any start removes what killed saves left behind
    TALLY.check(not temporary_settings_files(data), "saves: temporary files were not removed at start")
    print(f"  saves: {rounds} rounds, {kills} killed, {interrupted_writes} inside the write (their temporary files removed by the "
          f"next start)", flush=True)


def kill_rounds_over_scans_and_edits(root, rounds, programs):
    data = root / "scans"
    data.mkdir()
    folder = root / "scan-folder"
    make_programs(folder, programs)
    started = time.monotonic()
    folder_id = cli_json(data, "add_folder", {"path": str(folder)})["folder"]["id"]
    scan_time = time.monotonic() - started
    _, ids, _ = folder_item_ids(data, folder_id)
    TALLY.check(len(ids) == programs, f"scan stored {len(ids)} of {programs} programs")

    # What the user made of some items (launches, tags, names, pins) must outlive every full rescan.
    by_path = user_data(data, folder_id)
    marked = sorted(by_path)[:: max(1, programs // 20)]
    db = sqlite3.connect(data / "launcher.db")
    for number, path in enumerate(marked):
        db.execute("UPDATE apps SET launch_count = ?, last_launched = ?, tags = ? WHERE exe_path = ?",
                   (number + 1, 1_700_000_000 + number, json.dumps([f"tag{number}"]), path))
    db.commit()
    db.close()
    for path in marked[:5]:
        cli_json(data, "rename_app", {"appId": by_path[path][0], "newName": f"名前 {path[-5:]}"})
    pins = [by_path[path][0] for path in marked[:10]]
    cli_json(data, "update_settings", {"settings": dict(settings_record("dark", []), pinned_items=pins)})
    made = {path: value for path, value in user_data(data, folder_id).items() if path in marked}
    # Kills fall around the end of a full rescan: some before its commit, some after. A rescan that finds
    # the folder changed does more (a new item's icon, the icons of gone items) and has its own time.
    same_folder_time = CallTime(
        timed_call(data, "rescan_folder", {"folderId": folder_id, "mode": "add_all_except_excluded"}))
    changed_folder_time = CallTime(same_folder_time.seconds * 3)

    outcomes = {"old": 0, "new": 0}
    program_files = sorted(folder.iterdir())
    for round_number in range(rounds):
        TALLY.count_round()
        # Every third round one program goes and another comes: the scan removes one item and adds one.
        before = user_data(data, folder_id)
        if round_number % 3 == 2:
            gone = program_files.pop(random.randrange(len(program_files) // 2, len(program_files)))
            gone.unlink()
            make_programs(folder, 1, prefix=f"new-{round_number}")
            program_files = sorted(folder.iterdir())
        expected = {str(p) for p in program_files}
        process = start_killable(data, "rescan_folder", {"folderId": folder_id, "mode": "add_all_except_excluded"})
        (changed_folder_time if round_number % 3 == 2 else same_folder_time).kill_within(process, data, 0.3, 1.2)
        integrity, after, _ = folder_item_ids(data, folder_id)
        now = user_data(data, folder_id)
        committed = set(now) == expected
        outcomes["new" if committed and set(before) != expected else "old"] += 1
        TALLY.check(integrity == "ok", f"full rescan round {round_number}: integrity {integrity}")
        whole = now == before or (committed and all(now[p] == before[p] for p in expected if p in before))
        if not TALLY.check(whole, f"full rescan round {round_number}: {len(now)} items, "
                                  f"{sum(1 for p in now if now[p] == before.get(p))} kept as they were"):
            return
        lost = [p for p in made if p in now and now[p] != made[p]]
        if not TALLY.check(not lost, f"full rescan round {round_number}: user data lost for {lost[:3]}"):
            return
        ids = after
    pinned = cli_json(data, "get_apps_by_ids", {"appIds": pins})
    TALLY.check(len(pinned) == sum(1 for path in marked[:10] if path in user_data(data, folder_id)),
                f"full rescans: {len(pinned)} of {len(pins)} pins still find their items")
    TALLY.check(cli(data, "get_folders")[0] == 0, "full rescans: the next start failed")
    leftovers = [p.name for p in temporary_files(data)]
    TALLY.check(not leftovers, f"full rescans: temporary files left after a start: {leftovers[:3]}")

    # The partial rounds start from a catalogue that matches the folder: a killed full rescan may have
    # left the items of programs that went, without those of the programs that came.
    cli_json(data, "rescan_folder", {"folderId": folder_id, "mode": "add_all_except_excluded"})
    _, ids, _ = folder_item_ids(data, folder_id)
    total = len(ids)
    restore_time = CallTime(scan_time)

    # Partial rescans: a tenth of the items went missing; a kill leaves either none or all restored.
    for round_number in range(rounds // 2):
        TALLY.count_round()
        db = sqlite3.connect(data / "launcher.db")
        gone = sorted(ids)[: programs // 10]
        db.executemany("DELETE FROM apps WHERE id = ?", [(i,) for i in gone])
        db.commit()
        db.close()
        kept = ids - set(gone)
        process = start_killable(data, "rescan_folder", {"folderId": folder_id, "mode": "add_new"})
        restore_time.kill_within(process, data)
        integrity, after, _ = folder_item_ids(data, folder_id)
        whole = integrity == "ok" and kept <= after and len(after) in (len(kept), total)
        if not TALLY.check(whole, f"add-new rescan round {round_number}: {integrity}, {len(after)} items"):
            return
        cli_json(data, "rescan_folder", {"folderId": folder_id, "mode": "add_new"})
        _, ids, _ = folder_item_ids(data, folder_id)

    # Bulk edits: one statement, so all or nothing.
    chosen = sorted(ids)[:2000]  # the argument list stays below the system's limit for one argument
    edit_time = CallTime(timed_call(data, "bulk_include_apps", {"appIds": chosen}))
    excluded_before = 0
    for round_number in range(rounds):
        TALLY.count_round()
        command = "bulk_exclude_apps" if round_number % 2 == 0 else "bulk_include_apps"
        process = start_killable(data, command, {"appIds": chosen})
        edit_time.kill_within(process, data)
        integrity, _, excluded = folder_item_ids(data, folder_id)
        expected_new = len(chosen) if command == "bulk_exclude_apps" else 0
        if not TALLY.check(integrity == "ok" and excluded in (excluded_before, expected_new),
                           f"bulk edit round {round_number}: {integrity}, {excluded} excluded"):
            return
        excluded_before = excluded
    print(f"  scans: {programs} programs, one scan {scan_time:.2f} s; {rounds} full rescans killed "
          f"({outcomes['old']} left the rows as they were, {outcomes['new']} had committed a changed folder), "
          f"{rounds // 2} partial rescans and {rounds} bulk edits killed", flush=True)


def kill_rounds_over_folder_adds(root, rounds, programs):
    """A folder and its first scan are one: a killed add_folder leaves no folder, or the folder with
    every program; adding the path again answers that folder with its items."""
    folder = root / "add-folder"
    make_programs(folder, programs)
    (root / "add-timing").mkdir()
    started = time.monotonic()
    cli_json(root / "add-timing", "add_folder", {"path": str(folder)})
    add_time = CallTime(time.monotonic() - started)
    outcomes = {"none": 0, "whole": 0}
    for round_number in range(rounds):
        TALLY.count_round()
        data = root / f"adds-{round_number}"
        data.mkdir()
        cli_json(data, "get_folders")  # the catalogue exists before the kill, as in use
        process = start_killable(data, "add_folder", {"path": str(folder)})
        add_time.kill_within(process, data, 0.2, 1.05)
        db = sqlite3.connect(data / "launcher.db")
        try:
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
            folders = db.execute("SELECT id, last_scanned FROM folders").fetchall()
            items = db.execute("SELECT COUNT(*) FROM apps").fetchone()[0]
        finally:
            db.close()
        none = not folders and items == 0
        whole = len(folders) == 1 and folders[0][1] is not None and items == programs
        outcomes["none" if none else "whole"] += 1
        if not TALLY.check(integrity == "ok" and (none or whole),
                           f"killed folder add {round_number}: {integrity}, folders {folders}, {items} items"):
            return
        again = cli_json(data, "add_folder", {"path": str(folder)})
        same = not folders or again["folder"]["id"] == folders[0][0]
        if not TALLY.check(same and again["app_count"] == programs,
                           f"folder added again after a kill {round_number}: {again['app_count']} items, "
                           f"id {'kept' if same else 'new'}"):
            return
        leftovers = [p.name for p in temporary_files(data)]
        if not TALLY.check(not leftovers, f"killed folder add {round_number}: temporaries left {leftovers[:3]}"):
            return
        shutil.rmtree(data, ignore_errors=True)
    print(f"  folder adds: {programs} programs, one add {add_time.seconds:.2f} s; {rounds} killed ({outcomes['none']} left "
          f"no folder, {outcomes['whole']} the whole folder)", flush=True)


# --- the desktop program under kill -9 --------------------------------------------------------------------

def registered_rows(data_dir, paths):
    db = sqlite3.connect(data_dir / "launcher.db")
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = db.execute("SELECT exe_path, icon_cache_path FROM apps").fetchall()
    finally:
        db.close()
    return integrity, [row for row in rows if row[0] in paths]


def forget_registered_rows(data_dir, paths):
    db = sqlite3.connect(data_dir / "launcher.db")
    try:
        db.executemany("DELETE FROM apps WHERE exe_path = ?", [(path,) for path in paths])
        db.commit()
    finally:
        db.close()


def wait_for_instance_lock_free(limit=10.0):
    """Waits until no process holds the program's single-instance lock. Children a killed program forked
    can hold it for a moment before they start their own program (which closes it); a start in that
    moment rightly takes the old program for running and ends at once."""
    lock_file = Path(os.environ.get("XDG_RUNTIME_DIR", "/nonexistent")) / "quillmere" / "instance.lock"
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        try:
            with open(lock_file, "rb") as handle:
                fcntl.flock(handle, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return True
        except FileNotFoundError:
            return True
        except BlockingIOError:
            time.sleep(0.01)
    return False


def kill_rounds_over_the_desktop_program(root, rounds, files):
    """The desktop program killed at a random moment of its start, while it stores the registered items
    its settings name (one row and one icon file each). A kill leaves every row whole with its icon,
    the settings file as it was and the user's other items untouched; the next start finishes the rest."""
    if not PROGRAM or not os.path.exists(PROGRAM):
        TALLY.check(False, "desktop: the program (quillmere) is not built")
        return
    if not os.environ.get("DISPLAY"):
        TALLY.check(False, "desktop: no X display (run through tests/reliability/run.sh)")
        return
    data = root / "desktop"
    data.mkdir()
    program = data / "quillmere"
    shutil.copy2(PROGRAM, program)
    scanned = root / "desktop-programs"
    make_programs(scanned, 30)
    folder_id = cli_json(data, "add_folder", {"path": str(scanned)})["folder"]["id"]
    db = sqlite3.connect(data / "launcher.db")
    db.execute("UPDATE apps SET launch_count = 3, last_launched = 1700000000, tags = '[\"mine\"]'")
    db.commit()
    db.close()
    made = user_data(data, folder_id)
    registered_folder = root / "desktop-files"
    registered_folder.mkdir()
    paths = set()
    for i in range(files):
        path = registered_folder / f"note-{i:04d}.txt"
        path.write_text("note\n")
        paths.add(str(path))
    settings = dict(settings_record("dark", []), registered_items=[{"path": p, "type": "file"} for p in sorted(paths)])
    (data / "settings.json").write_text(json.dumps(settings))

    def settings_whole():
        """The page may save the settings again once it has loaded (tidied pins): old or new, never torn."""
        try:
            saved = json.loads((data / "settings.json").read_bytes())
        except ValueError:
            return False
        return {item.get("path") for item in saved.get("registered_items", [])} == paths

    errors = root / "desktop-stderr.txt"

    def start():
        TALLY.count_call()
        with open(errors, "wb") as stderr:
            return subprocess.Popen([str(program)], stdout=subprocess.DEVNULL, stderr=stderr)

    def all_stored():
        return len(registered_rows(data, paths)[1]) == len(paths)

    # One whole start tells how long storing the items takes; the kills fall anywhere in that time.
    started = time.monotonic()
    process = start()
    deadline = started + 60
    while not all_stored() and time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.02)
    start_time = time.monotonic() - started
    kill_after(process, 0)
    if not TALLY.check(all_stored(), f"desktop: a whole start stored {len(registered_rows(data, paths)[1])} of "
                                     f"{len(paths)} registered items"):
        return

    ended_early = 0
    for round_number in range(rounds):
        TALLY.count_round()
        forget_registered_rows(data, paths)
        if not TALLY.check(wait_for_instance_lock_free(), f"desktop round {round_number}: the killed program's "
                                                          "single-instance lock is still held after 10 s"):
            return
        process = start()
        killed = kill_after(process, random.uniform(0, start_time * 1.1))
        if not killed:
            ended_early += 1
            print(f"  desktop round {round_number}: the program ended by itself with status {process.returncode}: "
                  f"{errors.read_text(errors='replace')[-600:]!r}", flush=True)
        count_kill(killed, data)
        integrity, rows = registered_rows(data, paths)
        icons_missing = [path for path, icon in rows if icon and not os.path.exists(icon)]
        whole = integrity == "ok" and not icons_missing and user_data(data, folder_id) == made and settings_whole()
        if not TALLY.check(whole, f"desktop round {round_number}: {integrity}, {len(rows)} rows, icons missing for "
                                  f"{icons_missing[:2]}, user data kept: {user_data(data, folder_id) == made}, "
                                  f"settings whole: {settings_whole()}"):
            return
    TALLY.check(not ended_early, f"desktop: {ended_early} starts ended before their kill")

    # The next whole start stores what the kills left out and removes their temporary files.
    wait_for_instance_lock_free()
    process = start()
    deadline = time.monotonic() + 60
    while not all_stored() and time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.05)
    TALLY.check(all_stored(), "desktop: the start after the kills did not store every registered item")
    leftovers = [p.name for p in temporary_files(data)]
    TALLY.check(not leftovers, f"desktop: temporary files left after a start: {leftovers[:3]}")
    TALLY.check(settings_whole(), "desktop: the settings file lost its registered items")
    process.terminate()
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    print(f"  desktop program: {rounds} starts killed at random within {start_time:.2f} s "
          f"({files} registered items to store)", flush=True)


# --- concurrency --------------------------------------------------------------------------------------

def concurrent_writers_and_readers(root, seconds, workers):
    data = root / "shared"
    data.mkdir()
    folder = root / "shared-folder"
    make_programs(folder, 200)
    folder_id = cli_json(data, "add_folder", {"path": str(folder)})["folder"]["id"]
    ids = sorted(folder_item_ids(data, folder_id)[1])
    deadline = time.monotonic() + seconds
    errors = []
    calls = [0]
    lock = threading.Lock()

    def one_call(rng):
        choice = rng.randrange(10)
        app = rng.choice(ids)
        if choice == 0:
            return "rename_app", {"appId": app, "newName": f"renamed {rng.random()}"}
        if choice == 1:
            return "set_tags", {"appId": app, "tags": ["x", str(rng.randrange(100))]}
        if choice == 2:
            return "bulk_exclude_apps" if rng.random() < 0.5 else "bulk_include_apps", {"appIds": ids[:50]}
        if choice == 3:
            return "update_settings", {"settings": settings_record(rng.choice(["dark", "light"]), [])}
        if choice == 4:
            return "rescan_folder", {"folderId": folder_id, "mode": "add_new"}
        command = rng.choice(["get_apps", "get_settings", "get_folders", "get_excluded_apps"])
        return command, ALL_APPS if command == "get_apps" else {}

    def worker(seed):
        rng = random.Random(seed)
        while time.monotonic() < deadline:
            command, args = one_call(rng)
            code, _, err = cli(data, command, args)
            with lock:
                calls[0] += 1
                if code != 0:
                    errors.append(f"{command}: {code} {err.decode(errors='replace').strip()}")

    threads = [threading.Thread(target=worker, args=(seed,)) for seed in range(workers)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    TALLY.count_round()
    TALLY.check(not errors, f"concurrency: {len(errors)} of {calls[0]} calls failed, first: {errors[:3]}")
    integrity = folder_item_ids(data, folder_id)[0]
    TALLY.check(integrity == "ok", f"concurrency: integrity {integrity}")
    settings = json.loads((data / "settings.json").read_text())
    TALLY.check(settings["theme"] in ("dark", "light"), "concurrency: settings.json is not a saved record")
    print(f"  concurrency: {workers} processes for {seconds} s, {calls[0]} calls, {len(errors)} failed", flush=True)


# --- damaged files ------------------------------------------------------------------------------------

def nested(depth):
    return "[" * depth + "]" * depth


def damaged_settings_table(root):
    record = settings_record("dark", [])
    cases = [
        ("one byte that is not UTF-8", b'{"hotkey": "Alt", "theme": "dark\xff", "excluded_patterns": ["*x*"]}'),
        ("binary junk", bytes(random.Random(7).randrange(256) for _ in range(4096))),
        ("byte-order mark", b'\xef\xbb\xbf{"theme": "dark"}'),
        ("cut short", b'{"hotkey": "Alt", "registered_items": ["/opt/a'),
        ("wrong types", b'{"max_results": -1, "sections": [{"id": 3}]}'),
        ("deeply nested", ('{"registered_items": ' + nested(100_000) + "}").encode()),
        ("NUL bytes", b'{"theme": "da\x00rk"}'),
        ("empty", b""),
    ]
    for name, content in cases:
        data = root / ("settings-" + name.replace(" ", "-"))
        data.mkdir()
        (data / "settings.json").write_bytes(content)
        code, _, err = cli(data, "get_settings")
        TALLY.check(code in (0, 1) and (code == 0 or err.strip()), f"settings {name}: get_settings answered {code}")
        code, _, err = cli(data, "update_settings", {"settings": record})
        TALLY.check(code == 0, f"settings {name}: update_settings failed: {err!r}")
        copies = [p for p in data.iterdir() if p.name.startswith("settings.json.bad-")]
        usable = name == "empty"  # nothing to lose
        kept = usable or any(p.read_bytes() == content for p in copies)
        TALLY.check(kept, f"settings {name}: the old bytes were not kept")

    for name, make in [("FIFO", lambda p: os.mkfifo(p)), ("directory", lambda p: p.mkdir()),
                       ("link to itself", lambda p: p.symlink_to(p.name))]:
        data = root / ("settings-" + name.replace(" ", "-"))
        data.mkdir()
        make(data / "settings.json")
        for command, args in [("get_settings", {}), ("update_settings", {"settings": record}), ("get_apps", ALL_APPS)]:
            code, _, err = cli(data, command, args, timeout=15)
            if command == "get_apps":
                answered = code == 0
            elif name == "link to itself":  # holds nothing to lose: read as missing, or replaced
                answered = code == 0 or (code == 1 and err.strip())
            else:
                answered = code == 1 and err.strip()
            TALLY.check(answered, f"settings {name}: {command} answered {code} {err!r}")


def damaged_catalogue_table(root):
    real = root / "real-catalogue"
    real.mkdir()
    make_programs(root / "real-folder", 300)
    cli_json(real, "add_folder", {"path": str(root / "real-folder")})
    cli_json(real, "get_apps", ALL_APPS)  # leaves the log checkpointed into the file on close
    real_bytes = (real / "launcher.db").read_bytes()

    def foreign(path):
        db = sqlite3.connect(path)
        db.executescript("CREATE TABLE invoices (n INTEGER, amount REAL); INSERT INTO invoices VALUES (1, 2.5);")
        db.close()

    def shaped_like_ours(schema):
        def make(path):
            db = sqlite3.connect(path)
            db.executescript(schema)
            db.close()
        return make

    def corrupt_middle(path):
        damaged = bytearray(real_bytes)
        middle = len(damaged) // 2
        damaged[middle:middle + 4096] = bytes(random.Random(3).randrange(256) for _ in range(4096))
        path.write_bytes(bytes(damaged))

    cases = [
        ("text file", lambda p: p.write_text("my notes\n"), True),
        ("another program's database", foreign, True),
        ("a key-value settings database", shaped_like_ours(
            "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL); "
            "INSERT INTO settings VALUES ('volume', '7');"), True),
        ("a database with its own apps table", shaped_like_ours(
            "CREATE TABLE apps (id INTEGER PRIMARY KEY, payload BLOB); INSERT INTO apps VALUES (1, x'00ff');"), True),
        ("our folders beside other apps", shaped_like_ours(
            "CREATE TABLE folders (id TEXT PRIMARY KEY, path TEXT NOT NULL UNIQUE, added_at INTEGER NOT NULL, "
            "last_scanned INTEGER); CREATE TABLE apps (id TEXT PRIMARY KEY, name TEXT);"), True),
        ("random bytes", lambda p: p.write_bytes(bytes(random.Random(5).randrange(256) for _ in range(8192))), True),
        ("cut short", lambda p: p.write_bytes(real_bytes[:len(real_bytes) // 3]), False),
        ("damaged in the middle", corrupt_middle, False),
        ("FIFO", lambda p: os.mkfifo(p), True),
        ("directory", lambda p: p.mkdir(), True),
    ]
    for name, make, must_refuse in cases:
        data = root / ("catalogue-" + name.replace(" ", "-").replace("'", ""))
        data.mkdir()
        path = data / "launcher.db"
        make(path)
        before = path.read_bytes() if path.is_file() else None
        for command in ("get_apps", "get_folders", "rescan_folder"):
            code, _, err = cli(data, command, {"folderId": "x", "mode": "add_new", **ALL_APPS}, timeout=15)
            clear = code == 0 or (code == 1 and err.strip())
            if must_refuse:
                clear = code == 1 and err.decode(errors="replace").startswith("Failed to initialize database: ")
            TALLY.check(clear, f"catalogue {name}: {command} answered {code} {err[:200]!r}")
        if must_refuse and before is not None:
            TALLY.check(path.read_bytes() == before, f"catalogue {name}: the file was changed")
            TALLY.check(not (data / "launcher.db-wal").exists(), f"catalogue {name}: switched to write-ahead logging")


# --- hostile names ----------------------------------------------------------------------------------

HOSTILE_NAMES = ["space name", "quote'name", 'double"quote', "$(touch PWNED)", "`touch PWNED`", ";touch PWNED;",
                 "-rf", "--help", "new\nline", "tab\tname", "名前", "rocket-🚀", "x" * 240, "percent %s %n %x",
                 "back\\slash", "glob*?[a]", "~tilde", "&& touch PWNED", "|touch PWNED", "> PWNED", "'; touch PWNED; '"]


def hostile_names(root):
    data = root / "hostile"
    data.mkdir()
    folder = root / "hostile-folder"
    folder.mkdir()
    log = root / "launched.log"
    script = '#!/bin/sh\nprintf "%s\\n" "$0" >> "$QUILL_RELIABILITY_LOG"\n'
    for name in HOSTILE_NAMES:
        (folder / name).write_text(script)
        (folder / name).chmod(0o755)
    bad = os.path.join(os.fsencode(folder), b"latin1-\xe9")
    with open(bad, "w") as handle:
        handle.write(script)
    os.chmod(bad, 0o755)

    env = dict(os.environ, QUILL_RELIABILITY_LOG=str(log))
    cli_json(data, "add_folder", {"path": str(folder)})
    items = {item["exe_path"]: item["id"] for item in cli_json(data, "get_apps", ALL_APPS)}
    expected = {str(folder / name) for name in HOSTILE_NAMES}
    TALLY.check(set(items) == expected, f"hostile names: stored {sorted(set(items) ^ expected)[:4]} differently")

    for path, item_id in items.items():
        code, _, err = cli(data, "launch_app", {"appId": item_id}, env=env)
        TALLY.check(code == 0, f"hostile names: launching {path!r} failed: {err!r}")
    deadline = time.monotonic() + 10
    launched = []
    while time.monotonic() < deadline:
        launched = log.read_text().splitlines(keepends=False) if log.exists() else []
        if len(launched) >= len(items) + 1:  # the name with a line break writes two lines
            break
        time.sleep(0.1)
    text = log.read_text() if log.exists() else ""
    ran = all(f"{path}\n" in text for path in items)
    TALLY.check(ran, "hostile names: not every program ran under its own name")
    pwned = [p for p in (root, folder, Path.cwd(), data) if (p / "PWNED").exists()]
    TALLY.check(not pwned, f"hostile names: a name was run as a shell command in {pwned}")
    TALLY.count_round()


# --- deep JSON ----------------------------------------------------------------------------------------

def deep_json(root):
    data = root / "deep"
    data.mkdir()
    cli_json(data, "get_settings")
    # One command-line argument is at most 128 KiB here: 60,000 levels fit.
    deep = '{"ignored": ' + nested(60_000) + ', "appId": "x", "path": "/tmp"}'
    unclosed = '{"a":' * 20_000
    for command in ("get_apps", "update_settings", "register_files", "add_folder", "launch_app", "rescan_folder",
                    "register_command", "bulk_exclude_apps"):
        for text in (deep, unclosed):
            code, _, err = cli(data, command, text)
            TALLY.check(code == 1 and b"nested deeper than 128 levels" in err,
                        f"deep JSON: {command} answered {code} {err[:200]!r}")
    # A command item whose stored data was edited to nest deeply.
    db = sqlite3.connect(data / "launcher.db")
    db.execute("INSERT OR IGNORE INTO folders VALUES ('command-registered', '(Commands)', 1, NULL)")
    db.execute("INSERT INTO apps (id, name, exe_path, folder_id, created_at, item_type) VALUES "
               "('deep', 'deep', ?, 'command-registered', 1, 'command')",
               ('cmd://deep|{"x": ' + nested(100_000) + ', "cmd": "echo", "admin": false, "keep_open": false}',))
    db.commit()
    db.close()
    for command in ("get_command_data", "get_apps", "launch_command"):
        code, _, err = cli(data, command, {"appId": "deep", **ALL_APPS})
        TALLY.check(code in (0, 1) and (code == 0 or err.strip()), f"deep JSON in a stored command: {command} {code}")
    TALLY.count_round()


# --- the test bridge ----------------------------------------------------------------------------------

def http(port, token, path, body=b"", timeout=10):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Quill-Token: {token}\r\n"
                  f"Content-Length: {len(body)}\r\n\r\n".encode() + body)
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
    status = int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else 0
    return status, answer.split(b"\r\n\r\n", 1)[-1]


def bridge_under_slow_clients(root):
    if not BRIDGE or not os.path.exists(BRIDGE):
        TALLY.check(False, "bridge: quillmere-test-bridge is not built")
        return
    data = root / "bridge"
    data.mkdir()
    page = root / "page"
    page.mkdir()
    (page / "index.html").write_text("<!doctype html><title>page</title>")
    bridge = subprocess.Popen([BRIDGE, "--data-dir", str(data), "--page-dir", str(page), "--stop-on-stdin-eof"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        first = json.loads(bridge.stdout.readline())
        port, token = first["port"], first["token"]
        slow = []
        stop = threading.Event()

        def trickle():
            for _ in range(64):
                try:
                    s = socket.create_connection(("127.0.0.1", port), timeout=5)
                    s.sendall(b"POST /invoke/get_apps HTTP/1.1\r\n")
                    slow.append(s)
                except OSError:
                    pass
            while not stop.wait(0.5):
                for s in slow:
                    try:
                        s.sendall(b"X")
                    except OSError:
                        pass

        trickler = threading.Thread(target=trickle)
        trickler.start()
        time.sleep(1.0)
        started = time.monotonic()
        status, _ = http(port, token, "/invoke/get_apps", json.dumps(ALL_APPS).encode(), timeout=20)
        waited = time.monotonic() - started
        stop.set()
        trickler.join()
        for s in slow:
            s.close()
        TALLY.check(status == 200 and waited < 8, f"bridge: a call behind 64 slow clients took {waited:.1f} s ({status})")
        print(f"  bridge: answered behind 64 slow connections in {waited:.1f} s", flush=True)

        status, body = http(port, token, "/invoke/get_apps", ('{"x": ' + nested(100_000) + "}").encode())
        TALLY.check(status == 500 and b"nested deeper" in body, f"bridge: deep JSON answered {status} {body[:100]!r}")
        status, _ = http(port, token, "/invoke/get_folders", b"{}")
        TALLY.check(status == 200 and bridge.poll() is None, "bridge: not serving after deep JSON")
        TALLY.count_round()
    finally:
        bridge.stdin.close()
        try:
            bridge.wait(timeout=15)
        except subprocess.TimeoutExpired:
            bridge.kill()
            bridge.wait()


def main():
    global CLI, BRIDGE, PROGRAM
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    # Kill -9 rounds in all, shared out below; small fixtures keep each round cheap. Some of the processes
    # end before their kill comes (on purpose: a rescan killed after its commit): 1100 rounds give more
    # than 1000 kills.
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("QUILL_RELIABILITY_ROUNDS", "1100")))
    parser.add_argument("--programs", type=int, default=200)
    parser.add_argument("--concurrent-seconds", type=int, default=20)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    options = parser.parse_args()
    build = Path(options.build_dir).resolve()
    CLI = str(build / "src" / "quillmere-cli")
    BRIDGE = str(build / "src" / "test_bridge" / "quillmere-test-bridge")
    PROGRAM = str(build / "src" / "quillmere")
    # Full rescans count once, their partial rescans half and their bulk edits once again.
    desktop_rounds = max(1, options.rounds * 4 // 100)
    add_rounds = max(1, options.rounds * 8 // 100)
    scan_rounds = max(2, options.rounds * 12 // 100)
    save_rounds = max(1, options.rounds - desktop_rounds - add_rounds - scan_rounds - scan_rounds // 2 - scan_rounds)
    random.seed(options.seed)
    print(f"reliability suite (seed {options.seed})", flush=True)

    started = time.monotonic()
    root = Path(tempfile.mkdtemp(prefix="quill-reliability-"))
    sections = [
        ("kill -9 over saves", lambda: kill_rounds_over_saves(root, save_rounds)),
        ("kill -9 over scans, rescans and bulk edits",
         lambda: kill_rounds_over_scans_and_edits(root, scan_rounds, options.programs)),
        ("kill -9 over folder adds", lambda: kill_rounds_over_folder_adds(root, add_rounds, 150)),
        ("kill -9 over the desktop program's start", lambda: kill_rounds_over_the_desktop_program(root, desktop_rounds,
                                                                                                  120)),
        ("concurrent writers and readers", lambda: concurrent_writers_and_readers(root, options.concurrent_seconds, 8)),
        ("damaged settings files", lambda: damaged_settings_table(root)),
        ("damaged catalogue files", lambda: damaged_catalogue_table(root)),
        ("hostile names", lambda: hostile_names(root)),
        ("deep JSON", lambda: deep_json(root)),
        ("test bridge under slow clients", lambda: bridge_under_slow_clients(root)),
    ]
    try:
        for title, run in sections:
            section_start = time.monotonic()
            kills_before = TALLY.kills
            print(f"{title}", flush=True)
            try:
                run()
            except Exception as error:  # a section that breaks is a failure, the others still run
                TALLY.check(False, f"{title}: {type(error).__name__}: {error}")
            kills = TALLY.kills - kills_before
            print(f"  ({time.monotonic() - section_start:.1f} s{f', {kills} kills' if kills else ''})", flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    elapsed = time.monotonic() - started
    print(f"reliability: {TALLY.rounds} rounds, {TALLY.kills} kills ({TALLY.kills_inside_writes} after the killed "
          f"process had begun writing), {TALLY.calls} calls, {len(TALLY.failures)} failures in {elapsed:.0f} s")
    print(f"{TALLY.passed} passed, {len(TALLY.failures)} failed")
    return 1 if TALLY.failures else 0


if __name__ == "__main__":
    sys.exit(main())
