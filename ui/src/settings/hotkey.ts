// The hotkey recorder turns one key press into the trigger text the back end registers.

export type RecorderOutcome = { kind: "cancel" } | { kind: "wait" } | { kind: "record"; hotkey: string };

export interface RecorderKey {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey?: boolean;
  // AltGr held (getModifierState("AltGraph")), and the physical key ("KeyQ").
  altGraph?: boolean;
  code?: string;
}

// AltGr picks a key's third character; it is no modifier a trigger can be registered with.
const MODIFIER_KEYS = new Set(["Control", "Alt", "Shift", "Meta", "AltGraph"]);

// The key under the finger, for a press whose character AltGr chose ("@" on a German Q).
function physicalKeyName(code: string | undefined): string | null {
  const match = code ? /^(?:Key|Digit)([A-Z0-9])$/.exec(code) : null;
  return match ? match[1] : null;
}

export function recordKey(event: RecorderKey): RecorderOutcome {
  if (event.key === "Escape" && !event.ctrlKey && !event.altKey && !event.shiftKey) return { kind: "cancel" };
  if (MODIFIER_KEYS.has(event.key)) return { kind: "wait" };
  // The Windows key is not a modifier of the trigger.
  // Windows reports AltGr as Ctrl and Alt as well; its Alt half is never the user's own.
  const altGraph = event.altGraph ?? false;
  const modifiers = [
    event.ctrlKey ? "Ctrl" : null,
    event.altKey && !altGraph ? "Alt" : null,
    event.shiftKey ? "Shift" : null,
  ].filter((name): name is string => name !== null);
  if (modifiers.length === 0) return { kind: "wait" };
  let name = (altGraph && physicalKeyName(event.code)) || event.key;
  if (name === " ") name = "Space";
  else if (name === "Enter") name = "Return";
  else if (name.length === 1) name = name.toUpperCase();
  return { kind: "record", hotkey: [...modifiers, name].join("+") };
}

export function isKeyCombination(hotkey: string): boolean {
  return hotkey.includes("+");
}

export function displayHotkey(hotkey: string): string {
  return hotkey
    .split("+")
    .map((part) => (part === "Return" ? "Enter" : part))
    .join("+");
}
