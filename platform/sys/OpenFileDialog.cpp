/*
 * Keeps one process-wide pointer to the open-file dialog, which starts null and is not owned.
 */
#include "platform/sys/OpenFileDialog.h"

namespace sys {

namespace {
IOpenFileDialog* installedDialog = nullptr;
} // namespace

IOpenFileDialog* OpenFileDialog()
{
    return installedDialog;
}

void SetOpenFileDialog(IOpenFileDialog* dialog)
{
    installedDialog = dialog;
}

} // namespace sys
