#pragma once

// The WebView2 SDK's header, fetched into the build tree; the build gives it the "EventToken.h" of
// its spelling, as for the program.
// clang-format off
#include <windows.h>
#include <objidl.h>
#include <WebView2.h>
// clang-format on
