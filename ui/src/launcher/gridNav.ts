// Moving through the home grid with the arrow keys while the search field keeps the focus. The
// cursor names a tile by its section and place ("recent:0", "pinned:7"); rows are counted as drawn,
// from the first visible section down.

import type { AppRecord, SectionConfig } from "../types";

export interface GridCell {
  key: string;
  app: AppRecord;
  row: number;
  column: number;
}

export interface HomeLayout {
  sections: SectionConfig[];
  recent: AppRecord[];
  frequent: AppRecord[];
  pinnedIds: string[];
  pinnedApps: AppRecord[];
  columns: number;
  rows: number;
}

export type GridDirection = "left" | "right" | "up" | "down";

// Every tile the grid draws, in reading order. Empty pinned slots hold no tile and are skipped.
export function homeCells(layout: HomeLayout): GridCell[] {
  const cells: GridCell[] = [];
  let row = 0;
  for (const section of layout.sections) {
    if (!section.visible) continue;
    if (section.id === "recent" || section.id === "frequent") {
      const apps = (section.id === "recent" ? layout.recent : layout.frequent).slice(0, layout.columns);
      if (apps.length === 0) continue;
      apps.forEach((app, column) => cells.push({ key: `${section.id}:${column}`, app, row, column }));
      row += 1;
    } else if (section.id === "pinned") {
      for (let i = 0; i < layout.columns * layout.rows; i++) {
        const id = layout.pinnedIds[i] ?? "";
        const app = id === "" ? undefined : layout.pinnedApps.find((record) => record.id === id);
        if (app)
          cells.push({
            key: `pinned:${i}`,
            app,
            row: row + Math.floor(i / layout.columns),
            column: i % layout.columns,
          });
      }
      row += layout.rows;
    }
  }
  return cells;
}

// The cursor after one arrow press; null when the cursor leaves the grid (up from its top row).
// Without a cursor any arrow enters the grid at its first tile.
export function moveCursor(
  cells: GridCell[],
  cursor: string | null,
  direction: GridDirection,
): string | null {
  const index = cells.findIndex((cell) => cell.key === cursor);
  if (index < 0) return cells[0]?.key ?? null;
  const current = cells[index];
  switch (direction) {
    case "right":
      return cells[Math.min(index + 1, cells.length - 1)].key;
    case "left":
      return cells[Math.max(index - 1, 0)].key;
    case "down":
    case "up": {
      const down = direction === "down";
      const rows = cells
        .map((cell) => cell.row)
        .filter((row) => (down ? row > current.row : row < current.row));
      if (rows.length === 0) return down ? current.key : null;
      const row = down ? Math.min(...rows) : Math.max(...rows);
      const candidates = cells.filter((cell) => cell.row === row);
      const distance = (cell: GridCell) => Math.abs(cell.column - current.column);
      return candidates.reduce((best, cell) => (distance(cell) < distance(best) ? cell : best)).key;
    }
  }
}

export function arrowDirection(key: string): GridDirection | null {
  switch (key) {
    case "ArrowLeft":
      return "left";
    case "ArrowRight":
      return "right";
    case "ArrowUp":
      return "up";
    case "ArrowDown":
      return "down";
    default:
      return null;
  }
}

// The menu key, and Shift+F10 where a keyboard has none.
export function isMenuKey(event: { key: string; shiftKey: boolean }): boolean {
  return event.key === "ContextMenu" || (event.shiftKey && event.key === "F10");
}
