import type { MouseEvent } from "react";

import type { AppRecord } from "../types";
import { ItemIcon } from "./ItemIcon";

export function GridTile({
  app,
  onLaunch,
  onContextMenu,
  onMouseDown,
  onFocus,
  dimmed = false,
  selected = false,
  fill = false,
  cell,
}: {
  app: AppRecord;
  onLaunch: () => void;
  onContextMenu: (event: MouseEvent) => void;
  onMouseDown?: (event: MouseEvent) => void;
  // The tile took the keyboard focus (Tab): the arrow cursor follows, so one tile is marked.
  onFocus?: () => void;
  dimmed?: boolean;
  // Chosen with the arrow keys: drawn with the selection tint.
  selected?: boolean;
  // Takes its slot's whole height (pinned slots all have one size).
  fill?: boolean;
  cell: string;
}) {
  return (
    <button
      type="button"
      title={app.name}
      data-testid="grid-tile"
      data-cell={cell}
      aria-selected={selected}
      onClick={onLaunch}
      onContextMenu={onContextMenu}
      onMouseDown={onMouseDown}
      onFocus={onFocus}
      className={`flex w-full flex-col items-center justify-center gap-1 rounded-xl p-1.5 transition-colors duration-100 select-none ${
        selected ? "bg-[#3b82f633] dark:bg-[#60a5fa33]" : "hover:bg-[#6b72801a] dark:hover:bg-[#9ca3af1a]"
      } ${fill ? "h-full" : ""} ${dimmed ? "opacity-30" : ""}`}
    >
      <ItemIcon app={app} size={40} radius={8} glyph={20} anyType />
      <span className="w-full truncate text-center text-[10px] leading-tight text-[#4b5563] dark:text-[#9ca3af]">
        {app.name}
      </span>
    </button>
  );
}
