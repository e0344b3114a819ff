#pragma once
#include <QString>

namespace sys {

// What a save-file dialog is asked. `Filter` pairs descriptions and patterns separated by "|"
// ("csv |*.csv"). A name typed without an extension gets the one of the type picked, or
// `DefaultExtension` (".csv") where that type fits any name.
struct SaveFileRequest {
    QString Title;
    QString Filter;
    QString DefaultExtension;
    QString FileName;       // proposed
    QString InitialFolder;  // empty: the dialog's own choice
    bool PromptOverwrite = true;
};

// The modal save-file dialog. The user interface installs the real one; tests install a fake.
class ISaveFileDialog {
public:
    virtual ~ISaveFileDialog() = default;
    // The chosen full path; false when the user cancelled.
    virtual bool Execute(const SaveFileRequest& request, QString& chosen) = 0;
};

// The installed dialog, or null (then every request counts as cancelled).
ISaveFileDialog* SaveFileDialog();
void SetSaveFileDialog(ISaveFileDialog* dialog);

} // namespace sys
