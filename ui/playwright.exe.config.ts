import { defineConfig } from "@playwright/test";

import base from "./playwright.config";

// The page inside the real quillmere.exe under Wine, through the stand-in WebView2 runtime
// (scripts/test-ui-exe.sh): the program's own tests, then the page's browser suite with each test's
// pages as the program's web views. Each test starts the program, which takes a few seconds under Wine.
export default defineConfig({
  ...base,
  timeout: 120_000,
  projects: [
    { name: "program", testDir: "e2e-exe" },
    { name: "page", testDir: "e2e" },
  ],
});
