// What the back end says of the trigger (get_trigger_status), and the words the settings page
// uses for it. A refusal met at start-up and one met by a save are told with the same texts.

import { displayHotkey, isKeyCombination } from "./hotkey";

export type RefusalReason = "taken" | "invalid" | "refused";

export interface TriggerStatus {
  in_force: string | null;
  refused: { hotkey: string; reason: RefusalReason; detail: string } | null;
}

const DOUBLE_TAP_NAMES: Record<string, string> = { Shift: "Shift × 2", Alt: "Alt × 2" };

// A trigger as the control names it: the combination, or the key to tap twice (every text that
// is not "Shift" or "Alt" taps Control, as the back end reads it).
export function triggerName(hotkey: string): string {
  if (isKeyCombination(hotkey)) return displayHotkey(hotkey);
  return DOUBLE_TAP_NAMES[hotkey] ?? "Ctrl × 2";
}

export function refusalText(refused: NonNullable<TriggerStatus["refused"]>): string {
  const name = `「${triggerName(refused.hotkey)}」`;
  switch (refused.reason) {
    case "taken":
      return `${name}は他のアプリが使用しているため、ホットキーに登録できませんでした。別の組み合わせを選んでください。`;
    case "invalid":
      return `${name}はホットキーとして読み取れない組み合わせです。別の組み合わせを選んでください。`;
    case "refused":
      return `${name}をホットキーに登録できませんでした。別の組み合わせを選んでください。`;
  }
}

export function inForceText(inForce: string | null): string {
  if (inForce === null)
    return "いま有効なホットキーはありません。ランチャーはトレイアイコンのメニューから開けます。";
  return `有効なホットキー: ${triggerName(inForce)}`;
}
