import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";

import {
  createWindow,
  dragRegionMouseDown,
  focusWindow,
  hideWindow,
  invoke,
  listen,
  onDragDrop,
} from "../backend";
import { useMessage } from "../Banner";
import type { CommandCall } from "../commands";
import { askDesktop } from "../desktop";
import { GearIcon } from "../icons";
import { DEFAULT_SECTIONS, type AppRecord, type SectionConfig, type Settings } from "../types";
import { EmptyHome } from "./EmptyHome";
import { arrowDirection, homeCells, isMenuKey, moveCursor } from "./gridNav";
import { HomeGrid } from "./HomeGrid";
import { useKeepSearchFocus } from "./keepSearchFocus";
import { isImeKey, searchKey } from "./keys";
import { launchFailureText } from "./launchFailure";
import { ResultList } from "./ResultList";
import { SearchBox } from "./SearchBox";
import {
  DEFAULT_COLUMNS,
  DEFAULT_ROWS,
  HISTORY_KEY,
  HOME_LIMIT,
  SearchCounter,
  addToHistory,
  afterLaunch,
  gridColumns,
  gridRows,
  homeRows,
  launchCommandFor,
  normalisePinned,
  searchLimit,
  padPinned,
  pinId,
  readHistory,
  recordsFor,
  samePinned,
  sectionsOrDefault,
  splitDropped,
  unpinId,
  windowSizeRequest,
  withPinnedItems,
} from "./state";

export const ONLY_FILES_AND_FOLDERS = "登録できるのはファイルとフォルダだけです";

export const SETTINGS_WINDOW = {
  label: "settings",
  url: "/",
  title: "設定 - Quillmere",
  width: 680,
  height: 460,
  resizable: false,
  center: true,
  decorations: true,
  alwaysOnTop: true,
};

function readStoredHistory(): string[] {
  try {
    return readHistory(window.localStorage);
  } catch {
    return [];
  }
}

// The normalised pins go over the settings as they are now, not as they were read before the
// catalogue answered: the settings window may have saved meanwhile, and its change must not be
// undone. Pins that changed meanwhile are left alone; their own change lays the grid out again.
// `pinEdits` counts the pins this page has changed, `editsBefore` is the count when `readFrom` was
// read: a pin made since then may not have reached the back end yet, and this save would undo it.
async function saveNormalisedPins(
  cache: { current: Settings | null },
  pinEdits: { current: number },
  editsBefore: number,
  readFrom: string[],
  normalised: string[],
) {
  try {
    const now = await invoke<Settings>("get_settings");
    if (pinEdits.current !== editsBefore || !samePinned(now.pinned_items ?? [], readFrom)) return;
    cache.current = withPinnedItems(now, normalised);
    await invoke("update_settings", { settings: cache.current });
  } catch (error) {
    console.error(error);
  }
}

export function LauncherView() {
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<AppRecord[]>([]);
  const [selected, setSelected] = useState(0);
  const [recent, setRecent] = useState<AppRecord[]>([]);
  const [frequent, setFrequent] = useState<AppRecord[]>([]);
  const [pinnedIds, setPinnedIds] = useState<string[]>([]);
  const [pinnedApps, setPinnedApps] = useState<AppRecord[]>([]);
  const [maxResults, setMaxResults] = useState(8);
  const [sections, setSections] = useState<SectionConfig[]>(DEFAULT_SECTIONS);
  const [columns, setColumns] = useState(DEFAULT_COLUMNS);
  const [rows, setRows] = useState(DEFAULT_ROWS);
  const [historyPos, setHistoryPos] = useState(-1);
  const [savedQuery, setSavedQuery] = useState("");
  const [dropHighlight, setDropHighlight] = useState(false);
  const [gridCursor, setGridCursor] = useState<string | null>(null);
  const [showings, setShowings] = useState(0);
  // Unknown until the first home answer: neither the first-start offer nor the search hint before.
  const [catalogueEmpty, setCatalogueEmpty] = useState<boolean | null>(null);
  const [message, showMessage] = useMessage();

  const settingsCache = useRef<Settings | null>(null);
  const pinEdits = useRef(0);
  const counter = useRef(new SearchCounter());
  const history = useRef<string[] | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  useKeepSearchFocus(inputRef);
  // Event listeners live as long as the view; they read the grid as it is now through this ref.
  const grid = useRef({ columns: DEFAULT_COLUMNS, rows: DEFAULT_ROWS, pinnedIds: [] as string[] });
  useEffect(() => {
    grid.current = { columns, rows, pinnedIds };
  }, [columns, rows, pinnedIds]);

  const historyList = () => (history.current ??= readStoredHistory());

  const applySettings = useCallback((settings: Settings) => {
    settingsCache.current = settings;
    setMaxResults(searchLimit(settings));
    const c = gridColumns(settings);
    const r = gridRows(settings);
    setColumns(c);
    setRows(r);
    const padded = padPinned(settings.pinned_items, c, r);
    setPinnedIds(padded);
    grid.current = { columns: c, rows: r, pinnedIds: padded };
    const shown = sectionsOrDefault(settings.sections);
    setSections(shown);
    invoke("resize_window", { ...windowSizeRequest(shown, c, r) }).catch((error) => console.error(error));
  }, []);

  const loadHome = useCallback(async (c: number, r: number, list: string[]) => {
    const editsBefore = pinEdits.current;
    let answer: AppRecord[];
    try {
      answer = await invoke<AppRecord[]>("get_apps", { query: null, limit: HOME_LIMIT });
    } catch {
      return;
    }
    setCatalogueEmpty(answer.length === 0);
    const byId = new Map(answer.map((app) => [app.id, app]));
    // A pinned item may lie beyond the most launched hundred: ask for exactly those, and an id
    // that does not come back is gone.
    const missing = padPinned(list, c, r).filter((id) => id !== "" && !byId.has(id));
    if (missing.length > 0) {
      try {
        for (const app of await invoke<AppRecord[]>("get_apps_by_ids", { appIds: missing }))
          byId.set(app.id, app);
      } catch {
        return;
      }
    }
    const home = homeRows(answer, c);
    setRecent(home.recent);
    setFrequent(home.frequent);
    // A pin changed while the catalogue answered is newer than `list`: it stands as it was made, and
    // the next showing tidies the list up.
    if (pinEdits.current !== editsBefore) return;
    const normalised = normalisePinned(list, c, r, (id) => byId.has(id));
    setPinnedApps(recordsFor(normalised, [...byId.values()]));
    if (!samePinned(normalised, list)) {
      setPinnedIds(normalised);
      grid.current = { ...grid.current, pinnedIds: normalised };
      if (settingsCache.current)
        void saveNormalisedPins(settingsCache, pinEdits, editsBefore, list, normalised);
    }
  }, []);

  const refresh = useCallback(async () => {
    let settings: Settings;
    try {
      settings = await invoke<Settings>("get_settings");
    } catch {
      const now = grid.current;
      await loadHome(now.columns, now.rows, now.pinnedIds);
      return;
    }
    applySettings(settings);
    await loadHome(gridColumns(settings), gridRows(settings), settings.pinned_items ?? []);
  }, [applySettings, loadHome]);

  const openSettings = useCallback(async () => {
    try {
      if (await focusWindow(SETTINGS_WINDOW.label)) return;
      // Opening the settings must not depend on the focus rule; a failure is only logged.
      await invoke("set_blur_hide", { enabled: false }).catch((error) => console.error(error));
      await createWindow(SETTINGS_WINDOW, () => {
        invoke("set_blur_hide", { enabled: true }).catch((error) => console.error(error));
      });
    } catch (error) {
      console.error("Failed to open settings:", error);
    }
  }, []);

  const registerDropped = useCallback(
    async (paths: string[]) => {
      // A drop that carries no file (an address from a browser, a piece of text) registers nothing.
      if (paths.length === 0) {
        showMessage(ONLY_FILES_AND_FOLDERS);
        return;
      }
      const { programs, rest } = splitDropped(paths, (await askDesktop()).kind);
      let total = 0;
      const parts: string[] = [];
      const register = async (part: string, ...call: CommandCall) => {
        try {
          const count = await invoke<number>(...call);
          total += count;
          if (count > 0) parts.push(`${part} ${count}件`);
        } catch {
          // Each registration stands alone; a failure does not stop the next.
        }
      };
      if (programs.length > 0) await register("アプリ", "register_files", { paths: programs });
      if (rest.length > 0) {
        await register("フォルダ", "register_items", { paths: rest, itemType: "folder" });
        await register("ファイル", "register_items", { paths: rest, itemType: "file" });
      }
      if (total > 0) {
        showMessage(`${parts.join("、")} を登録しました`);
        const now = grid.current;
        await loadHome(now.columns, now.rows, now.pinnedIds);
      } else {
        showMessage("新規の登録対象はありませんでした");
      }
    },
    [loadHome, showMessage],
  );

  useEffect(() => {
    void refresh();
    const timers: ReturnType<typeof setTimeout>[] = [];
    const stops = [
      listen("launcher-show", () => {
        setGridCursor(null);
        // The catalogue may have changed while hidden (an item excluded in the settings).
        setShowings((count) => count + 1);
        void refresh();
        timers.push(
          setTimeout(() => {
            inputRef.current?.focus();
            inputRef.current?.select();
          }, 50),
        );
      }),
      listen<Settings>("settings-changed", (settings) => {
        applySettings(settings);
        void loadHome(gridColumns(settings), gridRows(settings), settings.pinned_items ?? []);
      }),
      listen<unknown>("navigate", (target) => {
        if (target === "settings") void openSettings();
      }),
      onDragDrop((notice) => {
        if (notice.type === "enter" || notice.type === "over") setDropHighlight(true);
        else if (notice.type === "leave") setDropHighlight(false);
        else {
          setDropHighlight(false);
          void registerDropped(notice.paths);
        }
      }),
    ];
    return () => {
      stops.forEach((stop) => stop());
      timers.forEach(clearTimeout);
    };
  }, [refresh, applySettings, loadHome, openSettings, registerDropped]);

  // The newest search alone may set the results.
  useEffect(() => {
    if (query.trim() === "") return;
    const n = counter.current.next();
    invoke<AppRecord[]>("get_apps", { query, limit: maxResults })
      .then((answer) => {
        if (!counter.current.isCurrent(n)) return;
        setResults(answer);
        setSelected(0);
      })
      .catch(() => {
        if (counter.current.isCurrent(n)) setResults([]);
      });
  }, [query, maxResults, showings]);

  const setQueryText = (text: string) => {
    setQuery(text);
    if (text.trim() === "") {
      // Answers still on their way belong to an older query.
      counter.current.next();
      setResults([]);
      setSelected(0);
    }
  };
  const changeQuery = (text: string) => {
    setQueryText(text);
    setHistoryPos(-1);
    setGridCursor(null);
  };

  const afterMenuImport = (text: string) => {
    showMessage(text);
    void refresh();
  };

  const savePinned = async (list: string[]) => {
    pinEdits.current += 1;
    try {
      const base = settingsCache.current ?? (await invoke<Settings>("get_settings"));
      settingsCache.current = withPinnedItems(base, list);
      await invoke("update_settings", { settings: settingsCache.current });
    } catch (error) {
      console.error("Failed to save pinned items:", error);
    }
  };

  const launch = async (item: AppRecord) => {
    try {
      await invoke(launchCommandFor(item), { appId: item.id });
      const now = Math.floor(Date.now() / 1000);
      const lists = afterLaunch({ recent, frequent, pinnedApps }, item, now, columns);
      setRecent(lists.recent);
      setFrequent(lists.frequent);
      setPinnedApps(lists.pinnedApps);
      const remembered = addToHistory(historyList(), query);
      if (remembered) {
        history.current = remembered;
        window.localStorage.setItem(HISTORY_KEY, JSON.stringify(remembered));
      }
      setHistoryPos(-1);
      changeQuery("");
      await hideWindow();
    } catch (error) {
      // The launch was counted all the same; the window stays so the user can read why.
      console.error("Failed to launch app:", error);
      showMessage(launchFailureText(item, "launch", error));
    }
  };

  const runAsAdmin = async (item: AppRecord) => {
    try {
      await invoke("launch_app_as_admin", { appId: item.id });
    } catch (error) {
      console.error(error);
      showMessage(launchFailureText(item, "admin", error));
    }
  };

  const pin = (id: string) => {
    const next = pinId(pinnedIds, id, columns, rows);
    if (!next) return;
    setPinnedIds(next);
    const record = [...recent, ...frequent, ...results].find((app) => app.id === id);
    if (record) setPinnedApps((apps) => [...apps, record]);
    void savePinned(next);
  };

  const unpin = (id: string) => {
    const next = unpinId(pinnedIds, id);
    setPinnedIds(next);
    setPinnedApps((apps) => apps.filter((app) => app.id !== id));
    void savePinned(next);
  };

  const reorderPinned = (ids: string[]) => {
    setPinnedIds(ids);
    setPinnedApps((apps) => recordsFor(ids, apps));
    void savePinned(ids);
  };

  const exclude = async (item: AppRecord) => {
    try {
      await invoke("exclude_app", { appId: item.id });
    } catch (error) {
      console.error("Failed to exclude app:", error);
      return;
    }
    const without = (apps: AppRecord[]) => apps.filter((app) => app.id !== item.id);
    setResults(without);
    setRecent(without);
    setFrequent(without);
    setPinnedApps(without);
    const next = unpinId(pinnedIds, item.id);
    setPinnedIds(next);
    void savePinned(next);
  };

  const setTags = async (item: AppRecord, tags: string[]) => {
    try {
      await invoke("set_tags", { appId: item.id, tags });
    } catch (error) {
      console.error("Failed to set tags:", error);
      return;
    }
    const retag = (apps: AppRecord[]) => apps.map((app) => (app.id === item.id ? { ...app, tags } : app));
    setResults(retag);
    setRecent(retag);
    setFrequent(retag);
    setPinnedApps(retag);
  };

  const showingResults = query.trim() !== "";
  const list = showingResults ? results : [];

  const cells = homeCells({ sections, recent, frequent, pinnedIds, pinnedApps, columns, rows });
  const cursorCell = cells.find((cell) => cell.key === gridCursor);

  // The menu of the selected row or of the grid's cursor tile, opened where a right-click on it
  // would open it.
  const openMenuOfSelection = () => {
    const selector = showingResults
      ? '[data-testid="result-row"][aria-selected="true"]'
      : cursorCell && `[data-cell="${cursorCell.key}"]`;
    const target = selector ? contentRef.current?.querySelector(selector) : null;
    if (!target) return;
    const box = target.getBoundingClientRect();
    target.dispatchEvent(
      new MouseEvent("contextmenu", {
        bubbles: true,
        cancelable: true,
        clientX: box.left + Math.min(24, box.width / 2),
        clientY: box.top + box.height / 2,
      }),
    );
  };

  // Keys of the home grid: the arrows move the cursor, Enter launches its tile. Handled before the
  // search field's own keys; false when the key is not the grid's.
  const gridKey = (event: KeyboardEvent<HTMLInputElement>): boolean => {
    if (showingResults || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return false;
    const direction = arrowDirection(event.key);
    if (direction) {
      event.preventDefault();
      setGridCursor(moveCursor(cells, cursorCell?.key ?? null, direction));
      return true;
    }
    if (event.key === "Enter" && cursorCell) {
      event.preventDefault();
      void launch(cursorCell.app);
      return true;
    }
    return false;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const input = {
      key: event.key,
      ctrlKey: event.ctrlKey,
      isComposing: event.nativeEvent.isComposing,
      keyCode: event.keyCode,
    };
    // The input method's keys are never the grid's or the menus'.
    if (isImeKey(input)) return;
    if (isMenuKey(event)) {
      event.preventDefault();
      openMenuOfSelection();
      return;
    }
    if (gridKey(event)) return;
    const outcome = searchKey(
      {
        query,
        selected,
        listLength: list.length,
        history: historyList(),
        historyPos,
        savedQuery,
      },
      input,
    );
    if (outcome.preventDefault) event.preventDefault();
    if (outcome.savedQuery !== undefined) setSavedQuery(outcome.savedQuery);
    if (outcome.query !== undefined) setQueryText(outcome.query);
    if (outcome.historyPos !== undefined) setHistoryPos(outcome.historyPos);
    if (outcome.selected !== undefined) setSelected(outcome.selected);
    if (outcome.effect === "launch") void launch(list[selected]);
    else if (outcome.effect === "hide") hideWindow().catch((error) => console.error(error));
    else if (outcome.effect === "openSettings") void openSettings();
  };

  return (
    <div
      className="relative flex h-full w-full flex-col overflow-hidden rounded-2xl border border-[#ffffff33] bg-[#ffffffe6] shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)] backdrop-blur-[24px] dark:border-[#ffffff1a] dark:bg-[#111827cc]"
      onMouseDown={dragRegionMouseDown}
      data-window-frame
      data-testid="launcher"
    >
      <SearchBox
        value={query}
        inputRef={inputRef}
        onChange={changeQuery}
        onKeyDown={onKeyDown}
        onClear={() => changeQuery("")}
      />
      <div ref={contentRef} className="min-h-0 flex-1 border-t border-[#e5e7eb80] dark:border-[#37415180]">
        {showingResults ? (
          <ResultList
            apps={results}
            selectedIndex={selected}
            onLaunch={(app) => void launch(app)}
            onExclude={(app) => void exclude(app)}
            onSetTags={(app, tags) => void setTags(app, tags)}
            onPin={pin}
            onRunAsAdmin={(app) => void runAsAdmin(app)}
            pinnedIds={pinnedIds}
            maxPinned={columns * rows}
            onSelect={setSelected}
          />
        ) : (
          <HomeGrid
            recentApps={recent}
            frequentApps={frequent}
            pinnedApps={pinnedApps}
            pinnedIds={pinnedIds}
            sections={sections}
            pinnedColumns={columns}
            pinnedRows={rows}
            onLaunch={(app) => void launch(app)}
            onExclude={(app) => void exclude(app)}
            onSetTags={(app, tags) => void setTags(app, tags)}
            onPin={pin}
            onUnpin={unpin}
            onReorderPinned={reorderPinned}
            onRunAsAdmin={(app) => void runAsAdmin(app)}
            onCursor={setGridCursor}
            cursor={cursorCell?.key ?? null}
            empty={
              catalogueEmpty !== null && (
                <EmptyHome catalogueEmpty={catalogueEmpty} onImported={afterMenuImport} />
              )
            }
          />
        )}
      </div>
      <button
        type="button"
        title="設定 (Ctrl+,)"
        onClick={() => void openSettings()}
        className="absolute top-3 right-3 rounded-lg p-1.5 text-[#9ca3af] hover:bg-[#6b72801a] hover:text-[#4b5563] dark:hover:text-[#d1d5db]"
      >
        <GearIcon size={16} />
      </button>
      {message && (
        <div
          role="status"
          className="absolute top-3 left-1/2 z-50 -translate-x-1/2 rounded-lg bg-[#1f2937] px-4 py-2 text-sm text-white shadow-lg dark:bg-[#e5e7eb] dark:text-[#111827]"
        >
          {message}
        </div>
      )}
      {dropHighlight && (
        <div className="pointer-events-none absolute inset-0 flex items-center justify-center rounded-2xl bg-[#3b82f61a] backdrop-blur-[4px]">
          <div className="rounded-xl border-2 border-dashed border-[#60a5fa] bg-white px-6 py-4 shadow-2xl dark:bg-[#1f2937]">
            <span className="text-sm font-medium text-[#374151] dark:text-[#d1d5db]">ドロップして登録</span>
          </div>
        </div>
      )}
    </div>
  );
}
