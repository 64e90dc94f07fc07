#include "platform/windows/single_instance.h"

#include <windows.h>

namespace quill::windows_desktop {

std::unique_ptr<SingleInstance> SingleInstance::claim()
{
    // The session's namespace: one launcher per signed-in user, so that a second user on the same
    // machine (fast user switching, a terminal server) gets a launcher of their own.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\TarnwickLauncher_SI");
    if (mutex == nullptr)
        return nullptr;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(mutex));
}

SingleInstance::~SingleInstance()
{
    CloseHandle(static_cast<HANDLE>(mutex_));
}

} // namespace quill::windows_desktop
