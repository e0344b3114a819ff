#include "foundation/BrakvelRegistry.h"

bool IsRelative(const QString& key)
{
    return sys::TRegistry::IsRelativePath(key);
}

sys::HKEY TBrakvelRegistry::GetKey(const QString& key)
{
    sys::HKEY handle = 0;
    if (!sys::RegOpenKeyEx(GetBaseKey(IsRelative(key)), WithoutLeadingBackslash(key), access, handle))
        return 0;
    return handle;
}

bool TBrakvelRegistry::KeyExistsReadOnly(const QString& key)
{
    return OpenAndClose(key, false, sys::KEY_READ);
}

bool TBrakvelRegistry::OpenKey(const QString& key, bool create)
{
    return OpenKeyWith(key, create, access, sys::KEY_READ);
}

bool TBrakvelRegistry::OpenKeyView(const QString& key, bool create, int view)
{
    std::uint32_t flags = 0;
    if (view == 1)
        flags = sys::KEY_WOW64_32KEY;
    else if (view == 2)
        flags = sys::KEY_WOW64_64KEY;
    else if (view == 3)
        flags = sys::KEY_WOW64_32KEY | sys::KEY_WOW64_64KEY;
    return OpenKeyWith(key, create, access | flags, sys::KEY_READ | flags);
}
