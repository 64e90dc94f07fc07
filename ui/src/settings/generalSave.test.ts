import { describe, expect, it } from "vitest";

import { DEFAULT_SETTINGS, type Settings } from "../types";
import { mergeEdits, refusedTrigger, type EditableMember } from "./generalSave";

const file = (change: Partial<Settings>): Settings => ({ ...DEFAULT_SETTINGS, ...change });

describe("a save from the general settings", () => {
  it("lays only the edited members over the file and keeps the launcher's pinned items", () => {
    const onFile = file({ theme: "light", pinned_items: ["a", "", "b"], max_results: 10 });
    const tab = file({ theme: "dark", pinned_items: ["stale"], max_results: 4 });
    const merged = mergeEdits(onFile, tab, new Set<EditableMember>(["theme"]));
    expect(merged).toEqual({ ...onFile, theme: "dark" });
  });

  it("re-lays out the file's pinned list when the grid size changes", () => {
    const ids = Array.from({ length: 18 }, (_, i) => `id-${i}`);
    const onFile = file({ pinned_items: ids, pinned_columns: 9, pinned_rows: 2 });
    const merged = mergeEdits(
      onFile,
      file({ pinned_columns: 5, pinned_items: [] }),
      new Set<EditableMember>(["pinned_columns"]),
    );
    expect(merged.pinned_items).toEqual([
      "id-0",
      "id-1",
      "id-2",
      "id-3",
      "id-4",
      "id-9",
      "id-10",
      "id-11",
      "id-12",
      "id-13",
    ]);
    // Once on file, moving back does not bring the dropped items back.
    const back = mergeEdits(merged, file({ pinned_columns: 9 }), new Set<EditableMember>(["pinned_columns"]));
    expect(back.pinned_items.filter((id) => id !== "")).toHaveLength(10);
    expect(back.pinned_items).toHaveLength(18);
  });

  it("treats a zero grid size as the default one", () => {
    const onFile = file({ pinned_items: ["a"], pinned_columns: 0, pinned_rows: 0 });
    const merged = mergeEdits(
      onFile,
      file({ pinned_columns: 9, pinned_rows: 2 }),
      new Set<EditableMember>(["pinned_columns", "pinned_rows"]),
    );
    expect(merged.pinned_items).toEqual(["a"]);
  });

  it("names a trigger the file did not take", () => {
    expect(refusedTrigger(file({ hotkey: "Ctrl+X" }), file({ hotkey: "Control" }))).toBe("Ctrl+X");
    expect(refusedTrigger(file({ hotkey: "Alt" }), file({ hotkey: "Alt" }))).toBeNull();
  });
});
