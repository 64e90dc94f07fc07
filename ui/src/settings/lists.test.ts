import { describe, expect, it } from "vitest";

import type { AppRecord } from "../types";
import {
  filterItems,
  formatScanTime,
  isAllSelected,
  mergeByName,
  pageBounds,
  relayoutPinned,
  toggleAll,
  toggleOne,
} from "./lists";

const item = (id: string, name: string, tags: string[] = [], exe_path = `/x/${id}`) =>
  ({ id, name, tags, exe_path }) as AppRecord;

const items = [
  item("1", "Visual Editor", [], "/opt/code"),
  item("2", "Terminal", ["DevTools"]),
  item("3", "Mail", [], "/opt/Mailer/EDIT.sh"),
];

describe("filters", () => {
  it.each([
    ["EDIT", true, ["1", "3"]],
    ["EDIT", false, ["1"]],
    ["devtools", true, ["2"]],
    ["   ", true, ["1", "2", "3"]],
    ["nothing", true, []],
  ])("%j (paths %s) lists %j", (filter, paths, ids) => {
    expect(filterItems(items, filter, paths).map((i) => i.id)).toEqual(ids);
  });
});

describe("selections", () => {
  it("select-all follows the listed items, also after the filter narrows", () => {
    let selection = toggleAll(new Set(), items);
    expect([...selection]).toEqual(["1", "2", "3"]);
    expect(isAllSelected(selection, items)).toBe(true);

    const narrowed = filterItems(items, "mail", true);
    expect(isAllSelected(selection, narrowed)).toBe(false);
    selection = toggleAll(selection, narrowed);
    expect([...selection]).toEqual(["3"]);
    expect(toggleAll(selection, narrowed).size).toBe(0);
  });

  it("a row's box adds and removes its id", () => {
    const once = toggleOne(new Set(["a"]), "b");
    expect([...once]).toEqual(["a", "b"]);
    expect([...toggleOne(once, "a")]).toEqual(["b"]);
  });
});

describe("long lists", () => {
  it("applications and commands, each by name, become one list by name", () => {
    const apps = [item("a1", "Alpha"), item("a2", "Zed")];
    const commands = [item("c1", "Alpha"), item("c2", "build"), item("c3", "Mail")];
    expect(mergeByName(apps, commands).map((i) => i.id)).toEqual(["a1", "c1", "c3", "a2", "c2"]);
  });

  it.each([
    // total, page asked, size: the page kept, the page count and the rows [first, end)
    [0, 0, 100, { page: 0, pages: 1, first: 0, end: 0 }],
    [1487, 0, 100, { page: 0, pages: 15, first: 0, end: 100 }],
    [1487, 14, 100, { page: 14, pages: 15, first: 1400, end: 1487 }],
    [1487, 15, 100, { page: 14, pages: 15, first: 1400, end: 1487 }],
    [200, 2, 100, { page: 1, pages: 2, first: 100, end: 200 }],
    [5, -1, 100, { page: 0, pages: 1, first: 0, end: 5 }],
  ])("%i items, page %i of %i each: %j", (total, page, size, bounds) => {
    expect(pageBounds(total, page, size)).toEqual(bounds);
  });
});

describe("pinned re-layout", () => {
  const grid = (columns: number, rows: number) =>
    Array.from({ length: columns * rows }, (_, i) => `r${Math.floor(i / columns)}c${i % columns}`);

  it("9 to 5 columns keeps columns 1 to 5 of both rows; back to 9 does not restore the rest", () => {
    const narrow = relayoutPinned(grid(9, 2), 9, 2, 5, 2);
    expect(narrow).toEqual(["r0c0", "r0c1", "r0c2", "r0c3", "r0c4", "r1c0", "r1c1", "r1c2", "r1c3", "r1c4"]);
    const wide = relayoutPinned(narrow, 5, 2, 9, 2);
    expect(wide.slice(0, 9)).toEqual(["r0c0", "r0c1", "r0c2", "r0c3", "r0c4", "", "", "", ""]);
    expect(wide.slice(9, 14)).toEqual(["r1c0", "r1c1", "r1c2", "r1c3", "r1c4"]);
  });

  it("rows: fewer drop the last rows, more add empty ones; a short old list reads as empty slots", () => {
    expect(relayoutPinned(grid(2, 3), 2, 3, 2, 1)).toEqual(["r0c0", "r0c1"]);
    expect(relayoutPinned(["a"], 2, 1, 2, 2)).toEqual(["a", "", "", ""]);
  });
});

describe("scan time", () => {
  it("shows local Japanese date and time, or that no scan happened", () => {
    const seconds = new Date(2025, 0, 5, 9, 3, 7).getTime() / 1000;
    expect(formatScanTime(seconds)).toBe("2025/1/5 9:03:07");
    expect(formatScanTime(null)).toBe("未スキャン");
  });
});
