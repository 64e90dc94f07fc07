import { describe, expect, it } from "vitest";

import { keptCombinationWarning } from "./keptCombinations";

describe("keptCombinationWarning", () => {
  it.each<[string, string | null]>([
    ["Alt+Space", "ウィンドウメニュー"],
    ["alt+space", "ウィンドウメニュー"],
    ["Ctrl+Space", "IME"],
    ["Control+Space", "IME"],
    ["Shift+Space", "入力モード"],
    ["Super+K", "GNOME"],
    ["Ctrl+Win+K", "GNOME"],
    ["Ctrl+Alt+Space", null],
    ["Ctrl+Shift+Space", null],
    ["Alt+S", null],
    ["Control", null],
    ["Shift", null],
  ])("%s: %s", (hotkey, reason) => {
    const warning = keptCombinationWarning(hotkey);
    if (reason === null) expect(warning).toBeNull();
    else expect(warning).toContain(reason);
  });
});
