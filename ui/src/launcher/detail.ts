// The detail line under a result's name. A command item's exe_path is "cmd://<id>|<JSON>", and the
// line shows the first command of its script instead of that encoding.

const COMMAND_PATH = /^cmd:\/\/[^|]+\|(.+)$/;

export function commandDetailLine(exePath: string): string {
  const match = COMMAND_PATH.exec(exePath);
  if (!match) return "(command)";
  let data: unknown;
  try {
    data = JSON.parse(match[1]);
  } catch {
    return "(command)";
  }
  const fields = (typeof data === "object" && data !== null ? data : {}) as {
    cmd?: unknown;
    admin?: unknown;
  };
  const script = typeof fields.cmd === "string" ? fields.cmd : "";
  const first = script
    .split("\n")
    .map((line) => line.trim())
    .find((line) => line !== "");
  return (fields.admin === true ? "⚡ " : "") + (first !== undefined ? `${first} …` : "(command)");
}

export function detailLine(item: { item_type?: string | null; exe_path: string }): string {
  return item.item_type === "command" ? commandDetailLine(item.exe_path) : item.exe_path;
}
