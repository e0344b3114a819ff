#include "platform/sys/DocumentOpener.h"

namespace sys {

namespace {
IDocumentOpener* installedOpener = nullptr;
} // namespace

IDocumentOpener* DocumentOpener()
{
    return installedOpener;
}

void SetDocumentOpener(IDocumentOpener* opener)
{
    installedOpener = opener;
}

} // namespace sys
