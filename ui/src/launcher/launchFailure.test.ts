import { describe, expect, it } from "vitest";

import { launchFailureText, type StartKind } from "./launchFailure";

const app = { name: "Editor", item_type: "app" };

describe("launch failure text", () => {
  it.each<[string, { name: string; item_type: string }, StartKind, string, string]>([
    [
      "a program that is gone",
      app,
      "launch",
      "Failed to launch: No such file or directory",
      "「Editor」を起動できませんでした。",
    ],
    [
      "no terminal for a console entry",
      app,
      "launch",
      "Failed to launch: No terminal found (looked for $TERMINAL, xterm)",
      "端末が見つかりません",
    ],
    [
      "no pkexec for an item",
      app,
      "admin",
      "pkexec failed: pkexec is not installed, so nothing can run as administrator",
      "pkexec (policykit-1) をインストール",
    ],
    [
      "no pkexec for a command",
      { name: "build", item_type: "command" },
      "launch",
      "Failed to launch command: pkexec is not installed, so nothing can run as administrator",
      "「build」を管理者として実行できません",
    ],
    [
      "a declined prompt",
      app,
      "admin",
      "pkexec failed: the request for administrator rights was declined (code 126)",
      "取り消されました",
    ],
    [
      "a file that moved",
      { name: "memo.txt", item_type: "file" },
      "launch",
      "Failed to open: denied",
      "「memo.txt」を開けませんでした",
    ],
    [
      "a command that cannot run",
      { name: "build", item_type: "command" },
      "launch",
      "Command is empty",
      "コマンド「build」を実行できませんでした",
    ],
  ])("%s", (_, item, kind, raw, expected) => {
    const text = launchFailureText(item, kind, raw);
    expect(text).toContain(expected);
    // Only the page's own words: nothing of the back end's English text.
    expect(text).not.toMatch(/failed|launch|declined|terminal found|No such/i);
  });
});
