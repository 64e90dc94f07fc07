#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace standin {

// The one loopback connection to the browser driver (ui/e2e/exe.ts): newline-separated JSON both
// ways. QUILL_WEBVIEW2_BROWSER names the driver's port; without it there is no browser and the
// stand-in loads each document itself through the program's request handler.
bool connect_browser();
bool have_browser();
void send_to_browser(const nlohmann::json& message);
// Messages from the browser, each handed to `receive` on the environment's thread.
void listen_to_browser(std::function<void(const nlohmann::json&)> receive);

std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);

} // namespace standin
