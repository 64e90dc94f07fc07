// The launcher's rules that do not need the host: pure functions over plain values.

import type { DesktopKind } from "../desktop";
import { MAX_RESULTS_RANGE, PINNED_COLUMNS_RANGE, PINNED_ROWS_RANGE, withinRange } from "../settingsRanges";
import { DEFAULT_SECTIONS, type AppRecord, type SectionConfig, type Settings } from "../types";

export const DEFAULT_COLUMNS = 9;
export const DEFAULT_ROWS = 2;
export const HOME_LIMIT = 100;
export const HISTORY_LIMIT = 100;
export const HISTORY_KEY = "tarnwick-search-history";

export const DEFAULT_MAX_RESULTS = 8;

export function gridColumns(settings: Partial<Settings>): number {
  return withinRange(settings.pinned_columns, PINNED_COLUMNS_RANGE, DEFAULT_COLUMNS);
}

export function gridRows(settings: Partial<Settings>): number {
  return withinRange(settings.pinned_rows, PINNED_ROWS_RANGE, DEFAULT_ROWS);
}

// A limit of 0 would find nothing for every search; absent means the default.
export function searchLimit(settings: Partial<Settings>): number {
  return settings.max_results === 0
    ? MAX_RESULTS_RANGE.least
    : withinRange(settings.max_results, MAX_RESULTS_RANGE, DEFAULT_MAX_RESULTS);
}

export function sectionsOrDefault(sections: SectionConfig[] | undefined | null): SectionConfig[] {
  return sections && sections.length > 0 ? sections : DEFAULT_SECTIONS;
}

// Exactly columns × rows slots, never more than the largest grid the settings page offers; the
// empty string is an empty slot.
export function padPinned(list: readonly string[] | undefined, columns: number, rows: number): string[] {
  const slots = atMost(columns, PINNED_COLUMNS_RANGE.most) * atMost(rows, PINNED_ROWS_RANGE.most);
  return Array.from({ length: slots }, (_, i) => list?.[i] ?? "");
}

function atMost(count: number, most: number): number {
  return Number.isFinite(count) ? Math.max(0, Math.min(most, Math.trunc(count))) : 0;
}

export interface WindowSizeRequest {
  cols: number;
  totalRows: number;
  sectionCount: number;
}

// A visible recent or frequent section takes one row even while it has nothing to show, so the
// window does not jump when the first launch fills it.
export function windowSizeRequest(
  sections: SectionConfig[],
  columns: number,
  rows: number,
): WindowSizeRequest {
  const visible = sections.filter((section) => section.visible);
  const hasPinned = visible.some((section) => section.id === "pinned");
  const sectionCount = visible.length;
  return {
    cols: columns,
    totalRows: sectionCount - (hasPinned ? 1 : 0) + (hasPinned ? rows : 0),
    sectionCount,
  };
}

// Array.prototype.sort is stable, which keeps the answer's order among equals.
export function homeRows(apps: AppRecord[], columns: number): { recent: AppRecord[]; frequent: AppRecord[] } {
  const recent = apps
    .filter((app) => app.last_launched)
    .sort((a, b) => (b.last_launched ?? 0) - (a.last_launched ?? 0))
    .slice(0, columns);
  const frequent = apps
    .filter((app) => app.launch_count > 0)
    .sort((a, b) => b.launch_count - a.launch_count)
    .slice(0, columns);
  return { recent, frequent };
}

// Ids that no longer belong to a listed item become empty slots; every slot keeps its place.
export function normalisePinned(
  list: readonly string[],
  columns: number,
  rows: number,
  isListed: (id: string) => boolean,
): string[] {
  return padPinned(list, columns, rows).map((id) => (id !== "" && isListed(id) ? id : ""));
}

// A missing entry counts as the empty string, so only a real change triggers a save.
export function samePinned(normalised: readonly string[], original: readonly string[]): boolean {
  return normalised.length === original.length && normalised.every((id, i) => id === (original[i] ?? ""));
}

export function withPinnedItems(settings: Settings, pinned: string[]): Settings {
  return { ...settings, pinned_items: pinned };
}

export interface HomeLists {
  recent: AppRecord[];
  frequent: AppRecord[];
  pinnedApps: AppRecord[];
}

export function afterLaunch(
  lists: HomeLists,
  item: AppRecord,
  nowSeconds: number,
  columns: number,
): HomeLists {
  const updated: AppRecord = { ...item, launch_count: item.launch_count + 1, last_launched: nowSeconds };
  const others = (list: AppRecord[]) => list.filter((app) => app.id !== item.id);
  return {
    recent: [updated, ...others(lists.recent)].slice(0, columns),
    frequent: [updated, ...others(lists.frequent)]
      .sort((a, b) => b.launch_count - a.launch_count)
      .slice(0, columns),
    pinnedApps: lists.pinnedApps.map((app) => (app.id === item.id ? updated : app)),
  };
}

// The new history, or null when the query is blank and nothing changes.
export function addToHistory(history: readonly string[], query: string): string[] | null {
  const trimmed = query.trim();
  if (trimmed === "") return null;
  return [trimmed, ...history.filter((entry) => entry !== trimmed)].slice(0, HISTORY_LIMIT);
}

export function readHistory(storage: Pick<Storage, "getItem">): string[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(HISTORY_KEY) ?? "[]");
    return Array.isArray(parsed) ? parsed.filter((entry): entry is string => typeof entry === "string") : [];
  } catch {
    return [];
  }
}

export function countFilled(pinnedIds: readonly string[], limit: number): number {
  return pinnedIds.slice(0, limit).filter((id) => id !== "").length;
}

// The new slot list, or null when the id is already pinned or no slot is free.
export function pinId(
  pinnedIds: readonly string[],
  id: string,
  columns: number,
  rows: number,
): string[] | null {
  const slots = padPinned(pinnedIds, columns, rows);
  if (slots.includes(id)) return null;
  const free = slots.indexOf("");
  if (free < 0) return null;
  slots[free] = id;
  return slots;
}

export function unpinId(pinnedIds: readonly string[], id: string): string[] {
  return pinnedIds.map((entry) => (entry === id ? "" : entry));
}

export function recordsFor(ids: readonly string[], records: readonly AppRecord[]): AppRecord[] {
  return ids
    .filter((id) => id !== "")
    .map((id) => records.find((app) => app.id === id))
    .filter((app): app is AppRecord => app !== undefined);
}

// Dropping onto an empty slot moves the item there; onto a filled one swaps the two.
export function swapPinned(pinnedIds: readonly string[], source: number, target: number): string[] {
  const copy = [...pinnedIds];
  while (copy.length <= Math.max(source, target)) copy.push("");
  [copy[source], copy[target]] = [copy[target], copy[source]];
  return copy;
}

// Searches are numbered; only the answer to the newest one may set the results.
export class SearchCounter {
  private current = 0;
  next(): number {
    this.current += 1;
    return this.current;
  }
  isCurrent(n: number): boolean {
    return n === this.current;
  }
}

export function launchCommandFor(
  item: Pick<AppRecord, "item_type">,
): "open_item" | "launch_command" | "launch_app" {
  switch (item.item_type) {
    case "file":
    case "folder":
      return "open_item";
    case "command":
      return "launch_command";
    default:
      return "launch_app";
  }
}

// Splits dropped paths the way the launcher registers them. On Windows a program is known by its
// name (.exe, .lnk). On Linux it is not (programs have no extension, entries are .desktop files),
// so every path goes to the program registration, which takes what the back end sees as programs,
// and then to the file and folder registration, which skips what is already catalogued.
export function splitDropped(
  paths: readonly string[],
  desktop: DesktopKind = "windows",
): { programs: string[]; rest: string[] } {
  if (desktop === "linux") return { programs: [...paths], rest: [...paths] };
  const isProgram = (path: string) => {
    const lower = path.toLowerCase();
    return lower.endsWith(".exe") || lower.endsWith(".lnk");
  };
  return { programs: paths.filter(isProgram), rest: paths.filter((path) => !isProgram(path)) };
}

export function parseTags(text: string): string[] {
  return text
    .split(",")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}
