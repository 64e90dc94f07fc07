import { useCallback, useEffect, useState } from "react";

import { invoke } from "../backend";
import { SettingsBanner, useMessage } from "../Banner";
import type { AppRecord } from "../types";
import { FILTER_INPUT_CLASS, MUTED, SelectAll } from "./controls";
import { DropOverlay, useDrop } from "./DropOverlay";
import { itemEditors } from "./itemEdits";
import { ItemRow } from "./ItemRow";
import { filterItems, isAllSelected, toggleAll, toggleOne } from "./lists";

export function ItemListTab({
  itemType,
  label,
  dropHint,
}: {
  itemType: "file" | "folder";
  label: string;
  dropHint: string;
}) {
  const [items, setItems] = useState<AppRecord[]>([]);
  const [filter, setFilter] = useState("");
  const [selection, setSelection] = useState<Set<string>>(new Set());
  const [message, showMessage] = useMessage();

  const fetchItems = useCallback(
    () =>
      invoke<AppRecord[]>("get_items_by_type", { itemType }).catch((error) => {
        console.error(`Failed to load ${itemType}s:`, error);
        return null;
      }),
    [itemType],
  );
  const load = useCallback(async () => {
    const list = await fetchItems();
    if (list) setItems(list);
  }, [fetchItems]);

  useEffect(() => {
    let live = true;
    void fetchItems().then((list) => live && list && setItems(list));
    return () => {
      live = false;
    };
  }, [fetchItems]);

  const onDrop = useCallback(
    async (paths: string[]) => {
      try {
        const count = await invoke<number>("register_items", { paths, itemType });
        if (count > 0) {
          showMessage(`${count} 件の${label}を登録しました`);
          await load();
        } else {
          showMessage(`新規の${label}はありませんでした`);
        }
      } catch (error) {
        console.error("Failed to register dropped items:", error);
        showMessage("登録に失敗しました");
      }
    },
    [itemType, label, load, showMessage],
  );
  const dropHighlight = useDrop(onDrop);

  const listed = filterItems(items, filter, true);
  const patch = (id: string, change: Partial<AppRecord>) =>
    setItems((list) => list.map((item) => (item.id === id ? { ...item, ...change } : item)));

  const { rename, setTags } = itemEditors(patch);
  const forget = (ids: ReadonlySet<string>) => {
    setItems((list) => list.filter((item) => !ids.has(item.id)));
    setSelection((selected) => new Set([...selected].filter((id) => !ids.has(id))));
  };
  const deleteOne = async (id: string) => {
    try {
      await invoke("delete_app", { appId: id });
      forget(new Set([id]));
    } catch (error) {
      console.error("Failed to delete:", error);
    }
  };
  const bulkDelete = async () => {
    if (selection.size === 0) return;
    const ids = [...selection];
    try {
      for (const id of ids) await invoke("delete_app", { appId: id });
    } catch (error) {
      console.error("Failed to bulk delete:", error);
      return;
    }
    forget(new Set(ids));
    showMessage(`${ids.length} 件を削除しました`);
    setSelection(new Set());
  };
  const open = async (id: string) => {
    try {
      await invoke("open_item", { appId: id });
    } catch (error) {
      console.error("Failed to open item:", error);
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <SettingsBanner message={message} />
      <div className="flex gap-2">
        <input
          value={filter}
          placeholder={`${label}を検索...`}
          onChange={(event) => setFilter(event.target.value)}
          className={FILTER_INPUT_CLASS}
        />
        {selection.size > 0 && (
          <button
            type="button"
            onClick={() => void bulkDelete()}
            className="shrink-0 rounded-lg bg-[#ef4444] px-3 text-sm text-white"
          >
            {selection.size}件を削除
          </button>
        )}
      </div>
      {listed.length > 0 && (
        <SelectAll
          count={listed.length}
          checked={isAllSelected(selection, listed)}
          onToggle={() => setSelection(toggleAll(selection, listed))}
        />
      )}
      {items.length === 0 && filter === "" ? (
        <div
          className={`rounded-xl border-2 border-dashed border-[#d1d5db] p-8 text-center text-sm dark:border-[#4b5563] ${MUTED}`}
        >
          {dropHint}
        </div>
      ) : listed.length > 0 ? (
        <div className="flex max-h-[360px] flex-col gap-1 overflow-y-auto">
          {listed.map((item) => (
            <ItemRow
              key={item.id}
              app={item}
              selected={selection.has(item.id)}
              onToggleSelect={(id) => setSelection(toggleOne(selection, id))}
              onRename={(id, name) => void rename(id, name)}
              onSetTags={(id, tags) => void setTags(id, tags)}
              onRemove={(id) => void deleteOne(id)}
              onLaunch={(id) => void open(id)}
              removeMode="delete"
            />
          ))}
        </div>
      ) : (
        <div className={`py-6 text-center text-sm ${MUTED}`}>
          {filter !== "" ? `該当する${label}が見つかりません` : `${label}が登録されていません`}
        </div>
      )}
      {dropHighlight && <DropOverlay text={dropHint} />}
    </div>
  );
}
