// Which desktop the back end runs on, asked once per page. The texts and rules that name that
// desktop's things (its application menu, its command interpreter, its program files) ask which kind
// of desktop it is; the trigger settings ask which session: on Wayland the compositor keeps the
// keyboard to itself, so a double tap cannot be seen and a desktop shortcut bound to the program's
// --toggle is the dependable trigger. A back end that cannot say is taken for Windows, whose texts
// are the original ones and where every trigger works.
import { useEffect, useState } from "react";

import { invoke } from "./backend";

export type DesktopKind = "windows" | "linux";
export type SessionKind = "windows" | "x11" | "wayland";

export interface Desktop {
  kind: DesktopKind;
  session: SessionKind;
  toggleCommand: string;
}

const UNKNOWN: Desktop = { kind: "windows", session: "windows", toggleCommand: "quillmere --toggle" };

let asked: Promise<Desktop> | null = null;

async function queryDesktop(): Promise<Desktop> {
  try {
    const answer = await invoke<{ kind?: unknown; toggle_command?: unknown }>("get_session");
    const session = answer.kind === "wayland" || answer.kind === "x11" ? answer.kind : "windows";
    const toggleCommand =
      typeof answer.toggle_command === "string" ? answer.toggle_command : UNKNOWN.toggleCommand;
    return { kind: session === "windows" ? "windows" : "linux", session, toggleCommand };
  } catch {
    return UNKNOWN;
  }
}

export function askDesktop(): Promise<Desktop> {
  asked ??= queryDesktop();
  return asked;
}

// For tests: forget the answer so that the next call asks again.
export function forgetDesktop(): void {
  asked = null;
}

export function useDesktop(): Desktop {
  const [known, setKnown] = useState<Desktop>(UNKNOWN);
  useEffect(() => {
    let live = true;
    void askDesktop().then((answer) => live && setKnown(answer));
    return () => {
      live = false;
    };
  }, []);
  return known;
}
