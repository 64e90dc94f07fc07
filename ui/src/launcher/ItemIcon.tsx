import { ChipIcon, TerminalIcon } from "../icons";
import type { AppRecord } from "../types";

// The item's own icon, else a placeholder square: a terminal for commands in lists, a chip otherwise.
export function ItemIcon({
  app,
  size,
  radius,
  glyph,
  anyType = false,
}: {
  app: AppRecord;
  size: number;
  radius: number;
  glyph: number;
  anyType?: boolean;
}) {
  const box = { width: size, height: size, borderRadius: radius };
  if (app.icon_base64) {
    return (
      <img
        src={app.icon_base64}
        alt=""
        draggable={false}
        style={box}
        className="pointer-events-none shrink-0 object-contain"
      />
    );
  }
  if (!anyType && app.item_type === "command") {
    return (
      <div style={box} className="flex shrink-0 items-center justify-center bg-[#1f2937] dark:bg-[#374151]">
        <TerminalIcon size={glyph} className="text-[#4ade80]" />
      </div>
    );
  }
  return (
    <div style={box} className="flex shrink-0 items-center justify-center bg-[#d1d5db] dark:bg-[#4b5563]">
      <ChipIcon size={glyph} className="text-[#6b7280] dark:text-[#9ca3af]" />
    </div>
  );
}
