/*
 * Keeps one process-wide pointer without owning it: whoever installs a dialog keeps it alive.
 */
#include "platform/sys/SaveFileDialog.h"

namespace sys {

namespace {
ISaveFileDialog* installedSaveDialog = nullptr;
} // namespace

ISaveFileDialog* SaveFileDialog()
{
    return installedSaveDialog;
}

void SetSaveFileDialog(ISaveFileDialog* dialog)
{
    installedSaveDialog = dialog;
}

} // namespace sys
