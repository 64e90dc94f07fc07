// The search field's keys: result selection, search history and Escape's three steps.

export interface SearchKeyState {
  query: string;
  selected: number;
  listLength: number;
  history: readonly string[];
  historyPos: number;
  savedQuery: string;
}

export interface KeyInput {
  key: string;
  ctrlKey: boolean;
  isComposing?: boolean;
  keyCode?: number;
}

export interface KeyOutcome {
  preventDefault: boolean;
  query?: string;
  selected?: number;
  historyPos?: number;
  savedQuery?: string;
  effect?: "launch" | "hide" | "openSettings";
}

const PASS: KeyOutcome = { preventDefault: false };

// While an input method composes, Enter confirms the conversion and the arrows pick candidates: those
// keys belong to the input method. Browsers mark them with isComposing, and with key code 229 on the
// press that ends the composition.
export function isImeKey(input: KeyInput): boolean {
  return input.isComposing === true || input.keyCode === 229;
}

export function searchKey(state: SearchKeyState, input: KeyInput): KeyOutcome {
  if (isImeKey(input)) return PASS;
  const { key, ctrlKey } = input;
  const browsing = state.historyPos >= 0;

  if (ctrlKey && key === "ArrowUp" && state.history.length > 0) {
    const historyPos = Math.min(state.historyPos + 1, state.history.length - 1);
    return {
      preventDefault: true,
      savedQuery: browsing ? state.savedQuery : state.query,
      historyPos,
      query: state.history[historyPos],
    };
  }
  if (ctrlKey && key === "ArrowDown" && browsing) {
    const historyPos = state.historyPos - 1;
    return {
      preventDefault: true,
      historyPos,
      query: historyPos >= 0 ? state.history[historyPos] : state.savedQuery,
    };
  }
  switch (key) {
    case "ArrowDown":
      return { preventDefault: true, selected: Math.min(state.selected + 1, state.listLength - 1) };
    case "ArrowUp":
      return { preventDefault: true, selected: Math.max(state.selected - 1, 0) };
    case "Enter":
      return state.selected >= 0 && state.selected < state.listLength
        ? { preventDefault: true, effect: "launch" }
        : { preventDefault: true };
    case "Escape":
      if (browsing) return { preventDefault: true, historyPos: -1, query: state.savedQuery };
      if (state.query !== "") return { preventDefault: true, query: "" };
      return { preventDefault: true, effect: "hide" };
    case ",":
      return ctrlKey ? { preventDefault: true, effect: "openSettings" } : PASS;
    default:
      return PASS;
  }
}
