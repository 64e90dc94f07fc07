import { describe, expect, it } from "vitest";

import { searchKey, type KeyInput, type SearchKeyState } from "./keys";

const base: SearchKeyState = {
  query: "typed",
  selected: 0,
  listLength: 3,
  history: ["newest", "older"],
  historyPos: -1,
  savedQuery: "",
};

// Applies outcomes the way the view does, for sequences of keys.
function press(state: SearchKeyState, ...keys: KeyInput[]) {
  const effects: string[] = [];
  for (const key of keys) {
    const outcome = searchKey(state, key);
    state = {
      ...state,
      query: outcome.query ?? state.query,
      selected: outcome.selected ?? state.selected,
      historyPos: outcome.historyPos ?? state.historyPos,
      savedQuery: outcome.savedQuery ?? state.savedQuery,
    };
    if (outcome.effect) effects.push(outcome.effect);
  }
  return { state, effects };
}

const key = (name: string, ctrlKey = false): KeyInput => ({ key: name, ctrlKey });

describe("search field keys", () => {
  it("browses the history and comes back to the typed text", () => {
    const up = press(base, key("ArrowUp", true), key("ArrowUp", true), key("ArrowUp", true));
    expect(up.state).toMatchObject({ query: "older", historyPos: 1, savedQuery: "typed" });
    const down = press(up.state, key("ArrowDown", true), key("ArrowDown", true));
    expect(down.state).toMatchObject({ query: "typed", historyPos: -1 });
  });

  it("Escape restores the typed text, then clears it, then hides", () => {
    const browsing = press(base, key("ArrowUp", true)).state;
    const first = press(browsing, key("Escape"));
    expect(first.state).toMatchObject({ query: "typed", historyPos: -1 });
    const second = press(first.state, key("Escape"));
    expect(second.state.query).toBe("");
    expect(second.effects).toEqual([]);
    expect(press(second.state, key("Escape")).effects).toEqual(["hide"]);
  });

  it("Ctrl+arrows fall through to the selection when there is nothing to browse", () => {
    expect(searchKey({ ...base, history: [], selected: 2 }, key("ArrowUp", true))).toEqual({
      preventDefault: true,
      selected: 1,
    });
    expect(searchKey(base, key("ArrowDown", true))).toEqual({ preventDefault: true, selected: 1 });
  });

  it.each([
    ["down stops at the last row", { selected: 2 }, "ArrowDown", 2],
    ["down in an empty list highlights nothing", { selected: 0, listLength: 0 }, "ArrowDown", -1],
    ["up stops at the first row", { selected: 0 }, "ArrowUp", 0],
  ])("%s", (_, change, name, selected) => {
    expect(searchKey({ ...base, ...change }, key(name)).selected).toBe(selected);
  });

  it("Enter launches only an existing row; Ctrl+, opens the settings; other keys keep their default", () => {
    expect(searchKey(base, key("Enter")).effect).toBe("launch");
    expect(searchKey({ ...base, listLength: 0 }, key("Enter"))).toEqual({ preventDefault: true });
    expect(searchKey({ ...base, listLength: 0, selected: -1 }, key("Enter")).effect).toBeUndefined();
    expect(searchKey(base, key(",", true))).toEqual({ preventDefault: true, effect: "openSettings" });
    expect(searchKey(base, key("Tab"))).toEqual({ preventDefault: false });
    expect(searchKey(base, key(","))).toEqual({ preventDefault: false });
  });

  it.each(["Enter", "Escape", "ArrowDown", "ArrowUp"])(
    "%s belongs to the input method while it composes",
    (name) => {
      const emptyQuery = { ...base, query: "" };
      expect(searchKey(emptyQuery, { key: name, ctrlKey: false, isComposing: true })).toEqual({
        preventDefault: false,
      });
      expect(searchKey(emptyQuery, { key: name, ctrlKey: false, keyCode: 229 })).toEqual({
        preventDefault: false,
      });
    },
  );
});
