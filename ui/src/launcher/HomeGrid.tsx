import { useCallback, useEffect, useRef, useState, type MouseEvent, type ReactNode } from "react";

import type { AppRecord, SectionConfig } from "../types";
import {
  ADMIN_ENTRY_CLASS,
  AdminEntryLabel,
  ContextMenu,
  EXCLUDE_ENTRY_CLASS,
  MenuEntry,
  MenuSeparator,
  PIN_ENTRY_CLASS,
  UNPIN_ENTRY_CLASS,
  canRunAsAdmin,
  pinEntryText,
  type MenuPoint,
} from "./ContextMenu";
import { GridTile } from "./GridTile";
import { runAsAdmin } from "./ResultRow";
import { countFilled, parseTags, swapPinned } from "./state";
import { SAVE_BUTTON_CLASS, TagField } from "./TagField";

const DRAG_THRESHOLD = 5;
// Every pinned slot, empty or filled, is square but never lower than a tile (6 px padding, the
// 40 px icon, 4 px gap and a 12.5 px label), so a row does not grow when its first item lands.
const SLOT_SIZE = "aspect-square min-h-[68.5px]";

interface GridMenu extends MenuPoint {
  app: AppRecord;
  pinned: boolean;
  ctrl: boolean;
}

interface Drag {
  source: number;
  startX: number;
  startY: number;
  dragging: boolean;
  target: number | null;
  ghost: MenuPoint | null;
}

function Heading({ children }: { children: string }) {
  return (
    <div className="mb-1 px-1 text-[10px] font-medium tracking-[0.05em] text-[#9ca3af] uppercase dark:text-[#6b7280]">
      {children}
    </div>
  );
}

export function HomeGrid({
  recentApps,
  frequentApps,
  pinnedApps,
  pinnedIds,
  sections,
  pinnedColumns,
  pinnedRows,
  onLaunch,
  onExclude,
  onSetTags,
  onPin,
  onUnpin,
  onReorderPinned,
  onRunAsAdmin = runAsAdmin,
  onCursor,
  cursor = null,
  empty,
}: {
  recentApps: AppRecord[];
  frequentApps: AppRecord[];
  pinnedApps: AppRecord[];
  pinnedIds: string[];
  sections: SectionConfig[];
  pinnedColumns: number;
  pinnedRows: number;
  onLaunch: (app: AppRecord) => void;
  onExclude: (app: AppRecord) => void;
  onSetTags: (app: AppRecord, tags: string[]) => void;
  onPin: (id: string) => void;
  onUnpin: (id: string) => void;
  onReorderPinned: (ids: string[]) => void;
  onRunAsAdmin?: (app: AppRecord) => void;
  // A tile took the keyboard focus: the arrow cursor moves to it.
  onCursor?: (cell: string) => void;
  // The tile the arrow keys moved to ("recent:0", "pinned:7"), or none.
  cursor?: string | null;
  // Shown in place of the grid while it has no tile to show.
  empty: ReactNode;
}) {
  const [menu, setMenu] = useState<GridMenu | null>(null);
  const [tagBar, setTagBar] = useState<{ app: AppRecord; text: string } | null>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const slotRefs = useRef<(HTMLDivElement | null)[]>([]);
  // The click that follows the release ending a drag must not launch the tile.
  const justDragged = useRef(false);
  const closeMenu = useCallback(() => setMenu(null), []);

  const slotCount = pinnedColumns * pinnedRows;
  const slotApp = (i: number) => {
    const id = pinnedIds[i] ?? "";
    return id === "" ? undefined : pinnedApps.find((app) => app.id === id);
  };
  const anyPinned = Array.from({ length: slotCount }, (_, i) => slotApp(i)).some(Boolean);

  // The window-wide listeners read the drag from a ref; the state copy only draws it.
  const dragRef = useRef<Drag | null>(null);
  const updateDrag = (next: Drag | null) => {
    dragRef.current = next;
    setDrag(next);
  };

  const pointerMove = useCallback((event: globalThis.MouseEvent) => {
    const current = dragRef.current;
    if (!current) return;
    if (!current.dragging) {
      const moved =
        Math.abs(event.clientX - current.startX) > DRAG_THRESHOLD ||
        Math.abs(event.clientY - current.startY) > DRAG_THRESHOLD;
      if (!moved) return;
    }
    event.preventDefault();
    const target = slotRefs.current.findIndex((slot) => {
      const box = slot?.getBoundingClientRect();
      return (
        box !== undefined &&
        event.clientX >= box.left &&
        event.clientX <= box.right &&
        event.clientY >= box.top &&
        event.clientY <= box.bottom
      );
    });
    const next = {
      ...current,
      dragging: true,
      target: target >= 0 && target !== current.source ? target : null,
      ghost: { x: event.clientX - 32, y: event.clientY - 32 },
    };
    dragRef.current = next;
    setDrag(next);
  }, []);

  const pointerUp = useCallback(() => {
    const current = dragRef.current;
    dragRef.current = null;
    setDrag(null);
    if (!current?.dragging) return;
    justDragged.current = true;
    setTimeout(() => (justDragged.current = false), 0);
    if (current.target !== null) onReorderPinned(swapPinned(pinnedIds, current.source, current.target));
  }, [onReorderPinned, pinnedIds]);

  const hasCandidate = drag !== null;
  useEffect(() => {
    if (!hasCandidate) return;
    window.addEventListener("mousemove", pointerMove);
    window.addEventListener("mouseup", pointerUp);
    return () => {
      window.removeEventListener("mousemove", pointerMove);
      window.removeEventListener("mouseup", pointerUp);
    };
  }, [hasCandidate, pointerMove, pointerUp]);

  if (recentApps.length === 0 && frequentApps.length === 0 && !anyPinned) return empty;

  const openMenu = (app: AppRecord, pinned: boolean) => (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    setMenu({ x: event.clientX, y: event.clientY, app, pinned, ctrl: event.ctrlKey });
  };
  const gridStyle = { gridTemplateColumns: `repeat(${pinnedColumns}, minmax(0, 1fr))` };

  const row = (section: string, apps: AppRecord[]) => (
    <div className="grid gap-[2px]" style={gridStyle}>
      {apps.slice(0, pinnedColumns).map((app, i) => (
        <GridTile
          key={app.id}
          app={app}
          cell={`${section}:${i}`}
          selected={cursor === `${section}:${i}`}
          onFocus={() => onCursor?.(`${section}:${i}`)}
          onLaunch={() => onLaunch(app)}
          onContextMenu={openMenu(app, false)}
        />
      ))}
    </div>
  );

  const pinnedArea = (
    <div className="grid gap-[2px]" style={gridStyle} data-testid="pinned-area">
      {Array.from({ length: slotCount }, (_, i) => {
        const app = slotApp(i);
        const isTarget = drag?.dragging === true && drag.target === i;
        return (
          <div
            key={i}
            ref={(element) => {
              slotRefs.current[i] = element;
            }}
            data-testid="pinned-slot"
            data-slot={i}
            className={`${SLOT_SIZE} rounded-xl transition-all duration-100 ${isTarget ? "bg-[#3b82f61a] ring-2 ring-[#60a5fa]" : ""}`}
          >
            {app ? (
              <GridTile
                app={app}
                cell={`pinned:${i}`}
                selected={cursor === `pinned:${i}`}
                onFocus={() => onCursor?.(`pinned:${i}`)}
                fill
                dimmed={drag?.dragging === true && drag.source === i}
                onLaunch={() => {
                  if (drag?.dragging || justDragged.current) return;
                  onLaunch(app);
                }}
                onContextMenu={openMenu(app, true)}
                onMouseDown={(event) => {
                  if (event.button !== 0) return;
                  updateDrag({
                    source: i,
                    startX: event.clientX,
                    startY: event.clientY,
                    dragging: false,
                    target: null,
                    ghost: null,
                  });
                }}
              />
            ) : (
              <div className="h-full rounded-xl bg-[#f3f4f680] dark:bg-[#1f29374d]" />
            )}
          </div>
        );
      })}
    </div>
  );

  const ghostApp = drag?.dragging ? slotApp(drag.source) : undefined;
  const menuFull = countFilled(pinnedIds, slotCount) >= slotCount;

  const saveTagBar = () => {
    if (!tagBar) return;
    onSetTags(tagBar.app, parseTags(tagBar.text));
    setTagBar(null);
  };

  return (
    <div className="relative px-4 py-2">
      {sections
        .filter((section) => section.visible)
        .map((section) => {
          if (section.id === "recent" && recentApps.length > 0)
            return (
              <section key="recent" className="mb-2">
                <Heading>最近使った</Heading>
                {row("recent", recentApps)}
              </section>
            );
          if (section.id === "frequent" && frequentApps.length > 0)
            return (
              <section key="frequent" className="mb-2">
                <Heading>よく使う</Heading>
                {row("frequent", frequentApps)}
              </section>
            );
          if (section.id === "pinned")
            return (
              <section key="pinned">
                <Heading>固定</Heading>
                {pinnedArea}
              </section>
            );
          return null;
        })}

      {ghostApp && drag?.ghost && (
        <div
          className="pointer-events-none fixed z-50 opacity-80"
          style={{ left: drag.ghost.x, top: drag.ghost.y }}
          data-testid="drag-ghost"
        >
          {ghostApp.icon_base64 ? (
            <img src={ghostApp.icon_base64} alt="" className="h-16 w-16 rounded-lg shadow-lg" />
          ) : (
            <div className="h-16 w-16 rounded-lg bg-[#9ca3af] shadow-lg" />
          )}
        </div>
      )}

      {menu && (
        <ContextMenu at={menu} minWidth={140} onClose={closeMenu}>
          <div className="mb-1 truncate border-b border-[#f3f4f6] px-3 py-1 text-[10px] text-[#9ca3af] dark:border-[#374151] dark:text-[#6b7280]">
            {menu.app.name}
          </div>
          {menu.ctrl && canRunAsAdmin(menu.app.item_type) && (
            <>
              <MenuEntry
                className={ADMIN_ENTRY_CLASS}
                onSelect={() => {
                  setMenu(null);
                  onRunAsAdmin(menu.app);
                }}
              >
                <AdminEntryLabel />
              </MenuEntry>
              <MenuSeparator />
            </>
          )}
          <MenuEntry
            onSelect={() => {
              setMenu(null);
              setTagBar({ app: menu.app, text: menu.app.tags.join(", ") });
            }}
          >
            タグ編集
          </MenuEntry>
          {menu.pinned ? (
            <MenuEntry
              className={UNPIN_ENTRY_CLASS}
              onSelect={() => {
                setMenu(null);
                onUnpin(menu.app.id);
              }}
            >
              固定を解除
            </MenuEntry>
          ) : (
            <MenuEntry
              className={PIN_ENTRY_CLASS}
              disabled={pinnedIds.includes(menu.app.id) || menuFull}
              onSelect={() => {
                setMenu(null);
                onPin(menu.app.id);
              }}
            >
              {pinEntryText(pinnedIds.includes(menu.app.id), menuFull)}
            </MenuEntry>
          )}
          <MenuEntry
            className={EXCLUDE_ENTRY_CLASS}
            onSelect={() => {
              setMenu(null);
              onExclude(menu.app);
            }}
          >
            除外
          </MenuEntry>
        </ContextMenu>
      )}

      {tagBar && (
        <div className="absolute right-4 bottom-2 left-4 z-30 flex gap-2 rounded-lg border border-[#e5e7eb] bg-white p-2 shadow-lg dark:border-[#374151] dark:bg-[#1f2937]">
          <TagField
            value={tagBar.text}
            onChange={(text) => setTagBar({ ...tagBar, text })}
            onSave={saveTagBar}
            onCancel={() => setTagBar(null)}
            className="flex-1"
          />
          <button type="button" className={SAVE_BUTTON_CLASS} onClick={saveTagBar}>
            保存
          </button>
          <button
            type="button"
            onClick={() => setTagBar(null)}
            className="rounded bg-[#e5e7eb] px-2 text-xs text-[#374151] hover:bg-[#d1d5db] dark:bg-[#4b5563] dark:text-[#d1d5db] dark:hover:bg-[#6b7280]"
          >
            ×
          </button>
        </div>
      )}
    </div>
  );
}
