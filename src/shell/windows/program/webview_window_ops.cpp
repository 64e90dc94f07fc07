// The window primitives the page session asks of Win32: hiding, presenting, moving by the drag region
// and the folder picker.

#include <shobjidl.h>

#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"
#include "shell/windows/program/webview_pages.h"

namespace quill::windows_desktop {

using Microsoft::WRL::ComPtr;

namespace {

// The folder the user picks, null when they cancel; the system's reason when no dialog could open.
host::FolderChoice run_folder_dialog(HWND owner, const std::string& title, const std::string& start)
{
    ComPtr<IFileOpenDialog> dialog;
    HRESULT result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
        reinterpret_cast<void**>(dialog.GetAddressOf()));
    if (FAILED(result))
        return fail("the folder picker could not be opened: " + system_error_text(static_cast<std::uint32_t>(result)));
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    if (!title.empty())
        dialog->SetTitle(wide(title).c_str());
    if (!start.empty()) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(
                wide(start).c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(folder.GetAddressOf()))))
            dialog->SetFolder(folder.Get());
    }
    result = dialog->Show(owner);
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return Json(nullptr);
    if (FAILED(result))
        return fail("the folder picker failed: " + system_error_text(static_cast<std::uint32_t>(result)));
    ComPtr<IShellItem> chosen;
    PWSTR path = nullptr;
    if (FAILED(dialog->GetResult(&chosen)) || FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return Json(nullptr);
    std::string text = narrow(path);
    CoTaskMemFree(path);
    return Json(text);
}

} // namespace

void WebViewPages::hide(std::string_view label)
{
    if (HWND target = window(label); target != nullptr)
        ShowWindow(target, SW_HIDE);
}

void WebViewPages::present(std::string_view label)
{
    HWND target = window(label);
    if (target == nullptr)
        return;
    ShowWindow(target, IsIconic(target) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(target);
}

void WebViewPages::begin_drag(std::string_view label)
{
    HWND target = window(label);
    if (target == nullptr)
        return;
    // The system moves the window as if its caption were held. Posted, so that the move's own message
    // loop does not run inside the web view's event.
    POINT cursor {};
    GetCursorPos(&cursor);
    ReleaseCapture();
    PostMessageW(target, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
}

void WebViewPages::pick_folder(
    std::string_view owner, const host::FolderRequest& request, std::function<void(host::FolderChoice)> answer)
{
    // The dialog runs a message loop of its own: not inside the web view's event.
    (void)ui_.post([this, label = std::string(owner), request, answer = std::move(answer)] {
        auto* asking = page_of(label);
        if (asking == nullptr) {
            answer(Json(nullptr));
            return;
        }
        answer(run_folder_dialog(asking->window, request.title, request.start));
    });
}

} // namespace quill::windows_desktop
