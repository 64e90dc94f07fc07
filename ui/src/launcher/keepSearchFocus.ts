import { useEffect, type RefObject } from "react";

// Every action in the launcher ends with the keyboard in the search field: a click on any button,
// a closed menu or tag editor, a finished drag, the window coming back. Text fields (the tag
// editors) and open menus keep the focus they took. A key press moves the focus back only when it
// left nothing focused (the editor or menu it closed is gone); Tab still moves the focus on purpose.
export function useKeepSearchFocus(search: RefObject<HTMLInputElement | null>) {
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    // Runs after the event's own handlers and React's render of what they changed.
    const later = (afterPointer: boolean) => () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        const active = document.activeElement;
        if (keepsFocus(active)) return;
        if (!afterPointer && active !== null && active !== document.body) return;
        search.current?.focus();
      }, 0);
    };
    const afterPointer = later(true);
    const afterKey = later(false);
    window.addEventListener("mouseup", afterPointer, true);
    window.addEventListener("click", afterPointer, true);
    window.addEventListener("focus", afterPointer);
    window.addEventListener("keydown", afterKey, true);
    return () => {
      clearTimeout(timer);
      window.removeEventListener("mouseup", afterPointer, true);
      window.removeEventListener("click", afterPointer, true);
      window.removeEventListener("focus", afterPointer);
      window.removeEventListener("keydown", afterKey, true);
    };
  }, [search]);
}

function keepsFocus(element: Element | null): boolean {
  if (element === null) return false;
  if (element.closest('[role="menu"]')) return true;
  return element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement;
}
