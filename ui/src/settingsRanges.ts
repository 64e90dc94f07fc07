// What the settings page's sliders offer. The settings file accepts any unsigned 32-bit number, so a
// value read from it is brought within these before the page lays out anything by it: a grid of a
// million columns would build millions of slots.

export interface NumberRange {
  least: number;
  most: number;
}

export const MAX_RESULTS_RANGE: NumberRange = { least: 4, most: 20 };
export const PINNED_COLUMNS_RANGE: NumberRange = { least: 5, most: 15 };
export const PINNED_ROWS_RANGE: NumberRange = { least: 1, most: 5 };

// The value within the range; `fallback` (itself within the range) when it is missing, 0 or no number.
export function withinRange(value: number | null | undefined, range: NumberRange, fallback: number): number {
  if (typeof value !== "number" || !Number.isFinite(value) || value === 0) return fallback;
  return Math.min(range.most, Math.max(range.least, Math.trunc(value)));
}
