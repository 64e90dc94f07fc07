/*
 * Reports a missing WebView2 runtime. The loader's reason goes to the debug log, and the fixed
 * notice goes to standard error and then to a blocking message box.
 */
#include "shell/windows/program/runtime_missing.h"

#include <iostream>
#include <string>

#include "core/debug_log.h"
#include "shell/windows/program/error_box.h"

namespace quill::windows_desktop {

const std::string_view kRuntimeMissingText
    = "WebView2 ランタイムがインストールされていないため、Quillmere を起動できません。"
      "https://developer.microsoft.com/microsoft-edge/webview2/ から WebView2 ランタイム (Evergreen) "
      "を入手してインストールしてから、もう一度起動してください。";

void report_missing_runtime(std::string_view reason)
{
    log_debug("webview2: " + std::string(reason));
    // std::endl flushes, so the line is written before the box blocks.
    std::cerr << kRuntimeMissingText << std::endl;
    show_error_box(kRuntimeMissingText);
}

} // namespace quill::windows_desktop
