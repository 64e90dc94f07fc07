import { Suspense, lazy, useCallback, useEffect, useState } from "react";

import { invoke, listen, windowLabel } from "./backend";
import { KeptCopyNotice } from "./KeptCopyNotice";
import { LauncherView } from "./launcher/LauncherView";
import { applyTheme, asTheme, isDark, watchSystemTheme } from "./theme";
import type { Settings, Theme } from "./types";

// The settings page's code is fetched by the settings window alone: the launcher, which starts with
// the program and is shown most, parses only its own.
const SettingsView = lazy(() =>
  import("./settings/SettingsView").then((module) => ({ default: module.SettingsView })),
);

export function Root() {
  const [label, setLabel] = useState<string | null>(null);
  const [theme, setTheme] = useState<Theme>("system");

  useEffect(() => {
    let live = true;
    windowLabel().then((own) => live && setLabel(own));
    invoke<Settings>("get_settings")
      .then((settings) => {
        if (!live) return;
        setTheme(asTheme(settings.theme));
        applyTheme(settings.theme);
      })
      .catch(() => live && applyTheme("system"));
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (theme !== "system") return;
    return watchSystemTheme(() => applyTheme("system"));
  }, [theme]);

  const onThemeChange = useCallback((next: string) => {
    setTheme(asTheme(next));
    applyTheme(next);
    invoke("set_vibrancy_theme", { dark: isDark(next) }).catch(() => {});
  }, []);

  useEffect(
    () =>
      listen<Partial<Settings> | null>("settings-changed", (payload) =>
        onThemeChange(payload?.theme ?? "system"),
      ),
    [onThemeChange],
  );

  if (label === null) return null;
  return (
    <>
      {label === "settings" ? (
        <Suspense fallback={null}>
          <SettingsView onThemeChange={onThemeChange} />
        </Suspense>
      ) : (
        <LauncherView />
      )}
      <KeptCopyNotice />
    </>
  );
}
