// What a save from the general settings writes: the file's current content with this tab's own
// edits laid over it. The launcher changes the pinned items while the settings window is open, so
// the tab never writes a pinned list of its own; a change of the grid size re-lays out the list the
// file holds now.

import { PINNED_COLUMNS_RANGE, PINNED_ROWS_RANGE, withinRange } from "../settingsRanges";
import type { Settings } from "../types";
import { relayoutPinned } from "./lists";

export const DEFAULT_GRID = { columns: 9, rows: 2 };

export type EditableMember = Exclude<keyof Settings, "pinned_items">;

export function gridSize(settings: Pick<Settings, "pinned_columns" | "pinned_rows">) {
  return {
    columns: withinRange(settings.pinned_columns, PINNED_COLUMNS_RANGE, DEFAULT_GRID.columns),
    rows: withinRange(settings.pinned_rows, PINNED_ROWS_RANGE, DEFAULT_GRID.rows),
  };
}

export function mergeEdits(file: Settings, tab: Settings, edited: ReadonlySet<EditableMember>): Settings {
  const merged: Settings = { ...file };
  for (const key of edited) merged[key] = tab[key] as never;
  const before = gridSize(file);
  const after = gridSize(merged);
  if (before.columns !== after.columns || before.rows !== after.rows) {
    merged.pinned_items = relayoutPinned(
      file.pinned_items ?? [],
      before.columns,
      before.rows,
      after.columns,
      after.rows,
    );
  }
  return merged;
}

// A failed save whose trigger the file does not hold was refused for its trigger: the back end
// keeps the last one that worked and writes the rest.
export function refusedTrigger(sent: Settings, file: Settings): string | null {
  return sent.hotkey !== file.hotkey ? sent.hotkey : null;
}
