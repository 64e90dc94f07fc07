/*
 * Answers the page's folder pickers with the next answer queued in the hub.
 */
#include "test_bridge/bridge_windows.h"

namespace quill::bridge {

void BridgeWindows::pick_folder(
    std::string_view, const host::FolderRequest&, std::function<void(host::FolderChoice)> answer)
{
    answer(hub_.next_folder_answer());
}

} // namespace quill::bridge
