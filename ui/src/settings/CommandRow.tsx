import { TerminalIcon } from "../icons";
import type { AppRecord } from "../types";
import { MUTED } from "./controls";

export function CommandRow({
  item,
  onRun,
  onEdit,
  onDelete,
}: {
  item: AppRecord;
  onRun: () => void;
  onEdit: () => void;
  onDelete: () => void;
}) {
  const small = "rounded px-2 py-0.5 text-xs";
  return (
    <div
      data-testid="command-row"
      className="group flex items-center gap-3 rounded-lg px-3 py-2 hover:bg-[#f3f4f6] dark:hover:bg-[#1f2937]"
    >
      <div className="flex h-8 w-8 shrink-0 items-center justify-center rounded-md bg-[#e5e7eb] dark:bg-[#374151]">
        <TerminalIcon size={16} />
      </div>
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm font-medium">{item.name}</div>
        <div className={`text-[10px] ${MUTED}`}>
          {item.launch_count > 0 ? `${item.launch_count}回実行` : "未実行"}
        </div>
      </div>
      <div className="flex gap-1 opacity-0 group-hover:opacity-100">
        <button
          type="button"
          title="実行"
          onClick={onRun}
          className={`${small} bg-[#dcfce7] text-[#15803d] dark:bg-[#14532d] dark:text-[#86efac]`}
        >
          実行
        </button>
        <button
          type="button"
          title="編集"
          onClick={onEdit}
          className={`${small} bg-[#e5e7eb] text-[#374151] dark:bg-[#374151] dark:text-[#d1d5db]`}
        >
          編集
        </button>
        <button
          type="button"
          title="削除"
          onClick={onDelete}
          className={`${small} bg-[#fee2e2] text-[#b91c1c] dark:bg-[#7f1d1d] dark:text-[#fca5a5]`}
        >
          削除
        </button>
      </div>
    </div>
  );
}
