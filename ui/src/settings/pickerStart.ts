// Where the folder picker opens. Never in the data folder (or inside it): the picker inspects every
// file it lists from inside our own process, and touching the catalogue's files there breaks the
// catalogue's locks. The last folder the user picked is where they are likely to look again;
// without one (or when it was the data folder) the host opens the user's home folder.

const LAST_PICKED_KEY = "quillmere.lastPickedFolder";

function withoutTrailingSeparators(path: string): string {
  const trimmed = path.replace(/[\\/]+$/, "");
  return trimmed === "" ? path.slice(0, 1) : trimmed;
}

function isWithin(path: string, folder: string): boolean {
  const inner = withoutTrailingSeparators(path);
  const outer = withoutTrailingSeparators(folder);
  // Windows paths differ in case and separators only; the comparison is made loose for both.
  const loose = (text: string) => text.replace(/\\/g, "/").toLowerCase();
  const a = loose(inner);
  const b = loose(outer);
  return a === b || a.startsWith(b.endsWith("/") ? b : `${b}/`);
}

export function pickerStartFolder(lastPicked: string | null, dataFolder: string | null): string | undefined {
  if (!lastPicked) return undefined;
  if (dataFolder && isWithin(lastPicked, dataFolder)) return undefined;
  return lastPicked;
}

export function readLastPicked(storage: Pick<Storage, "getItem">): string | null {
  try {
    return storage.getItem(LAST_PICKED_KEY);
  } catch {
    return null;
  }
}

export function rememberLastPicked(storage: Pick<Storage, "setItem">, folder: string) {
  try {
    storage.setItem(LAST_PICKED_KEY, folder);
  } catch {
    // A page without storage starts in the home folder next time; nothing else depends on it.
  }
}
