#pragma once

#include "webview2_standin/web_view.h"

namespace standin {

// The live web views by id, for the browser's messages to find theirs.
void register_view(WebView* view);
void forget_view(WebView* view);
WebView* view_by_id(int id);
int next_view_id();
// The browser process ends: every web view is told and closed.
void end_browser_process();

} // namespace standin
