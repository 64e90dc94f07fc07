import type { AppRecord } from "../types";
import { ResultRow, type ItemActions } from "./ResultRow";

export function ResultList({
  apps,
  selectedIndex,
  onLaunch,
  onExclude,
  onSetTags,
  onPin,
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
  if (apps.length === 0) {
    return (
      <div className="px-8 py-5 text-center text-sm text-[#9ca3af] dark:text-[#6b7280]">見つかりません</div>
    );
  }
  return (
    <div className="max-h-[320px] overflow-y-auto">
      {apps.map((app, index) => (
        <ResultRow
          key={app.id}
          app={app}
          isSelected={index === selectedIndex}
          onLaunch={onLaunch}
          onExclude={onExclude}
          onSetTags={onSetTags}
          onPin={onPin}
          pinnedIds={pinnedIds}
          maxPinned={maxPinned}
          onMouseEnter={() => onSelect(index)}
        />
      ))}
    </div>
  );
}
