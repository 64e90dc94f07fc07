import { useEffect, useRef } from "react";

import type { AppRecord } from "../types";
import { ResultRow, type ItemActions } from "./ResultRow";

// Scrolls the list just enough to show the row whole; only the list moves, never the window.
function scrollToShow(list: HTMLElement, row: HTMLElement) {
  if (row.offsetTop < list.scrollTop) list.scrollTop = row.offsetTop;
  else if (row.offsetTop + row.offsetHeight > list.scrollTop + list.clientHeight)
    list.scrollTop = row.offsetTop + row.offsetHeight - list.clientHeight;
}

export function ResultList({
  apps,
  selectedIndex,
  onLaunch,
  onExclude,
  onSetTags,
  onPin,
  onRunAsAdmin,
  pinnedIds,
  maxPinned,
  onSelect,
}: ItemActions & {
  apps: AppRecord[];
  selectedIndex: number;
  pinnedIds: string[];
  maxPinned: number;
  onSelect: (index: number) => void;
}) {
  const listRef = useRef<HTMLDivElement>(null);
  // A row the pointer selected is in sight already; scrolling then would slide the next row under
  // the pointer and select that one.
  const selectedByPointer = useRef(false);

  useEffect(() => {
    if (selectedByPointer.current) {
      selectedByPointer.current = false;
      return;
    }
    const list = listRef.current;
    const row = list?.querySelector<HTMLElement>('[aria-selected="true"]');
    if (list && row) scrollToShow(list, row);
  }, [selectedIndex, apps]);

  if (apps.length === 0) {
    return (
      <div className="px-5 py-8 text-center text-sm text-[#9ca3af] dark:text-[#6b7280]">見つかりません</div>
    );
  }
  // The list may use the whole content area below the search field: the window keeps the size the
  // home grid asked for, and the space under a short list would otherwise stay empty.
  return (
    <div ref={listRef} data-testid="result-list" className="relative max-h-full overflow-y-auto">
      {apps.map((app, index) => (
        <ResultRow
          key={app.id}
          app={app}
          isSelected={index === selectedIndex}
          onLaunch={onLaunch}
          onExclude={onExclude}
          onSetTags={onSetTags}
          onPin={onPin}
          onRunAsAdmin={onRunAsAdmin}
          pinnedIds={pinnedIds}
          maxPinned={maxPinned}
          onMouseEnter={() => {
            if (index === selectedIndex) return;
            selectedByPointer.current = true;
            onSelect(index);
          }}
        />
      ))}
    </div>
  );
}
