#include "app/core/ImageDialogHook.h"

namespace {

TShowImageDialog& InstalledImageDialog()
{
    static TShowImageDialog hook;
    return hook;
}

} // namespace

void SetShowImageDialogHook(TShowImageDialog hook)
{
    InstalledImageDialog() = std::move(hook);
}

void ShowImageDialogHook(TVuskClient* session, std::uint16_t captionTextID, std::uint32_t blobID, const QImage* image)
{
    if (const TShowImageDialog& hook = InstalledImageDialog())
        hook(session, captionTextID, blobID, image);
}
