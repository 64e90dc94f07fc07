#pragma once

// The WebView2 SDK's header, as MinGW-w64 compiles it: it names "EventToken.h" in the case of the
// Windows SDK, which MinGW's headers spell "eventtoken.h"; the build gives it a folder with a header
// of that name that includes MinGW's. The SDK's header itself stays in the build tree.
// clang-format off
#include <windows.h> // first: the SDK's header uses its types
#include <objidl.h>
#include <WebView2.h>
// clang-format on
