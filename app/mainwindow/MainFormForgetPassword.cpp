// "Forget password": every stored copy of the last operator's password goes, in the registry of
// both roots and in memory.
#include "app/mainwindow/MainForm.h"

#include "app/core/SettingsRegistry.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelRegistry.h"
#include "foundation/CryptedValue.h"
#include "platform/sys/ErrorMessage.h"

#include <QAction>
#include <QStringList>

namespace {

const QString UserDataValue = QStringLiteral("UserData");

// The main form key ("General") and the keys of numbered server connections hold a copy.
bool HoldsFormKey(const QString& name)
{
    bool number = false;
    const int value = name.toInt(&number);
    return name == QLatin1String("General") || (number && value != -1);
}

// Deletes "UserData" from the "Forms\1" key of every such sub-key of the root's viewer key; keys
// that do not exist are neither made nor touched. Registry errors pass on, the key closed.
void DeleteStoredPasswords(TBrakvelRegistry& registry, sys::HKEY root, TCryptedValue& value)
{
    registry.SetRootKey(root);
    const QString viewerKey = GetRegKeyViewer(root);
    if (!registry.OpenKey(viewerKey, false))
        return;
    struct TCloser {
        TBrakvelRegistry& registry;
        ~TCloser() { registry.CloseKey(); }
    } closer{registry};
    const QStringList names = registry.GetKeyNames();
    for (const QString& name : names) {
        if (!HoldsFormKey(name))
            continue;
        const QString formKey = viewerKey + QLatin1Char('\\') + name + QStringLiteral("\\Forms\\1");
        if (registry.OpenKey(formKey, false) && registry.OpenKey(formKey, true))
            value.DeleteValue(registry, UserDataValue);
    }
}

} // namespace

void TfrmMain::mnuForgetPasswordClick()
{
    try {
        TBrakvelRegistry& registry = *GetSettingsRegistry();
        TCryptedValue remover;
        // A machine-wide connection keeps its copy under the machine's root.
        for (sys::HKEY root : {sys::HKEY_CURRENT_USER, sys::HKEY_LOCAL_MACHINE})
            DeleteStoredPasswords(registry, root, remover);
        registry.SetRootKey(sys::HKEY_CURRENT_USER);
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(QString::fromUtf8(error.what()));
        return;
    }
    if (StoredUserData)
        StoredUserData->Clear();
    for (TVuskClient* session : ServerSessions())
        session->StoredCredential->Clear();
    mnuForgetPassword->setVisible(false);
}
