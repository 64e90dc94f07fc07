import type { Desktop } from "../desktop";

const UNSEEN_TRIGGERS =
  "Wayland のデスクトップでは、ほかのアプリを使っている間のキー入力をランチャーが受け取れないため、ダブルタップは使えません。" +
  "キー組み合わせは、デスクトップがグローバルショートカットに対応していれば使えます (初回に確認画面が出ることがあります)。";
const BIND_THE_COMMAND =
  "確実に呼び出すには、デスクトップの設定でキーボードショートカットを追加し、次のコマンドを割り当ててください:";

// Under the trigger choices on a Wayland session: which trigger can work there and how to bind the
// one that always does.
export function WaylandTriggerNote({ desktop }: { desktop: Pick<Desktop, "session" | "toggleCommand"> }) {
  if (desktop.session !== "wayland") return null;
  return (
    <div
      role="note"
      data-testid="wayland-trigger-note"
      className="mt-3 rounded-lg border border-[#fde68a] bg-[#fffbeb] px-3 py-2 text-xs leading-relaxed text-[#92400e] dark:border-[#78350f] dark:bg-[#451a03] dark:text-[#fcd34d]"
    >
      <p>{UNSEEN_TRIGGERS}</p>
      <p className="mt-1">{BIND_THE_COMMAND}</p>
      <code className="mt-1 block select-all [overflow-wrap:anywhere] rounded bg-white/70 px-2 py-1 font-mono dark:bg-black/30">
        {desktop.toggleCommand}
      </code>
    </div>
  );
}
