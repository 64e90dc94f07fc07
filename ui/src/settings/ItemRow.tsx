import { useRef, useState } from "react";

import { EyeIcon, EyeSlashIcon, PlayIcon, TagIcon, TrashIcon } from "../icons";
import { detailLine } from "../launcher/detail";
import { parseTags } from "../launcher/state";
import { SAVE_BUTTON_CLASS, TAG_INPUT_CLASS } from "../launcher/TagField";
import type { AppRecord } from "../types";
import { MUTED } from "./controls";

export type RemoveMode = "exclude" | "include" | "delete";

export function ItemRow({
  app,
  selected,
  onToggleSelect,
  onRename,
  onSetTags,
  onRemove,
  onLaunch,
  removeMode,
}: {
  app: AppRecord;
  selected: boolean;
  onToggleSelect: (id: string) => void;
  onRename: (id: string, name: string) => void;
  onSetTags: (id: string, tags: string[]) => void;
  onRemove: (id: string) => void;
  onLaunch: (id: string) => void;
  removeMode: RemoveMode;
}) {
  // A command's path is its stored script; the row shows its first line as the launcher does.
  const detail = detailLine(app);
  const [editingName, setEditingName] = useState(false);
  const [nameText, setNameText] = useState(app.name);
  const [editingTags, setEditingTags] = useState(false);
  const [tagText, setTagText] = useState(app.tags.join(", "));

  // Enter closes the field, and the field going away may blur it too: one rename per edit.
  const renaming = useRef(false);
  const finishRename = () => {
    if (!renaming.current) return;
    renaming.current = false;
    const trimmed = nameText.trim();
    if (trimmed !== "" && nameText !== app.name) onRename(app.id, trimmed);
    setEditingName(false);
  };
  const saveTags = () => {
    onSetTags(app.id, parseTags(tagText));
    setEditingTags(false);
  };

  const look = selected
    ? "border-[#3b82f6] bg-[#eff6ff] dark:bg-[#1e3a8a33]"
    : removeMode === "include"
      ? "border-[#e5e7eb] bg-[#f3f4f680] dark:border-[#374151] dark:bg-[#1f29374d]"
      : "border-[#e5e7eb] bg-white dark:border-[#374151] dark:bg-[#1f2937cc]";
  const iconButton = `rounded p-1 ${MUTED}`;

  return (
    <div data-testid="item-row" className={`rounded-lg border p-3 ${look}`}>
      <div className="flex items-center gap-2">
        <input
          type="checkbox"
          aria-label={`${app.name} を選択`}
          checked={selected}
          onChange={() => onToggleSelect(app.id)}
        />
        {app.icon_base64 ? (
          <img src={app.icon_base64} alt="" className="h-8 w-8 shrink-0 rounded-md" />
        ) : (
          <div className="h-8 w-8 shrink-0 rounded-md bg-[#e5e7eb] dark:bg-[#374151]" />
        )}
        <div className="min-w-0 flex-1">
          {editingName ? (
            <input
              autoFocus
              aria-label="名前"
              value={nameText}
              onChange={(event) => setNameText(event.target.value)}
              onBlur={finishRename}
              onKeyDown={(event) => {
                if (event.nativeEvent.isComposing || event.keyCode === 229) return;
                if (event.key === "Enter") finishRename();
              }}
              className="w-full rounded border border-[#3b82f6] bg-transparent px-1 text-sm font-medium outline-none"
            />
          ) : (
            <button
              type="button"
              title="クリックで名前を変更"
              onClick={() => {
                setNameText(app.name);
                renaming.current = true;
                setEditingName(true);
              }}
              className="block w-full truncate text-left text-sm font-medium hover:text-[#3b82f6]"
            >
              {app.name}
            </button>
          )}
          <div className={`truncate text-[10px] ${MUTED}`} title={detail}>
            {detail}
          </div>
        </div>
        {removeMode !== "include" && (
          <button
            type="button"
            title="起動"
            className={`${iconButton} hover:text-[#22c55e]`}
            onClick={() => onLaunch(app.id)}
          >
            <PlayIcon size={14} />
          </button>
        )}
        <button
          type="button"
          title="タグ編集"
          className={`${iconButton} hover:text-[#3b82f6]`}
          onClick={() => {
            setTagText(app.tags.join(", "));
            setEditingTags(!editingTags);
          }}
        >
          <TagIcon size={14} />
        </button>
        {removeMode === "exclude" && (
          <button
            type="button"
            title="除外"
            className={`${iconButton} hover:text-[#eab308]`}
            onClick={() => onRemove(app.id)}
          >
            <EyeSlashIcon size={14} />
          </button>
        )}
        {removeMode === "include" && (
          <button
            type="button"
            title="復旧"
            className={`${iconButton} hover:text-[#22c55e]`}
            onClick={() => onRemove(app.id)}
          >
            <EyeIcon size={14} />
          </button>
        )}
        {removeMode === "delete" && (
          <button
            type="button"
            title="削除"
            className={`${iconButton} hover:text-[#ef4444]`}
            onClick={() => onRemove(app.id)}
          >
            <TrashIcon size={14} />
          </button>
        )}
      </div>
      {editingTags && (
        <div className="mt-2 ml-7 flex gap-2">
          <input
            autoFocus
            value={tagText}
            placeholder="タグをカンマ区切りで入力"
            onChange={(event) => setTagText(event.target.value)}
            onKeyDown={(event) => {
              if (event.nativeEvent.isComposing || event.keyCode === 229) return;
              if (event.key === "Enter") saveTags();
            }}
            className={`${TAG_INPUT_CLASS} flex-1`}
          />
          <button type="button" className={SAVE_BUTTON_CLASS} onClick={saveTags}>
            保存
          </button>
        </div>
      )}
      {!editingTags && app.tags.length > 0 && (
        <div className="mt-1.5 ml-12 flex flex-wrap gap-1">
          {app.tags.map((tag, i) => (
            <span
              key={`${tag}-${i}`}
              className="rounded-full bg-[#dbeafecc] px-1.5 py-0.5 text-[10px] text-[#2563eb] dark:bg-[#1e3a8a4d] dark:text-[#60a5fa]"
            >
              {tag}
            </span>
          ))}
        </div>
      )}
    </div>
  );
}
