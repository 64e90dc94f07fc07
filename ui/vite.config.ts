import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig } from "vitest/config";

// The page is embedded into the program and served from its own origin under a content policy
// without inline scripts, so nothing may be inlined and no preload polyfill (an inline script) added.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: "/",
  build: {
    target: ["safari16.4", "chrome111"],
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test-setup.ts"],
    // The checks run beside builds and fuzzers on a shared machine: a test that waits on nothing
    // can still be slow to get the processor, and a limit that short would fail it for that alone.
    testTimeout: 60_000,
  },
});
