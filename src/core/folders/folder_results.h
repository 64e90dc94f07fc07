#pragma once

#include <cstdint>

#include "core/catalogue/records.h"
#include "core/json.h"
#include "core/ports/platform.h"

namespace quill::folders {

// What adding a folder answers: the folder as it was stored and how many items its first scan stored
// (for a folder stored and scanned before, how many items it holds).
struct AddFolderResult {
    Folder folder;
    std::uint32_t app_count = 0;

    bool operator==(const AddFolderResult&) const = default;
};

// {"folder": …, "app_count": n}, in that order.
Json to_json(const AddFolderResult& result);

// {"all_users": …, "current_user": …}, in that order, each a path or null.
Json to_json(const StartMenuPaths& paths);

} // namespace quill::folders
