import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { Root } from "./Root";
import "./index.css";

// The page's own menus are the only ones.
document.addEventListener("contextmenu", (event) => event.preventDefault());

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Root />
  </StrictMode>,
);
