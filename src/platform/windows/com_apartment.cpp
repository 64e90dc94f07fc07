#include "platform/windows/com_apartment.h"

#include <objbase.h>

namespace quill::windows_desktop {

ComApartment::ComApartment()
    : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
{
}

ComApartment::~ComApartment()
{
    // Every successful CoInitializeEx, S_FALSE included, is balanced by one CoUninitialize.
    if (initialized_)
        CoUninitialize();
}

} // namespace quill::windows_desktop
