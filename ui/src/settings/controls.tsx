// Small controls shared by the settings tabs.

import type { PageBounds } from "./lists";

export const MUTED = "text-[#9ca3af] dark:text-[#6b7280]";
export const FILTER_INPUT_CLASS =
  "w-full rounded-lg border border-[#e5e7eb] bg-[#f3f4f6] px-3 py-2 text-sm outline-none focus:border-[#60a5fa] dark:border-[#374151] dark:bg-[#1f2937]";

export function Switch({
  on,
  onToggle,
  small = false,
  label,
}: {
  on: boolean;
  onToggle: () => void;
  small?: boolean;
  label: string;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={label}
      onClick={onToggle}
      className={`relative shrink-0 rounded-full transition-colors ${small ? "h-5 w-9" : "h-6 w-11"} ${
        on ? "bg-[#3b82f6]" : "bg-[#d1d5db] dark:bg-[#4b5563]"
      }`}
    >
      <span
        className={`absolute top-0.5 left-0.5 rounded-full bg-white shadow transition-transform ${
          small ? "h-4 w-4" : "h-5 w-5"
        } ${on ? (small ? "translate-x-4" : "translate-x-5") : ""}`}
      />
    </button>
  );
}

export function SelectAll({
  count,
  checked,
  onToggle,
}: {
  count: number;
  checked: boolean;
  onToggle: () => void;
}) {
  return (
    <label className={`flex items-center gap-2 text-xs ${MUTED}`}>
      <input type="checkbox" checked={checked} onChange={onToggle} />
      すべて選択 ({count}件)
    </label>
  );
}

// Moves through a list shown a page at a time: "101–200 / 1487件" between the previous and next
// page. Shown only when the list is longer than one page.
export function Pager({
  bounds,
  total,
  onPage,
}: {
  bounds: PageBounds;
  total: number;
  onPage: (page: number) => void;
}) {
  if (bounds.pages <= 1) return null;
  const button =
    "rounded-md bg-[#e5e7eb] px-2 py-1 text-xs font-medium hover:bg-[#d1d5db] disabled:opacity-40 dark:bg-[#374151] dark:hover:bg-[#4b5563]";
  return (
    <nav aria-label="ページ" className={`flex items-center justify-center gap-3 text-xs ${MUTED}`}>
      <button
        type="button"
        className={button}
        disabled={bounds.page === 0}
        onClick={() => onPage(bounds.page - 1)}
      >
        ‹ 前へ
      </button>
      <span data-testid="page-range">
        {bounds.first + 1}–{bounds.end} / {total}件
      </span>
      <button
        type="button"
        className={button}
        disabled={bounds.page === bounds.pages - 1}
        onClick={() => onPage(bounds.page + 1)}
      >
        次へ ›
      </button>
    </nav>
  );
}
