#pragma once
#include <QString>
#include <QStringList>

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
    // Several existing files at once, in the order the dialog gives them; false when the user
    // cancelled. A dialog that knows only single choices offers one file.
    virtual bool ExecuteMany(const OpenFileRequest& request, QStringList& chosen)
    {
        QString one;
        if (!Execute(request, one))
            return false;
        chosen = QStringList{one};
        return true;
    }
};

// The installed dialog, or null (then every request counts as cancelled).
IOpenFileDialog* OpenFileDialog();
void SetOpenFileDialog(IOpenFileDialog* dialog);

} // namespace sys
