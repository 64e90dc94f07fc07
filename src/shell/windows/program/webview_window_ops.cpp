// The window operations the page asks for besides commands: its label, hiding, moving by the drag
// region, finding and focusing windows, opening the settings window and the folder picker.

#include <shobjidl.h>

#include "app/host/page_protocol.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"
#include "shell/windows/program/webview_pages.h"

namespace quill::windows_desktop {

using Microsoft::WRL::ComPtr;

namespace {

CommandReply value_reply(const Json& value)
{
    return host::page_json_text(value);
}

void present(HWND window)
{
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

// The folder the user picks, null when they cancel; the system's reason when no dialog could open.
Result<Json> pick_folder(HWND owner, const std::string& title, const std::string& start)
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

void WebViewPages::handle_window_op(Page& page, host::WindowOp op, const Json& args, std::uint64_t call)
{
    auto answer = [this, &page, call](const CommandReply& reply_text) { reply(page.label, page.id, call, reply_text); };
    switch (op) {
    case host::WindowOp::Label:
        answer(value_reply(page.label));
        return;
    case host::WindowOp::Hide:
        ShowWindow(page.window, SW_HIDE);
        answer(value_reply(nullptr));
        return;
    case host::WindowOp::StartDrag: {
        answer(value_reply(nullptr));
        // The system moves the window as if its caption were held. Posted, so that the move's own
        // message loop does not run inside the web view's event.
        POINT cursor {};
        GetCursorPos(&cursor);
        ReleaseCapture();
        PostMessageW(page.window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
        return;
    }
    case host::WindowOp::Find:
    case host::WindowOp::Focus: {
        auto label = host::string_member(args, "label");
        HWND target = window(label);
        if (target != nullptr && op == host::WindowOp::Focus) {
            present(target);
            deliver(label, host::focus_message());
        }
        answer(value_reply(target != nullptr));
        return;
    }
    case host::WindowOp::Create: {
        auto options = host::requested_window_options(args);
        if (!options) {
            answer(fail(options.error()));
            return;
        }
        if (HWND existing = window(options->label); existing != nullptr) {
            present(existing);
            answer(value_reply(nullptr));
            return;
        }
        HWND created = create_window(*options);
        if (created == nullptr) {
            answer(fail("window '" + options->label + "' could not be made"));
            return;
        }
        present(created);
        answer(value_reply(nullptr));
        return;
    }
    case host::WindowOp::PickFolder: {
        // One picker per window: the dialog is modal, so a second request finds the first still open.
        if (page.picking_folder) {
            answer(value_reply(nullptr));
            return;
        }
        page.picking_folder = true;
        // The dialog runs a message loop of its own: not inside the web view's event.
        (void)ui_.post([this, label = page.label, page_id = page.id, call, title = host::string_member(args, "title"),
                           start = host::string_member(args, "defaultPath")] {
            auto* asking = page_of(label);
            if (asking == nullptr || asking->id != page_id)
                return;
            auto chosen = pick_folder(asking->window, title, start);
            if (auto* still = page_of(label); still != nullptr && still->id == page_id)
                still->picking_folder = false;
            reply(label, page_id, call,
                chosen ? CommandReply(host::page_json_text(*chosen)) : CommandReply(fail(chosen.error())));
        });
        return;
    }
    }
    answer(fail("no such window operation"));
}

} // namespace quill::windows_desktop
