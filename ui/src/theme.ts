import type { Theme } from "./types";

const DARK_QUERY = "(prefers-color-scheme: dark)";

export function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}

export function isDark(theme: string): boolean {
  return theme === "dark" || (theme !== "light" && systemPrefersDark());
}

export function applyTheme(theme: string): void {
  document.documentElement.classList.toggle("dark", isDark(theme));
}

export function asTheme(value: unknown): Theme {
  return value === "light" || value === "dark" ? value : "system";
}

export function watchSystemTheme(onChange: () => void): () => void {
  if (typeof window.matchMedia !== "function") return () => {};
  const query = window.matchMedia(DARK_QUERY);
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}
