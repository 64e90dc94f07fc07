"""The desktop program's costs, reported and never gated: start to the launcher's first items,
trigger to the first frame drawn, idle CPU and wake-ups with the trigger armed, and the
proportional memory of all its processes at rest and with the settings window open, each memory row
beside its floor: the minimal page program (bench/minimal_page.cpp, QUILL_BASELINE_PROGRAM) with
WebKit's default cache model and with the document-viewer one, measured the same way once its window
is shown and has settled.

Run through bench/desktop_bench.sh, which provides the virtual desktop.
QUILL_STARTS (default 15) starts are timed; the idle window begins QUILL_SETTLE_SECONDS (default
60) after the last show and lasts QUILL_IDLE_SECONDS (default 300)."""

import ctypes
import os
import re
import select
import statistics
import subprocess
import time

from desktop import Launcher, XDisplay, double_tap, geometry, process_tree, run, wait_for

STARTS = int(os.environ.get("QUILL_STARTS", "15"))
SETTLE_SECONDS = int(os.environ.get("QUILL_SETTLE_SECONDS", "60"))
IDLE_SECONDS = int(os.environ.get("QUILL_IDLE_SECONDS", "300"))
# As /proc/PID/comm gives them: cut to 15 characters.
PROGRAM_NAMES = ("quillmere", "WebKitWebProces", "WebKitNetworkPr", "minimal_page")
BASELINE_PROGRAM = os.environ.get("QUILL_BASELINE_PROGRAM")


def log_millis(line):
    hours, minutes, seconds, millis = map(int, re.match(r"\[(\d+):(\d+):(\d+)\.(\d+)\]", line).groups())
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis


def local_millis_now():
    now = time.time()
    local = time.localtime(now)
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + int(now * 1000) % 1000


def thread_run_times(pids):
    """Nanoseconds on a CPU so far of every thread of the processes, by thread, with its name."""
    times = {}
    for pid in pids:
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat", encoding="utf-8") as file:
                    run_ns = int(file.read().split()[0])
                with open(f"/proc/{pid}/task/{task}/comm", encoding="utf-8") as file:
                    name = file.read().strip()
            except (OSError, ValueError, IndexError):
                continue
            times[task] = (run_ns, name)
    return times


def run_time_between(before, after):
    """Run time of the threads alive at the end (one started meanwhile counts from zero), in total
    and by thread name, largest first."""
    by_name = {}
    for task, (run_ns, name) in after.items():
        spent = run_ns - before.get(task, (0, name))[0]
        by_name[name] = by_name.get(name, 0) + spent
    return sum(by_name.values()), sorted(by_name.items(), key=lambda item: -item[1])


def other_copies(own):
    """Processes of the program (and web view helpers) outside this run's tree: they share pages
    with ours and would make its proportional memory look smaller."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        try:
            with open(f"/proc/{entry}/comm", encoding="utf-8") as file:
                name = file.read().strip()
        except OSError:
            continue
        if name in PROGRAM_NAMES:
            found.append(f"{name} ({entry})")
    return found


def context_switches(pids):
    """Context switches so far of every thread of the processes, by thread: each is a wake-up from
    sleep or a preemption."""
    counts = {}
    for pid in pids:
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/status", encoding="utf-8") as file:
                    status = file.read()
            except OSError:
                continue
            counts[task] = sum(int(n) for n in re.findall(r"^(?:non)?voluntary_ctxt_switches:\s+(\d+)", status, re.M))
    return counts


def wakeups_between(before, after):
    """Wake-ups of the threads alive at the end (a thread started meanwhile counts from zero)."""
    return sum(count - before.get(task, 0) for task, count in after.items())


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup", encoding="utf-8") as file:
                total += int(re.search(r"^Pss:\s+(\d+)", file.read(), re.M).group(1))
        except (OSError, AttributeError):
            pass
    return total


def pss_by_program(pids):
    """Proportional memory in KiB by program name (the web processes added up), largest first."""
    by_name = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/comm", encoding="utf-8") as file:
                name = file.read().strip()
        except OSError:
            continue
        by_name[name] = by_name.get(name, 0) + pss_kib([pid])
    return sorted(by_name.items(), key=lambda item: -item[1])


def describe_pss(pids):
    total = pss_kib(pids)
    parts = ", ".join(f"{name} {kib / 1024:.0f}" for name, kib in pss_by_program(pids) if kib > 0)
    return f"{total / 1024:.0f} MB ({parts})"


def baseline(arguments):
    """The minimal page program started, shown and settled: its start to the window shown in ms and
    its proportional memory described, or None without the program."""
    if not BASELINE_PROGRAM:
        return None
    started = time.monotonic()
    process = subprocess.Popen([BASELINE_PROGRAM, *arguments], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    try:
        ready, _, _ = select.select([process.stdout], [], [], 20)
        assert ready and process.stdout.readline().strip() == "shown", "the minimal page did not show"
        shown_ms = (time.monotonic() - started) * 1000
        time.sleep(SETTLE_SECONDS)
        pids = process_tree(process.pid)
        others = other_copies(set(pids))
        if others:
            return shown_ms, f"not counted: other copies share its pages: {', '.join(others)}"
        return shown_ms, describe_pss(pids)
    finally:
        process.kill()
        process.wait()


class XConnection(XDisplay):
    """One connection to the X server: keys sent with the XTest extension, and the screen's pixels
    read back where the launcher draws (the composited screen, as a user sees it)."""

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                    ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                    ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]

    def __init__(self):
        super().__init__()
        self.xlib.XGetImage.restype = ctypes.POINTER(XConnection.Image)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]

    def key(self, name, press):
        self.fake_key(self.keycode(name), press)
        self.sync()

    def pixels(self, points):
        """The screen's colour at each point, as bytes."""
        colours = []
        for x, y in points:
            image = self.xlib.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
            if not image:
                colours.append(None)
                continue
            colours.append(bytes(image.contents.data[:4]))
            image.contents.destroy_image(image)
        return colours


def window_points(window):
    """A few points inside the launcher window, where the page draws."""
    area = geometry(window)
    x, y, w, h = area["X"], area["Y"], area["WIDTH"], area["HEIGHT"]
    return [(x + w * i // 4, y + h * j // 4) for i in (1, 2, 3) for j in (1, 2, 3)]


def trigger_latencies(launcher, count):
    """From the second release of a double tap to the first change of the screen where the
    launcher draws, polled on one X connection (so no process start is in the figure)."""
    double_tap()
    window = wait_for(launcher.window)
    assert window, launcher.log()
    time.sleep(1.0)
    points = window_points(window)
    double_tap()
    wait_for(lambda: launcher.window() is None)
    time.sleep(1.0)
    connection = XConnection()
    latencies = []
    try:
        for _ in range(count):
            hidden = connection.pixels(points)
            for hold in (True, False):
                connection.key("Control_L", True)
                time.sleep(0.05)
                connection.key("Control_L", False)
                if hold:
                    time.sleep(0.1)
            fired_at = time.monotonic()
            deadline = fired_at + 5
            while connection.pixels(points) == hidden and time.monotonic() < deadline:
                pass
            latencies.append((time.monotonic() - fired_at) * 1000)
            assert wait_for(launcher.window), launcher.log()
            time.sleep(1.0)
            double_tap()
            wait_for(lambda: launcher.window() is None)
            time.sleep(1.0)
    finally:
        connection.close()
    return latencies


def time_to_first_items():
    """Milliseconds from starting the program to the launcher's first list of items, or None when
    another copy holds the single-instance endpoint (the start then ends at once)."""
    launcher = Launcher()
    try:
        before = local_millis_now()
        try:
            launcher.start()
        except AssertionError:
            if launcher.process.poll() == 0:
                return None
            raise
        line = wait_for(lambda: next((line for line in launcher.log().splitlines()
                                       if "page: main has its first items" in line), None), timeout=20)
        assert line, launcher.log()
        return log_millis(line) - before
    finally:
        launcher.stop()


def main():
    starts = [time_to_first_items() for _ in range(STARTS)]
    if None in starts:
        print("another copy of the program holds the single-instance endpoint: nothing was measured")
        return

    launcher = Launcher().start()
    try:
        latencies = trigger_latencies(launcher, 15)
        time.sleep(SETTLE_SECONDS)
        pids = process_tree(launcher.process.pid)
        others = other_copies(set(pids))
        pss = describe_pss(pids)
        times_before = thread_run_times(pids)
        switches_before = context_switches(pids)
        time.sleep(IDLE_SECONDS)
        pids_after = process_tree(launcher.process.pid)
        run_ns, by_name = run_time_between(times_before, thread_run_times(pids_after))
        idle_wakeups = wakeups_between(switches_before, context_switches(pids_after))
        idle_percent = run_ns / 1e9 / IDLE_SECONDS * 100

        # The settings window opened from the command line, as the tray opens it; the launcher is hidden,
        # so any window of the program on screen is the settings window.
        asked_at = local_millis_now()
        run(launcher.program, "--settings")
        # The command's own start writes the log from its beginning again: the running copy's later
        # lines come after a run of zero bytes.
        settings_loaded = wait_for(lambda: next((line.lstrip("\0") for line in launcher.log().splitlines()
                                                 if "page: settings loaded" in line), None), timeout=20)
        settings_shown = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(launcher.process.pid),
                                              check=False).stdout.split(), timeout=20)
        time.sleep(3)
        settings_pids = process_tree(launcher.process.pid)
        settings_pss = describe_pss(settings_pids) if settings_shown else None
    finally:
        launcher.stop()
    # After the launcher has gone: its helpers and the baseline's would share pages.
    floors = {"WebKit's default cache model": baseline([]),
              "the document-viewer cache model": baseline(["--cache-model=document-viewer"])}

    print(f"start to the launcher's first items: median {statistics.median(starts):.0f} ms over {len(starts)} starts "
          f"(goal under 500 ms)")
    print(f"trigger to the first frame drawn: median {statistics.median(latencies):.0f} ms over {len(latencies)} "
          f"shows (goal under 50 ms)")
    print(f"idle CPU, all {len(pids)} processes, trigger armed, launcher hidden: {idle_percent:.3f} % of a core "
          f"over {IDLE_SECONDS} s from {SETTLE_SECONDS} s after the last show (goal under 0.05 %)")
    print("  by thread: " + ", ".join(f"{name} {ns / 1e6:.0f} ms" for name, ns in by_name[:6] if ns > 0))
    print(f"wake-ups at rest, all threads: {idle_wakeups / IDLE_SECONDS:.2f} per second")
    if others:
        print(f"PSS not counted: other copies share its pages: {', '.join(others)}")
        return
    print(f"PSS at rest after the first show, all processes: {pss} (goal under 150 MB)")
    if settings_loaded:
        print(f"settings window: its page loaded {log_millis(settings_loaded) - asked_at} ms after the command")
    if settings_pss is None:
        print("PSS with the settings window open: the window did not appear")
    else:
        print(f"PSS with the settings window open, all {len(settings_pids)} processes: {settings_pss} "
              f"(goal under 170 MB)")
    for model, floor in floors.items():
        if floor is None:
            print("the minimal page: not measured (QUILL_BASELINE_PROGRAM is not set)")
            break
        shown_ms, floor_pss = floor
        print(f"the minimal page, one window, with {model}: shown {shown_ms:.0f} ms after its start, "
              f"PSS {SETTLE_SECONDS} s after the show, all processes: {floor_pss}")


if __name__ == "__main__":
    main()
