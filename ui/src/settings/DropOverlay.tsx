import { useEffect, useState } from "react";

import { onDragDrop } from "../backend";
import { PlusIcon } from "../icons";

// Drop notifications of the settings window, for the tab that is open; returns the highlight flag.
export function useDrop(onDrop: (paths: string[]) => void): boolean {
  const [highlight, setHighlight] = useState(false);
  useEffect(
    () =>
      onDragDrop((notice) => {
        if (notice.type === "enter" || notice.type === "over") setHighlight(true);
        else if (notice.type === "leave") setHighlight(false);
        else {
          setHighlight(false);
          if (notice.paths.length > 0) onDrop(notice.paths);
        }
      }),
    [onDrop],
  );
  return highlight;
}

export function DropOverlay({ text }: { text: string }) {
  return (
    <div className="pointer-events-none fixed inset-0 z-40 flex items-center justify-center bg-[#3b82f61a] backdrop-blur-[4px]">
      <div className="flex flex-col items-center gap-2 rounded-2xl border-2 border-dashed border-[#60a5fa] bg-white px-8 py-6 dark:bg-[#1f2937]">
        <PlusIcon size={48} className="text-[#3b82f6]" />
        <span className="text-sm font-medium">{text}</span>
      </div>
    </div>
  );
}
