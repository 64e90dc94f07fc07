#pragma once

#include <string>

#include <windows.h>

namespace standin {

// Two logs, each a file named by an environment variable (a Windows path):
// QUILL_WEBVIEW2_RULE_LOG gets one line for each documented rule the program broke, and for each
// method it called that the stand-in does not offer; an empty file after a run is the verdict.
// QUILL_WEBVIEW2_CALL_LOG gets what a test may look for: focus, typed keys, scripts, moves.
void breach(const std::string& rule);
void note(const std::string& event);

// Answers a method the stand-in does not implement: logged, as the runtime's absence of it would
// otherwise pass unnoticed.
HRESULT not_implemented(const char* method);

// The thread that created the environment; every call of the program must come from it.
void set_owner_thread();
bool on_owner_thread(const char* method);

// Live COM objects by kind; what is left when the DLL unloads is a breach.
void ledger_add(const char* kind);
void ledger_remove(const char* kind);
void ledger_report();

std::string narrow(const wchar_t* text);
std::wstring wide(const std::string& text);
// Text the program frees with CoTaskMemFree, as the runtime hands it out.
LPWSTR task_text(const std::wstring& text);

} // namespace standin
