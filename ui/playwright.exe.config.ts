import { defineConfig } from "@playwright/test";

import base from "./playwright.config";

// The page inside the real quillmere.exe under Wine, through the stand-in WebView2 runtime
// (scripts/test-ui-exe.sh): each test starts the program, which takes a few seconds under Wine.
export default defineConfig({
  ...base,
  testDir: "e2e-exe",
  timeout: 120_000,
});
