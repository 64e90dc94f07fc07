import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { TriggerStatusNote } from "./TriggerStatusNote";
import type { TriggerStatus } from "./triggerStatus";

describe("TriggerStatusNote", () => {
  it.each<[string, TriggerStatus, string[]]>([
    [
      "a combination held at start, with nothing in force",
      { in_force: null, refused: { hotkey: "Ctrl+Alt+Space", reason: "taken", detail: "already taken" } },
      [
        "「Ctrl+Alt+Space」は他のアプリが使用しているため",
        "別の組み合わせを選んでください",
        "トレイアイコン",
      ],
    ],
    [
      "a refused save, with the double tap before still in force",
      { in_force: "Alt", refused: { hotkey: "Ctrl+Return", reason: "refused", detail: "no display" } },
      ["「Ctrl+Enter」をホットキーに登録できませんでした", "有効なホットキー: Alt × 2"],
    ],
    [
      "a text that is no combination",
      { in_force: "Ctrl+K", refused: { hotkey: "Ctrl+Nope", reason: "invalid", detail: "unknown key" } },
      ["読み取れない組み合わせ", "有効なホットキー: Ctrl+K"],
    ],
  ])("%s is an alert in Japanese, without the back end's own text", (_, status, texts) => {
    render(<TriggerStatusNote status={status} shown={status.refused!.hotkey} />);
    const alert = screen.getByRole("alert");
    for (const text of texts) expect(alert).toHaveTextContent(text);
    expect(alert).not.toHaveTextContent(status.refused!.detail);
  });

  it("names the trigger in force when nothing was refused, and warns of a combination the desktop keeps", () => {
    render(<TriggerStatusNote status={{ in_force: "Ctrl+Space", refused: null }} shown="Ctrl+Space" />);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByTestId("trigger-in-force")).toHaveTextContent("有効なホットキー: Ctrl+Space");
    expect(screen.getByTestId("trigger-kept-warning")).toHaveTextContent("IME");
  });
});
