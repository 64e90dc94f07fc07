import {
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
  type SyntheticEvent,
} from "react";

export interface MenuPoint {
  x: number;
  y: number;
}

// A menu that would cross the window's right or bottom edge opens to the left of or above the
// pointer instead, never past the left or top edge.
export function clampMenu(
  point: MenuPoint,
  width: number,
  height: number,
  windowWidth: number,
  windowHeight: number,
) {
  let { x, y } = point;
  if (x + width > windowWidth) x = Math.max(0, x - width);
  if (y + height > windowHeight) y = Math.max(0, y - height);
  return { x, y };
}

// While a menu is open a transparent layer covers the window: a press outside the menu only closes
// it, so the dismissing click never launches the row or tile beneath, and a right-click elsewhere
// closes this menu rather than opening a second one. The menu takes the keyboard: arrows move
// between entries, Enter chooses, Escape or Tab closes.
export function ContextMenu({
  at,
  minWidth,
  onClose,
  children,
}: {
  at: MenuPoint;
  minWidth: number;
  onClose: () => void;
  children: ReactNode;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState(at);

  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (!box) return;
    setPosition(clampMenu(at, box.width, box.height, window.innerWidth, window.innerHeight));
  }, [at]);

  useLayoutEffect(() => {
    entries(ref.current)[0]?.focus();
  }, []);

  const dismiss = (event: SyntheticEvent) => {
    event.preventDefault();
    event.stopPropagation();
    onClose();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    event.stopPropagation();
    const list = entries(ref.current);
    const current = list.indexOf(document.activeElement as HTMLButtonElement);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      list[(current + step + list.length) % list.length]?.focus();
    } else if (event.key === "Escape" || event.key === "Tab") {
      event.preventDefault();
      onClose();
    }
  };

  return (
    <>
      <div
        data-testid="menu-dismiss-layer"
        className="fixed inset-0 z-40"
        onMouseDown={(event) => {
          event.preventDefault();
          event.stopPropagation();
        }}
        onClick={dismiss}
        onContextMenu={dismiss}
      />
      <div
        ref={ref}
        role="menu"
        style={{ left: position.x, top: position.y, minWidth }}
        className="fixed z-40 rounded-lg border border-[#e5e7eb] bg-white py-1 shadow-xl dark:border-[#374151] dark:bg-[#1f2937]"
        onClick={(event) => event.stopPropagation()}
        onMouseDown={(event) => event.stopPropagation()}
        onContextMenu={(event) => {
          event.preventDefault();
          event.stopPropagation();
        }}
        onKeyDown={onKeyDown}
      >
        {children}
      </div>
    </>
  );
}

function entries(menu: HTMLElement | null): HTMLButtonElement[] {
  return menu ? [...menu.querySelectorAll<HTMLButtonElement>('[role="menuitem"]:not(:disabled)')] : [];
}

export function MenuEntry({
  children,
  onSelect,
  className = "text-[#374151] dark:text-[#d1d5db]",
  disabled = false,
}: {
  children: ReactNode;
  onSelect: () => void;
  className?: string;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      disabled={disabled}
      onClick={onSelect}
      className={`block w-full px-3 py-1.5 text-left text-xs outline-none hover:bg-[#f3f4f6] focus-visible:bg-[#f3f4f6] dark:hover:bg-[#374151] dark:focus-visible:bg-[#374151] ${
        disabled ? "cursor-not-allowed text-[#9ca3af] dark:text-[#4b5563]" : className
      }`}
    >
      {children}
    </button>
  );
}

export function MenuSeparator() {
  return <div className="my-1 h-px bg-[#e5e7eb] dark:bg-[#374151]" />;
}

export const ADMIN_ENTRY_CLASS = "font-medium text-[#d97706] dark:text-[#fbbf24]";
export const PIN_ENTRY_CLASS = "text-[#2563eb] dark:text-[#60a5fa]";
export const UNPIN_ENTRY_CLASS = "text-[#ea580c] dark:text-[#fb923c]";
export const EXCLUDE_ENTRY_CLASS = "text-[#dc2626] dark:text-[#f87171]";

export function canRunAsAdmin(itemType: string | null | undefined): boolean {
  return itemType === "app" || itemType === "file" || itemType == null;
}

export function pinEntryText(pinned: boolean, full: boolean): string {
  return pinned ? "固定済み" : full ? "固定エリア満杯" : "固定エリアに追加";
}

// The shield is drawn from a colour emoji font named first, so that it never falls to a text font
// without the glyph (the Linux program depends on Noto Color Emoji).
export function AdminEntryLabel() {
  return (
    <>
      <span className="font-['Noto_Color_Emoji','Segoe_UI_Emoji','Apple_Color_Emoji',sans-serif]">🛡</span>{" "}
      管理者として実行
    </>
  );
}
