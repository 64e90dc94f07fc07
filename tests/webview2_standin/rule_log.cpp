#include "webview2_standin/rule_log.h"

#include <cstdio>
#include <map>
#include <mutex>

#include <objbase.h>

namespace standin {

namespace {

std::mutex log_mutex;
DWORD owner_thread = 0;
std::map<std::string, long> live;

void append(const wchar_t* variable, const std::string& line)
{
    wchar_t path[MAX_PATH * 4];
    if (GetEnvironmentVariableW(variable, path, static_cast<DWORD>(std::size(path))) == 0)
        return;
    std::scoped_lock lock(log_mutex);
    if (FILE* file = _wfopen(path, L"ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

} // namespace

void breach(const std::string& rule)
{
    append(L"QUILL_WEBVIEW2_RULE_LOG", rule);
    // A breach goes to both logs, prefixed in the call log so it stands in order among the events.
    append(L"QUILL_WEBVIEW2_CALL_LOG", "breach: " + rule);
}

void note(const std::string& event)
{
    append(L"QUILL_WEBVIEW2_CALL_LOG", event);
}

HRESULT not_implemented(const char* method)
{
    breach(std::string("not implemented: ") + method);
    return E_NOTIMPL;
}

void set_owner_thread()
{
    owner_thread = GetCurrentThreadId();
}

bool on_owner_thread(const char* method)
{
    if (GetCurrentThreadId() == owner_thread)
        return true;
    breach(std::string(method) + " called off the thread that created the environment");
    return false;
}

void ledger_add(const char* kind)
{
    std::scoped_lock lock(log_mutex);
    ++live[kind];
}

void ledger_remove(const char* kind)
{
    std::scoped_lock lock(log_mutex);
    --live[kind];
}

void ledger_report()
{
    // The counts are copied under the lock and reported outside it, because breach reaches append,
    // which takes the same non-recursive mutex.
    std::map<std::string, long> left;
    {
        std::scoped_lock lock(log_mutex);
        left = live;
    }
    for (const auto& [kind, count] : left)
        if (count != 0)
            breach("at unload " + std::to_string(count) + " " + kind + " object(s) still alive");
}

std::string narrow(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size that WideCharToMultiByte reports counts the terminator, so the string gets one
    // less: L"ab" reports 3 and gives a two-byte string.
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

LPWSTR task_text(const std::wstring& text)
{
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy != nullptr)
        std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
    return copy;
}

} // namespace standin
