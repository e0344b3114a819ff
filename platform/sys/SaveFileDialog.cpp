#include "platform/sys/SaveFileDialog.h"

namespace sys {

namespace {
ISaveFileDialog* installedDialog = nullptr;
} // namespace

ISaveFileDialog* SaveFileDialog()
{
    return installedDialog;
}

void SetSaveFileDialog(ISaveFileDialog* dialog)
{
    installedDialog = dialog;
}

} // namespace sys
