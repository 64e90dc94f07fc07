/*
 * Reads QUILL_WEBVIEW2_FAULTS once, at the first inject call, into a name-to-count map. Each
 * inject of a pending name spends one count, so NAME fires once and NAME=3 fires three times.
 */
#include "webview2_standin/faults.h"

#include <map>
#include <sstream>

#include <windows.h>

namespace standin {

namespace {

std::map<std::string, int> read_faults()
{
    std::map<std::string, int> faults;
    char text[1024];
    if (GetEnvironmentVariableA("QUILL_WEBVIEW2_FAULTS", text, sizeof text) == 0)
        return faults;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        auto equals = item.find('=');
        if (equals == std::string::npos)
            faults[item] = 1;
        else
            faults[item.substr(0, equals)] = std::atoi(item.c_str() + equals + 1);
    }
    return faults;
}

} // namespace

bool inject(const std::string& name)
{
    static std::map<std::string, int> pending = read_faults();
    auto found = pending.find(name);
    if (found == pending.end() || found->second <= 0)
        return false;
    --found->second;
    return true;
}

} // namespace standin
