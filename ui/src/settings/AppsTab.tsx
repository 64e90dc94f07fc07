import { useCallback, useDeferredValue, useEffect, useState } from "react";

import { invoke } from "../backend";
import { SettingsBanner, useMessage } from "../Banner";
import { askDesktop, useDesktop } from "../desktop";
import { PlusIcon } from "../icons";
import { splitDropped } from "../launcher/state";
import type { AppRecord } from "../types";
import { FILTER_INPUT_CLASS, MUTED, Pager, SelectAll } from "./controls";
import { DropOverlay, useDrop } from "./DropOverlay";
import { itemEditors } from "./itemEdits";
import { ItemRow } from "./ItemRow";
import { filterItems, isAllSelected, mergeByName, pageBounds, toggleAll, toggleOne } from "./lists";

type View = "active" | "excluded";
type Loading = "loading" | "ready" | "failed";

// Every application and command of the catalogue, by name. The launcher's own list is cut at a
// limit; these two are not, so an item beyond any limit can still be renamed or excluded here.
async function fetchActive() {
  try {
    const [apps, commands] = await Promise.all([
      invoke<AppRecord[]>("get_items_by_type", { itemType: "app" }),
      invoke<AppRecord[]>("get_items_by_type", { itemType: "command" }),
    ]);
    return mergeByName(apps, commands);
  } catch (error) {
    console.error("Failed to load apps:", error);
    return null;
  }
}

// The excluded applications and commands, by name: a command excluded here is restored here too.
async function fetchExcluded() {
  const [apps, commands] = await Promise.all([
    invoke<AppRecord[]>("get_excluded_apps"),
    invoke<AppRecord[]>("get_excluded_items_by_type", { itemType: "command" }),
  ]);
  return mergeByName(apps, commands);
}

// What the tab asks to be dropped: the program files and shortcuts of each desktop.
const DROPPABLE = { windows: "exe / lnk ファイル", linux: "プログラムまたは .desktop ファイル" } as const;

export function AppsTab() {
  const desktop = useDesktop().kind;
  const [active, setActive] = useState<AppRecord[]>([]);
  const [excluded, setExcluded] = useState<AppRecord[]>([]);
  const [activeLoading, setActiveLoading] = useState<Loading>("loading");
  const [excludedLoading, setExcludedLoading] = useState<Loading>("loading");
  const [filter, setFilter] = useState("");
  // Typing stays quick however long the list: the rows follow the field when there is time.
  const listedFilter = useDeferredValue(filter);
  const [page, setPage] = useState(0);
  const [view, setView] = useState<View>("active");
  const [selection, setSelection] = useState<Set<string>>(new Set());
  const [message, showMessage] = useMessage();

  const loadActive = useCallback(async () => {
    const list = await fetchActive();
    if (list) setActive(list);
  }, []);

  useEffect(() => {
    let live = true;
    void fetchActive().then((list) => {
      if (!live) return;
      if (list) setActive(list);
      setActiveLoading(list ? "ready" : "failed");
    });
    fetchExcluded()
      .then((list) => {
        if (!live) return;
        setExcluded(list);
        setExcludedLoading("ready");
      })
      .catch((error) => {
        console.error("Failed to load excluded apps:", error);
        if (live) setExcludedLoading("failed");
      });
    return () => {
      live = false;
    };
  }, []);

  const onDrop = useCallback(
    async (paths: string[]) => {
      const programs = splitDropped(paths, (await askDesktop()).kind).programs;
      if (programs.length === 0) {
        showMessage("exe または lnk ファイルをドロップしてください");
        return;
      }
      try {
        const count = await invoke<number>("register_files", { paths: programs });
        if (count > 0) {
          showMessage(`${count} 件のアプリを登録しました`);
          await loadActive();
        } else {
          showMessage("新規のアプリはありませんでした");
        }
      } catch (error) {
        console.error("Failed to register dropped files:", error);
        showMessage("登録に失敗しました");
      }
    },
    [loadActive, showMessage],
  );
  const dropHighlight = useDrop(onDrop);

  const list = view === "active" ? active : excluded;
  const loading = view === "active" ? activeLoading : excludedLoading;
  const listed = filterItems(list, listedFilter, true);
  const bounds = pageBounds(listed.length, page);

  const switchView = (next: View) => {
    setView(next);
    setSelection(new Set());
    setPage(0);
  };
  const changeFilter = (text: string) => {
    setFilter(text);
    setPage(0);
  };
  const patch = (id: string, change: Partial<AppRecord>) => {
    const apply = (apps: AppRecord[]) => apps.map((app) => (app.id === id ? { ...app, ...change } : app));
    setActive(apply);
    setExcluded(apply);
  };

  const { rename, setTags } = itemEditors(patch);
  const excludeOne = async (id: string) => {
    try {
      await invoke("exclude_app", { appId: id });
    } catch (error) {
      console.error("Failed to exclude app:", error);
      return;
    }
    const record = active.find((app) => app.id === id);
    if (!record) return;
    setActive((apps) => apps.filter((app) => app.id !== id));
    setExcluded((apps) => [...apps, { ...record, is_excluded: true }]);
  };
  const includeOne = async (id: string) => {
    try {
      await invoke("include_app", { appId: id });
    } catch (error) {
      console.error("Failed to include app:", error);
      return;
    }
    const record = excluded.find((app) => app.id === id);
    if (!record) return;
    setExcluded((apps) => apps.filter((app) => app.id !== id));
    setActive((apps) => [...apps, { ...record, is_excluded: false }]);
  };
  const launch = async (id: string) => {
    const record = list.find((app) => app.id === id);
    try {
      await invoke(record?.item_type === "command" ? "launch_command" : "launch_app", { appId: id });
    } catch (error) {
      console.error("Failed to launch app:", error);
    }
  };
  const bulk = async () => {
    if (selection.size === 0) return;
    const ids = [...selection];
    const excluding = view === "active";
    try {
      await invoke(excluding ? "bulk_exclude_apps" : "bulk_include_apps", { appIds: ids });
    } catch (error) {
      console.error(excluding ? "Failed to bulk exclude:" : "Failed to bulk include:", error);
      return;
    }
    const from = excluding ? active : excluded;
    const moved = from
      .filter((app) => selection.has(app.id))
      .map((app) => ({ ...app, is_excluded: excluding }));
    const rest = from.filter((app) => !selection.has(app.id));
    if (excluding) {
      setActive(rest);
      setExcluded((apps) => [...apps, ...moved]);
    } else {
      setExcluded(rest);
      setActive((apps) => [...apps, ...moved]);
    }
    showMessage(`${ids.length} 件のアプリを${excluding ? "除外" : "復旧"}しました`);
    setSelection(new Set());
  };

  const viewButton = (id: View, label: string, count: number, state: Loading) => (
    <button
      type="button"
      aria-pressed={view === id}
      onClick={() => switchView(id)}
      className={`rounded-md px-3 py-1 text-sm ${
        view === id ? "bg-white font-medium shadow dark:bg-[#374151]" : ""
      }`}
    >
      {label}
      {state === "ready" && <span className={`ml-1 text-xs ${MUTED}`}>({count})</span>}
    </button>
  );

  const showDropArea = loading === "ready" && view === "active" && active.length === 0 && filter === "";

  return (
    <div className="flex flex-col gap-3">
      <SettingsBanner message={message} />
      <div className="flex self-start rounded-lg bg-[#f3f4f6] p-[2px] dark:bg-[#1f2937]">
        {viewButton("active", "アプリ一覧", active.length, activeLoading)}
        {viewButton("excluded", "除外アプリ", excluded.length, excludedLoading)}
      </div>
      <div className="flex gap-2">
        <input
          value={filter}
          placeholder="アプリを検索..."
          onChange={(event) => changeFilter(event.target.value)}
          className={FILTER_INPUT_CLASS}
        />
        {selection.size > 0 && (
          <button
            type="button"
            onClick={() => void bulk()}
            className={`shrink-0 rounded-lg px-3 text-sm text-white ${view === "active" ? "bg-[#eab308]" : "bg-[#22c55e]"}`}
          >
            {selection.size}件を{view === "active" ? "除外" : "復旧"}
          </button>
        )}
      </div>
      {loading === "ready" && listed.length > 0 && (
        <SelectAll
          count={listed.length}
          checked={isAllSelected(selection, listed)}
          onToggle={() => setSelection(toggleAll(selection, listed))}
        />
      )}
      {loading !== "ready" ? (
        <div aria-busy={loading === "loading"} className={`py-6 text-center text-sm ${MUTED}`}>
          {loading === "loading" ? "読み込み中…" : "一覧を読み込めませんでした"}
        </div>
      ) : showDropArea ? (
        <div
          className={`flex flex-col items-center gap-1 rounded-xl border-2 border-dashed border-[#d1d5db] p-8 dark:border-[#4b5563] ${MUTED}`}
        >
          <PlusIcon size={24} />
          <div className="text-sm">{DROPPABLE[desktop]}をここにドロップして登録</div>
          <div className="text-xs">またはフォルダタブからフォルダを追加</div>
        </div>
      ) : listed.length > 0 ? (
        <div key={bounds.page} className="flex max-h-[360px] flex-col gap-1 overflow-y-auto">
          {listed.slice(bounds.first, bounds.end).map((app) => (
            <ItemRow
              key={app.id}
              app={app}
              selected={selection.has(app.id)}
              onToggleSelect={(id) => setSelection(toggleOne(selection, id))}
              onRename={(id, name) => void rename(id, name)}
              onSetTags={(id, tags) => void setTags(id, tags)}
              onRemove={(id) => void (view === "active" ? excludeOne(id) : includeOne(id))}
              onLaunch={(id) => void launch(id)}
              removeMode={view === "active" ? "exclude" : "include"}
            />
          ))}
        </div>
      ) : (
        <div className={`py-6 text-center text-sm ${MUTED}`}>
          {filter !== ""
            ? "該当するアプリが見つかりません"
            : view === "excluded"
              ? "除外されたアプリはありません"
              : "アプリが登録されていません"}
        </div>
      )}
      {loading === "ready" && <Pager bounds={bounds} total={listed.length} onPage={setPage} />}
      {dropHighlight && <DropOverlay text={`${DROPPABLE[desktop]}をドロップして登録`} />}
    </div>
  );
}
