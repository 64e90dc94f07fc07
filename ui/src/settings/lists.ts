// Local filtering and selection of the settings tabs' item lists, and the pinned grid's re-layout.

import type { AppRecord } from "../types";

// A blank filter lists everything; otherwise the text as typed, lower-cased, must occur in the name,
// a tag or (where paths are shown) the path.
export function filterItems(items: AppRecord[], filter: string, matchPath: boolean): AppRecord[] {
  if (filter.trim() === "") return items;
  const wanted = filter.toLowerCase();
  return items.filter(
    (item) =>
      item.name.toLowerCase().includes(wanted) ||
      item.tags.some((tag) => tag.toLowerCase().includes(wanted)) ||
      (matchPath && item.exe_path.toLowerCase().includes(wanted)),
  );
}

// Lists that arrive each in name order, as one list in name order; equal names keep the order of the
// lists given.
export function mergeByName(...lists: AppRecord[][]): AppRecord[] {
  return lists.flat().sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// A long list is shown a page at a time, so that a catalogue of thousands stays quick to filter and
// every item can still be reached. The page asked for is kept within the list: after the list shrank
// it is its last page.
export const PAGE_SIZE = 100;

export interface PageBounds {
  page: number;
  pages: number;
  first: number;
  end: number;
}

export function pageBounds(total: number, page: number, size: number = PAGE_SIZE): PageBounds {
  const pages = Math.max(1, Math.ceil(total / size));
  const kept = Math.min(Math.max(page, 0), pages - 1);
  return { page: kept, pages, first: kept * size, end: Math.min(total, (kept + 1) * size) };
}

export function isAllSelected(selection: ReadonlySet<string>, listed: readonly AppRecord[]): boolean {
  return selection.size === listed.length;
}

export function toggleAll(selection: ReadonlySet<string>, listed: readonly AppRecord[]): Set<string> {
  return isAllSelected(selection, listed) ? new Set() : new Set(listed.map((item) => item.id));
}

export function toggleOne(selection: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(selection);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

// An item keeps its row and column; whatever falls outside the new size is unpinned.
export function relayoutPinned(
  list: readonly string[],
  c0: number,
  r0: number,
  c1: number,
  r1: number,
): string[] {
  const out: string[] = [];
  for (let r = 0; r < r1; r++) {
    for (let c = 0; c < c1; c++) out.push(r < r0 && c < c0 ? (list[r * c0 + c] ?? "") : "");
  }
  return out;
}

export function formatScanTime(seconds: number | null): string {
  return seconds ? new Date(seconds * 1000).toLocaleString("ja-JP") : "未スキャン";
}
