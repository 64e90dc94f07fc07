import { describe, expect, it } from "vitest";

import { displayHotkey, recordKey } from "./hotkey";

const press = (
  key: string,
  mods: { ctrl?: boolean; alt?: boolean; shift?: boolean; meta?: boolean } = {},
) => ({
  key,
  ctrlKey: mods.ctrl ?? false,
  altKey: mods.alt ?? false,
  shiftKey: mods.shift ?? false,
  metaKey: mods.meta ?? false,
});

describe("hotkey recorder", () => {
  it.each([
    ["Ctrl+Shift+K", press("K", { ctrl: true, shift: true })],
    ["Shift+A", press("A", { shift: true })],
    ["Alt+Space", press(" ", { alt: true })],
    ["Ctrl+Return", press("Enter", { ctrl: true })],
    ["Ctrl+Alt+F5", press("F5", { alt: true, ctrl: true })],
    ["Ctrl+K", press("k", { ctrl: true })],
    ["Ctrl+Escape", press("Escape", { ctrl: true })],
  ])("records %s", (hotkey, event) => {
    expect(recordKey(event)).toEqual({ kind: "record", hotkey });
  });

  it.each([
    ["Shift alone", press("Shift", { shift: true })],
    ["Control alone", press("Control", { ctrl: true })],
    ["a key without modifiers", press("a")],
    ["the Windows key as the only modifier", press("a", { meta: true })],
  ])("keeps waiting on %s", (_, event) => {
    expect(recordKey(event)).toEqual({ kind: "wait" });
  });

  // Ctrl, AltGr, Q on a German layout: AltGr is waited through and the Q key is recorded, not the
  // "@" AltGr makes of it (Chromium on Windows reports AltGr as Ctrl and Alt as well).
  it.each([
    [
      "AltGr alone",
      { ...press("AltGraph", { ctrl: true }), altGraph: true, code: "AltRight" },
      { kind: "wait" },
    ],
    [
      "Ctrl+AltGr+Q on Linux",
      { ...press("@", { ctrl: true }), altGraph: true, code: "KeyQ" },
      { kind: "record", hotkey: "Ctrl+Q" },
    ],
    [
      "Ctrl+AltGr+Q on Windows",
      { ...press("@", { ctrl: true, alt: true }), altGraph: true, code: "KeyQ" },
      { kind: "record", hotkey: "Ctrl+Q" },
    ],
    [
      "Ctrl+Shift+AltGr+7",
      { ...press("{", { ctrl: true, shift: true }), altGraph: true, code: "Digit7" },
      { kind: "record", hotkey: "Ctrl+Shift+7" },
    ],
  ])("AltGr: %s", (_, event, outcome) => {
    expect(recordKey(event)).toEqual(outcome);
  });

  it("cancels on Escape alone", () => {
    expect(recordKey(press("Escape"))).toEqual({ kind: "cancel" });
  });

  it("shows Return as Enter", () => {
    expect(displayHotkey("Ctrl+Return")).toBe("Ctrl+Enter");
    expect(displayHotkey("Alt+Space")).toBe("Alt+Space");
  });
});
