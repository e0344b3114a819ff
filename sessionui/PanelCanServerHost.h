#pragma once
#include <QString>

#include <cstdint>

// What the server panel asks of its surroundings: the user's rights on this machine, the main
// window's user level, and the dialogs and messages it shows. The program installs the real one;
// tests put their own in.
class IPanelCanServerHost {
public:
    // `Save` asks before it names a file that exists; `NameToSave` names a file that its caller
    // writes later and asks about itself, when it is about to replace it.
    enum class FileDialog { Open, Save, NameToSave };

    virtual ~IPanelCanServerHost() = default;

    virtual bool IsUserAdmin() = 0;
    // The main window's current user level.
    virtual std::int32_t MainUserLevel() = 0;
    // `filter` pairs descriptions and patterns separated by "|"; `defaultExtension` (".csv") is
    // added to a name typed without one. False when the user cancelled.
    virtual bool ChooseFile(FileDialog kind, const QString& filter, const QString& defaultExtension,
                            QString& path) = 0;
    virtual bool ChoosePicture(QString& path) = 0;
    // True for Yes.
    virtual bool AskYesNo(std::int16_t captionTextId, const QString& message) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // The transient message strip (kind 2: a warning).
    virtual void ShowPopup(const QString& text, int kind) = 0;
};

// The program's host: the application core's dialogs and questions.
IPanelCanServerHost& DefaultPanelCanServerHost();
