#pragma once
#include <QString>

namespace sys {

// What an open-file dialog is asked. `Filter` pairs descriptions and patterns separated by "|"
// ("Text |*.txt"); `DefaultExtension` (".txt") is added to a name typed without one.
struct OpenFileRequest {
    QString Title;
    QString Filter;
    QString DefaultExtension;
    QString InitialFolder; // empty: the dialog's own choice
    bool FileMustExist = true;
};

// The modal open-file dialog. The user interface installs the real one; tests install a fake.
class IOpenFileDialog {
public:
    virtual ~IOpenFileDialog() = default;
    // The chosen full path; false when the user cancelled.
    virtual bool Execute(const OpenFileRequest& request, QString& chosen) = 0;
};

// The installed dialog, or null (then every request counts as cancelled).
IOpenFileDialog* OpenFileDialog();
void SetOpenFileDialog(IOpenFileDialog* dialog);

} // namespace sys
