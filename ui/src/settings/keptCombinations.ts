// Combinations the desktop or the input method keeps for itself: registering one still works
// where nothing else holds it, but the user loses what the key did before, or the launcher never
// sees the press. The recorder warns about these rather than refusing them.

interface KeptCombination {
  matches: (modifiers: ReadonlySet<string>, key: string) => boolean;
  why: string;
}

const only = (modifier: string, key: string) => (modifiers: ReadonlySet<string>, pressed: string) =>
  modifiers.size === 1 && modifiers.has(modifier) && pressed === key;

const KEPT: KeptCombination[] = [
  {
    matches: only("Alt", "Space"),
    why: "Alt+Space は Windows と KDE でウィンドウメニューを開くキーです。",
  },
  {
    matches: only("Ctrl", "Space"),
    why: "Ctrl+Space は多くの日本語入力環境で IME のオン/オフ切り替えに使われています。",
  },
  {
    matches: only("Shift", "Space"),
    why: "Shift+Space は多くの日本語入力環境で入力モードの切り替えに使われています。",
  },
  {
    matches: (modifiers) => modifiers.has("Super"),
    why: "Super キー (Windows キー) との組み合わせは GNOME などのデスクトップが多く使っています。",
  },
];

const MODIFIER_NAMES: Record<string, string> = {
  ctrl: "Ctrl",
  control: "Ctrl",
  alt: "Alt",
  shift: "Shift",
  super: "Super",
  win: "Super",
  meta: "Super",
};

// Why the combination may not reach the launcher, or null for one nothing is known to keep.
export function keptCombinationWarning(hotkey: string): string | null {
  const parts = hotkey.split("+");
  if (parts.length < 2) return null;
  const key = parts[parts.length - 1];
  const modifiers = new Set(parts.slice(0, -1).map((part) => MODIFIER_NAMES[part.toLowerCase()] ?? part));
  const kept = KEPT.find((entry) => entry.matches(modifiers, key.toLowerCase() === "space" ? "Space" : key));
  return kept ? `${kept.why}ランチャーを呼び出せないか、元の機能が使えなくなることがあります。` : null;
}
