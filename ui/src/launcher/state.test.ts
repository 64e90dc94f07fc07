import { describe, expect, it } from "vitest";

import type { AppRecord, SectionConfig } from "../types";
import {
  SearchCounter,
  addToHistory,
  afterLaunch,
  homeRows,
  launchCommandFor,
  normalisePinned,
  gridColumns,
  gridRows,
  padPinned,
  searchLimit,
  parseTags,
  pinId,
  readHistory,
  recordsFor,
  samePinned,
  splitDropped,
  swapPinned,
  unpinId,
  windowSizeRequest,
} from "./state";

function app(id: string, change: Partial<AppRecord> = {}): AppRecord {
  return {
    id,
    name: id,
    exe_path: `/opt/${id}`,
    folder_id: "f",
    icon_cache_path: null,
    tags: [],
    launch_count: 0,
    last_launched: null,
    is_excluded: false,
    is_renamed: false,
    created_at: 1,
    item_type: "app",
    icon_base64: null,
    ...change,
  };
}

const section = (id: string, visible = true): SectionConfig => ({ id, visible });

describe("window-size request", () => {
  it.each([
    ["all three visible, 2 rows", [section("recent"), section("frequent"), section("pinned")], 9, 2, [4, 3]],
    ["pinned hidden", [section("recent"), section("frequent"), section("pinned", false)], 9, 2, [2, 2]],
    [
      "only pinned, 3 rows",
      [section("recent", false), section("frequent", false), section("pinned")],
      7,
      3,
      [3, 1],
    ],
    ["nothing visible", [section("recent", false), section("pinned", false)], 9, 2, [0, 0]],
  ] as const)("%s", (_, sections, columns, rows, [totalRows, sectionCount]) => {
    expect(windowSizeRequest([...sections], columns, rows)).toEqual({
      cols: columns,
      totalRows,
      sectionCount,
    });
  });
});

describe("pinned list normalisation", () => {
  const listed = new Set(["a", "b", "c"]);
  const isListed = (id: string) => listed.has(id);

  it("pads short lists, cuts long ones and empties ids that are no longer listed in place", () => {
    expect(normalisePinned(["a", "gone", "", "b"], 3, 2, isListed)).toEqual(["a", "", "", "b", "", ""]);
    expect(normalisePinned(["a", "b", "c", "a"], 1, 2, isListed)).toEqual(["a", "b"]);
  });

  it("asks for a save only when something really changed", () => {
    expect(samePinned(["a", "", ""], ["a", "", ""])).toBe(true);
    // Shorter or longer settings lists are rewritten at exactly columns × rows.
    expect(samePinned(["a", "", ""], ["a"])).toBe(false);
    expect(samePinned(["a"], ["a", ""])).toBe(false);
    expect(samePinned(["", "b"], ["gone", "b"])).toBe(false);
  });
});

describe("pinned area operations", () => {
  it("pins into the first free slot, never twice, never past a full area", () => {
    expect(pinId(["a", "", "b"], "c", 2, 2)).toEqual(["a", "c", "b", ""]);
    expect(pinId(["a", "", "b"], "a", 2, 2)).toBeNull();
    expect(pinId(["a", "b"], "c", 2, 1)).toBeNull();
    // Entries beyond the area do not count.
    expect(pinId(["a", "b", "c"], "c", 2, 1)).toBeNull();
  });

  it("unpins every copy of an id", () => {
    expect(unpinId(["a", "b", "a"], "a")).toEqual(["", "b", ""]);
  });

  it.each([
    ["onto an empty slot moves the item", ["x", "", "", ""], 0, 3, ["", "", "", "x"]],
    ["onto a filled slot swaps", ["x", "y"], 0, 1, ["y", "x"]],
    ["beyond the list extends it", ["x"], 0, 4, ["", "", "", "", "x"]],
  ] as const)("dragging %s", (_, ids, source, target, expected) => {
    expect(swapPinned([...ids], source, target)).toEqual(expected);
  });

  it("keeps records in slot order and skips ids without one", () => {
    expect(recordsFor(["b", "", "zz", "a"], [app("a"), app("b")]).map((r) => r.id)).toEqual(["b", "a"]);
  });
});

describe("home rows and launching", () => {
  it("sorts recent and frequent stably and cuts them to the column count", () => {
    const apps = [
      app("a", { launch_count: 5, last_launched: 10 }),
      app("b", { launch_count: 5, last_launched: 30 }),
      app("c", { launch_count: 9, last_launched: 20 }),
      app("d"),
    ];
    const rows = homeRows(apps, 2);
    expect(rows.recent.map((r) => r.id)).toEqual(["b", "c"]);
    expect(rows.frequent.map((r) => r.id)).toEqual(["c", "a"]);
  });

  it("puts the launched item first, counts it and drops the last one from a full row", () => {
    const recent = [app("a", { last_launched: 5 }), app("b", { last_launched: 4 })];
    const frequent = [app("a", { launch_count: 3 }), app("b", { launch_count: 2 })];
    const launched = app("b", { launch_count: 2, last_launched: 4 });
    const lists = afterLaunch({ recent, frequent, pinnedApps: [launched, app("z")] }, launched, 99, 2);
    expect(lists.recent.map((r) => [r.id, r.last_launched])).toEqual([
      ["b", 99],
      ["a", 5],
    ]);
    // Equal counts keep the launched item first.
    expect(lists.frequent.map((r) => [r.id, r.launch_count])).toEqual([
      ["b", 3],
      ["a", 3],
    ]);
    expect(lists.pinnedApps[0]).toMatchObject({ id: "b", launch_count: 3, last_launched: 99 });

    const fresh = app("n");
    expect(afterLaunch({ recent, frequent, pinnedApps: [] }, fresh, 100, 2).recent.map((r) => r.id)).toEqual([
      "n",
      "a",
    ]);
  });

  it.each([
    [{ item_type: "file" }, "open_item"],
    [{ item_type: "folder" }, "open_item"],
    [{ item_type: "command" }, "launch_command"],
    [{ item_type: "app" }, "launch_app"],
    [{ item_type: null }, "launch_app"],
    [{}, "launch_app"],
  ])("%o launches with %s", (item, command) => {
    expect(launchCommandFor(item)).toBe(command);
  });
});

describe("search history", () => {
  it("trims, moves repeats to the front and keeps 100 entries", () => {
    expect(addToHistory(["b", "a"], "  a ")).toEqual(["a", "b"]);
    expect(addToHistory(["b"], "   ")).toBeNull();
    const full = Array.from({ length: 100 }, (_, i) => `q${i}`);
    const next = addToHistory(full, "new")!;
    expect(next).toHaveLength(100);
    expect(next[0]).toBe("new");
    expect(next.at(-1)).toBe("q98");
  });

  it.each([
    [null, []],
    ["not json", []],
    ['{"a":1}', []],
    ['["x", 3, "y"]', ["x", "y"]],
  ])("reads %s from storage as %o", (stored, expected) => {
    expect(readHistory({ getItem: () => stored })).toEqual(expected);
  });
});

describe("search counter", () => {
  it("accepts only the answer to the newest search", () => {
    const counter = new SearchCounter();
    const first = counter.next();
    const second = counter.next();
    // The second answer arrives first and is shown; the late first one is dropped.
    expect(counter.isCurrent(second)).toBe(true);
    expect(counter.isCurrent(first)).toBe(false);
  });
});

describe("drops and tags", () => {
  it("splits programs from everything else by extension, in any case", () => {
    expect(splitDropped(["/a/App.EXE", "/b/doc.txt", "/c/link.lnk", "/d/folder"])).toEqual({
      programs: ["/a/App.EXE", "/c/link.lnk"],
      rest: ["/b/doc.txt", "/d/folder"],
    });
  });

  it("on Linux leaves telling programs apart to the back end", () => {
    // Programs have no extension there and entries are .desktop files: every path is offered as a
    // program first, then as a file or folder, which the back end skips once it is catalogued.
    const paths = ["/usr/bin/gimp", "/usr/share/applications/gimp.desktop", "/home/me/notes.txt", "/home/me"];
    expect(splitDropped(paths, "linux")).toEqual({ programs: paths, rest: paths });
    expect(splitDropped(["/a/App.exe", "/b/doc.txt"], "windows")).toEqual({
      programs: ["/a/App.exe"],
      rest: ["/b/doc.txt"],
    });
  });

  it("keeps only the non-empty trimmed pieces in order", () => {
    expect(parseTags("  dev , ,build,, x y ")).toEqual(["dev", "build", "x y"]);
    expect(parseTags(" , ")).toEqual([]);
  });

  it("pads the settings list to the area", () => {
    expect(padPinned(undefined, 2, 1)).toEqual(["", ""]);
  });
});

// A settings file may hold any unsigned 32-bit number: the page lays out no more than its sliders offer.
describe("numbers from the settings file", () => {
  it.each([
    [{ pinned_columns: 1_000_000, pinned_rows: 1_000_000, max_results: 0 }, 15, 5, 4],
    [{ pinned_columns: 4294967295, pinned_rows: 4294967295, max_results: 4294967295 }, 15, 5, 20],
    [{ pinned_columns: 100, pinned_rows: 100, max_results: 21 }, 15, 5, 20],
    [{ pinned_columns: 3, pinned_rows: 9, max_results: 2 }, 5, 5, 4],
    [{ pinned_columns: 0, pinned_rows: 0 }, 9, 2, 8],
    [{ pinned_columns: 12, pinned_rows: 3, max_results: 10 }, 12, 3, 10],
  ])("%j reads as %i × %i, %i results", (settings, columns, rows, limit) => {
    expect(gridColumns(settings)).toBe(columns);
    expect(gridRows(settings)).toBe(rows);
    expect(searchLimit(settings)).toBe(limit);
  });

  it("never builds more pinned slots than the largest grid", () => {
    expect(padPinned(["a"], 1_000_000, 1_000_000)).toHaveLength(15 * 5);
    expect(padPinned([], 4294967295, 4294967295)).toHaveLength(75);
    expect(padPinned(["a", "b"], 5, 1)).toEqual(["a", "b", "", "", ""]);
  });
});
