import type { AppRecord } from "../types";

export type StartKind = "launch" | "admin";

// What the user reads when an item does not start: what failed and what to do, in a few plain
// words. The back end's own text is kept for the console; here it only tells the causes apart.
export function launchFailureText(
  item: Pick<AppRecord, "name" | "item_type">,
  kind: StartKind,
  error: unknown,
): string {
  const raw = String(error);
  const name = `「${item.name}」`;
  if (raw.includes("pkexec is not installed"))
    return `${name}を管理者として実行できません。pkexec (policykit-1) をインストールしてください`;
  if (raw.includes("declined")) return `${name}の管理者としての実行は取り消されました`;
  if (raw.includes("No terminal found"))
    return `${name}を実行する端末が見つかりません。端末アプリをインストールしてください`;
  if (kind === "admin") return `${name}を管理者として実行できませんでした`;
  switch (item.item_type) {
    case "file":
    case "folder":
      return `${name}を開けませんでした。移動または削除されていないか確かめてください`;
    case "command":
      return `コマンド${name}を実行できませんでした。設定でコマンドを確かめてください`;
    default:
      return `${name}を起動できませんでした。アンインストールされていれば、設定でフォルダを再スキャンしてください`;
  }
}
