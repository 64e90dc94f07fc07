// Which desktop the back end runs on, for the few texts and rules that name that desktop's things
// (its application menu, its command interpreter, its program files). Asked once per page; a back
// end that cannot say is taken for Windows, whose texts are the original ones.
import { useEffect, useState } from "react";

import { invoke } from "./backend";

export type DesktopKind = "windows" | "linux";

let asked: Promise<DesktopKind> | null = null;

async function askDesktopKind(): Promise<DesktopKind> {
  try {
    return (await invoke<string>("get_desktop_kind")) === "linux" ? "linux" : "windows";
  } catch {
    return "windows";
  }
}

export function desktopKind(): Promise<DesktopKind> {
  asked ??= askDesktopKind();
  return asked;
}

// For tests: forget the answer so that the next call asks again.
export function forgetDesktopKind(): void {
  asked = null;
}

export function useDesktopKind(): DesktopKind {
  const [kind, setKind] = useState<DesktopKind>("windows");
  useEffect(() => {
    let live = true;
    void desktopKind().then((known) => live && setKind(known));
    return () => {
      live = false;
    };
  }, []);
  return kind;
}
