"""The desktop program's costs, reported and never gated: start to page-ready, trigger to visible,
idle CPU with the trigger armed, and the proportional memory of all its processes at rest.

Run through bench/desktop_bench.sh, which provides the virtual desktop."""

import os
import re
import statistics
import time

from desktop import Launcher, double_tap, run, wait_for

IDLE_SECONDS = int(os.environ.get("QUILL_IDLE_SECONDS", "60"))


def log_millis(line):
    hours, minutes, seconds, millis = map(int, re.match(r"\[(\d+):(\d+):(\d+)\.(\d+)\]", line).groups())
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis


def local_millis_now():
    now = time.time()
    local = time.localtime(now)
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + int(now * 1000) % 1000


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


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="utf-8") as file:
                fields = file.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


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


def main():
    starts = []
    for _ in range(5):
        launcher = Launcher()
        before = local_millis_now()
        launcher.start()
        loaded = next(line for line in launcher.log().splitlines() if "page: main loaded" in line)
        starts.append(log_millis(loaded) - before)
        launcher.stop()

    launcher = Launcher().start()
    try:
        latencies = []
        for _ in range(15):
            run("xdotool", "keydown", "Control_L")
            time.sleep(0.05)
            run("xdotool", "keyup", "Control_L")
            time.sleep(0.1)
            run("xdotool", "keydown", "Control_L")
            time.sleep(0.05)
            run("xdotool", "keyup", "Control_L")
            # The second release fires the trigger; xdotool returns right after sending it.
            fired_at = time.monotonic()
            window = wait_for(launcher.window, step=0.002)
            latencies.append((time.monotonic() - fired_at) * 1000)
            assert window, launcher.log()
            time.sleep(1.0)
            double_tap()
            wait_for(lambda: launcher.window() is None)
            time.sleep(0.5)

        time.sleep(2)
        pids = process_tree(launcher.process.pid)
        pss = pss_kib(pids)
        ticks_before = cpu_ticks(pids)
        switches_before = context_switches(pids)
        time.sleep(IDLE_SECONDS)
        ticks = cpu_ticks(process_tree(launcher.process.pid)) - ticks_before
        idle_wakeups = wakeups_between(switches_before, context_switches(process_tree(launcher.process.pid)))
        idle_percent = ticks / os.sysconf("SC_CLK_TCK") / IDLE_SECONDS * 100

        # The settings window opened from the command line, as the tray opens it; the launcher is hidden,
        # so any window of the program on screen is the settings window.
        run(launcher.program, "--settings")
        settings_shown = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(launcher.process.pid),
                                              check=False).stdout.split(), timeout=20)
        time.sleep(3)
        settings_pids = process_tree(launcher.process.pid)
        settings_pss = pss_kib(settings_pids) if settings_shown else None
    finally:
        launcher.stop()

    print(f"start to page-ready: median {statistics.median(starts):.0f} ms over {len(starts)} starts "
          f"(goal under 700 ms)")
    print(f"trigger to visible: median {statistics.median(latencies):.0f} ms over {len(latencies)} shows, "
          f"including ~5 ms per xdotool poll (goal under 50 ms)")
    print(f"idle CPU, all {len(pids)} processes, trigger armed: {idle_percent:.3f} % of a core over "
          f"{IDLE_SECONDS} s (goal under 0.05 %)")
    print(f"wake-ups at rest, all threads: {idle_wakeups / IDLE_SECONDS:.1f} per second over {IDLE_SECONDS} s")
    print(f"PSS at rest after the first show, all processes: {pss / 1024:.0f} MB (goal under 150 MB)")
    if settings_pss is None:
        print("PSS with the settings window open: the window did not appear")
    else:
        print(f"PSS with the settings window open, all {len(settings_pids)} processes: {settings_pss / 1024:.0f} MB "
              f"(goal under 170 MB)")


if __name__ == "__main__":
    main()
