// The kind of desktop session the back end runs in, for the trigger settings: on a Wayland session
// the compositor keeps the keyboard to itself, so a double tap cannot be seen and a desktop shortcut
// bound to the program's --toggle is the dependable trigger. Asked once per page; a back end that
// cannot say is taken for one where every trigger works.
import { useEffect, useState } from "react";

import { invoke } from "./backend";

export interface SessionInfo {
  kind: "windows" | "x11" | "wayland";
  toggleCommand: string;
}

const UNKNOWN: SessionInfo = { kind: "windows", toggleCommand: "quillmere --toggle" };

let asked: Promise<SessionInfo> | null = null;

async function askSession(): Promise<SessionInfo> {
  try {
    const answer = await invoke<{ kind?: unknown; toggle_command?: unknown }>("get_session");
    const kind = answer.kind === "wayland" || answer.kind === "x11" ? answer.kind : "windows";
    const toggleCommand =
      typeof answer.toggle_command === "string" ? answer.toggle_command : UNKNOWN.toggleCommand;
    return { kind, toggleCommand };
  } catch {
    return UNKNOWN;
  }
}

export function sessionInfo(): Promise<SessionInfo> {
  asked ??= askSession();
  return asked;
}

export function useSessionInfo(): SessionInfo {
  const [session, setSession] = useState<SessionInfo>(UNKNOWN);
  useEffect(() => {
    let live = true;
    void sessionInfo().then((known) => live && setSession(known));
    return () => {
      live = false;
    };
  }, []);
  return session;
}
