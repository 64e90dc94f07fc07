import { useCallback, useState, type MouseEvent } from "react";

import { invoke } from "../backend";
import { useDesktop } from "../desktop";
import type { AppRecord } from "../types";
import {
  ADMIN_ENTRY_CLASS,
  AdminEntryLabel,
  ContextMenu,
  EXCLUDE_ENTRY_CLASS,
  MenuEntry,
  MenuSeparator,
  PIN_ENTRY_CLASS,
  canRunAsAdmin,
  pinEntryText,
  type MenuPoint,
} from "./ContextMenu";
import { detailLine } from "./detail";
import { ItemIcon } from "./ItemIcon";
import { parseTags } from "./state";
import { SAVE_BUTTON_CLASS, TagField } from "./TagField";

export interface ItemActions {
  onLaunch: (app: AppRecord) => void;
  onExclude: (app: AppRecord) => void;
  onSetTags: (app: AppRecord, tags: string[]) => void;
  onPin: (id: string) => void;
  // The launcher tells the user when it fails; without it the failure is only logged.
  onRunAsAdmin?: (app: AppRecord) => void;
}

export function runAsAdmin(app: AppRecord) {
  invoke("launch_app_as_admin", { appId: app.id }).catch((error) => console.error(error));
}

async function openInTerminal(folderPath: string) {
  try {
    await invoke("open_folder_with", { folderPath, program: "wt" });
  } catch {
    await invoke("open_folder_with", { folderPath, program: "cmd" }).catch((error) => console.error(error));
  }
}

export function ResultRow({
  app,
  isSelected,
  onLaunch,
  onExclude,
  onSetTags,
  onPin,
  onRunAsAdmin = runAsAdmin,
  pinnedIds,
  maxPinned,
  onMouseEnter,
}: ItemActions & {
  app: AppRecord;
  isSelected: boolean;
  pinnedIds: string[];
  maxPinned: number;
  onMouseEnter: () => void;
}) {
  const [menu, setMenu] = useState<(MenuPoint & { ctrl: boolean }) | null>(null);
  const desktop = useDesktop().kind;
  const [editing, setEditing] = useState(false);
  const [tagText, setTagText] = useState("");
  const closeMenu = useCallback(() => setMenu(null), []);

  const pinned = pinnedIds.includes(app.id);
  const full = pinnedIds.filter((id) => id !== "").length >= maxPinned;
  const detail = detailLine(app);

  const choose = (action: () => void) => () => {
    setMenu(null);
    action();
  };
  const saveTags = () => {
    onSetTags(app, parseTags(tagText));
    setEditing(false);
  };

  return (
    <div
      data-testid="result-row"
      aria-selected={isSelected}
      onMouseEnter={onMouseEnter}
      onClick={() => !editing && onLaunch(app)}
      onContextMenu={(event: MouseEvent) => {
        event.preventDefault();
        setMenu({ x: event.clientX, y: event.clientY, ctrl: event.ctrlKey });
      }}
      className={`cursor-pointer px-5 py-2.5 transition-colors duration-100 ${
        isSelected ? "bg-[#3b82f633] dark:bg-[#60a5fa33]" : "hover:bg-[#6b72801a] dark:hover:bg-[#9ca3af1a]"
      }`}
    >
      <div className="flex items-center gap-3">
        <ItemIcon app={app} size={32} radius={6} glyph={16} />
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-medium text-[#111827] dark:text-[#f3f4f6]">{app.name}</div>
          <div className="truncate text-[10px] text-[#9ca3af] dark:text-[#6b7280]" title={detail}>
            {detail}
          </div>
          {!editing && app.tags.length > 0 && (
            <div className="mt-0.5 flex gap-1">
              {app.tags.slice(0, 3).map((tag, i) => (
                <span
                  key={`${tag}-${i}`}
                  data-testid="tag-pill"
                  className="rounded-full bg-[#e5e7ebcc] px-1.5 py-0.5 text-[10px] text-[#4b5563] dark:bg-[#374151cc] dark:text-[#9ca3af]"
                >
                  {tag}
                </span>
              ))}
            </div>
          )}
        </div>
        {!editing && app.launch_count > 0 && (
          <span className="shrink-0 text-xs text-[#9ca3af] dark:text-[#6b7280]">{app.launch_count}回</span>
        )}
      </div>
      {editing && (
        <div className="mt-1.5 ml-11 flex gap-2" onClick={(event) => event.stopPropagation()}>
          <TagField
            value={tagText}
            onChange={setTagText}
            onSave={saveTags}
            onCancel={() => setEditing(false)}
            className="flex-1"
          />
          <button type="button" className={SAVE_BUTTON_CLASS} onClick={saveTags}>
            保存
          </button>
        </div>
      )}
      {menu && (
        <ContextMenu at={menu} minWidth={120} onClose={closeMenu}>
          {menu.ctrl && canRunAsAdmin(app.item_type) && (
            <>
              <MenuEntry className={ADMIN_ENTRY_CLASS} onSelect={choose(() => onRunAsAdmin(app))}>
                <AdminEntryLabel />
              </MenuEntry>
              <MenuSeparator />
            </>
          )}
          <MenuEntry
            onSelect={choose(() => {
              setTagText(app.tags.join(", "));
              setEditing(true);
            })}
          >
            タグ編集
          </MenuEntry>
          {app.item_type === "folder" && (
            <>
              <MenuEntry
                onSelect={choose(() => {
                  invoke("open_folder_with", { folderPath: app.exe_path, program: "explorer" }).catch(
                    (error) => console.error(error),
                  );
                })}
              >
                {desktop === "linux" ? "ファイルマネージャーで開く" : "エクスプローラーで開く"}
              </MenuEntry>
              <MenuEntry onSelect={choose(() => void openInTerminal(app.exe_path))}>
                ターミナルで開く
              </MenuEntry>
            </>
          )}
          <MenuEntry
            disabled={pinned || full}
            className={PIN_ENTRY_CLASS}
            onSelect={choose(() => onPin(app.id))}
          >
            {pinEntryText(pinned, full)}
          </MenuEntry>
          <MenuEntry className={EXCLUDE_ENTRY_CLASS} onSelect={choose(() => onExclude(app))}>
            除外
          </MenuEntry>
        </ContextMenu>
      )}
    </div>
  );
}
