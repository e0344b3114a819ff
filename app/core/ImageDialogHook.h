#pragma once
#include <cstdint>
#include <functional>

class QImage;
class TVuskClient;

// The image view of the users library, for the layers below it: shows a blob of the session or
// the image (when given) in a modal dialog with the caption text. The users library installs it
// at start-up; without one nothing is shown.
using TShowImageDialog =
    std::function<void(TVuskClient* session, std::uint16_t captionTextID, std::uint32_t blobID, const QImage* image)>;

void SetShowImageDialogHook(TShowImageDialog hook);
// Runs the installed image view, if any.
void ShowImageDialogHook(TVuskClient* session, std::uint16_t captionTextID, std::uint32_t blobID, const QImage* image);
