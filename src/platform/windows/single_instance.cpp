#include "platform/windows/single_instance.h"

#include <windows.h>

namespace quill::windows_desktop {

std::unique_ptr<SingleInstance> SingleInstance::claim()
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\TarnwickLauncher_SI");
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
