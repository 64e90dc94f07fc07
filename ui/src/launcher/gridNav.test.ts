import { describe, expect, it } from "vitest";

import type { AppRecord } from "../types";
import { homeCells, moveCursor, type GridDirection, type HomeLayout } from "./gridNav";

const app = (id: string) => ({ id, name: id }) as AppRecord;

// 4 columns: recent has 3 items, frequent is hidden, pinned (2 rows) holds b in slot 1 and d in slot 6.
const layout: HomeLayout = {
  sections: [
    { id: "recent", visible: true },
    { id: "frequent", visible: false },
    { id: "pinned", visible: true },
  ],
  recent: [app("r0"), app("r1"), app("r2")],
  frequent: [app("f0")],
  pinnedIds: ["", "b", "", "gone", "", "", "d", ""],
  pinnedApps: [app("b"), app("d")],
  columns: 4,
  rows: 2,
};

describe("home grid cells", () => {
  it("lists the drawn tiles row by row, skipping hidden sections, empty slots and unknown ids", () => {
    expect(homeCells(layout).map((cell) => [cell.key, cell.app.id, cell.row, cell.column])).toEqual([
      ["recent:0", "r0", 0, 0],
      ["recent:1", "r1", 0, 1],
      ["recent:2", "r2", 0, 2],
      ["pinned:1", "b", 1, 1],
      ["pinned:6", "d", 2, 2],
    ]);
  });

  it("draws no row for an empty recent section", () => {
    const cells = homeCells({ ...layout, recent: [] });
    expect(cells.map((cell) => [cell.key, cell.row])).toEqual([
      ["pinned:1", 0],
      ["pinned:6", 1],
    ]);
  });
});

describe("cursor moves", () => {
  const cells = homeCells(layout);
  it.each<[string | null, GridDirection, string | null]>([
    [null, "down", "recent:0"],
    [null, "left", "recent:0"],
    ["recent:0", "right", "recent:1"],
    ["recent:2", "right", "pinned:1"],
    ["pinned:6", "right", "pinned:6"],
    ["recent:0", "left", "recent:0"],
    // Down goes to the next row that has a tile, to the nearest column (the left one on a tie).
    ["recent:2", "down", "pinned:1"],
    ["recent:0", "down", "pinned:1"],
    ["pinned:1", "down", "pinned:6"],
    ["pinned:6", "down", "pinned:6"],
    ["pinned:6", "up", "pinned:1"],
    ["pinned:1", "up", "recent:1"],
    // Up from the top row leaves the grid.
    ["recent:1", "up", null],
    // A cursor whose tile went away starts over.
    ["pinned:3", "right", "recent:0"],
  ])("from %s %s → %s", (from, direction, to) => {
    expect(moveCursor(cells, from, direction)).toBe(to);
  });

  it("stays off an empty grid", () => {
    expect(moveCursor([], null, "down")).toBeNull();
  });
});
