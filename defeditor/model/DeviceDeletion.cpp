/*
 * Builds the question asked before a device is deleted and reports a delete that failed. The two
 * steps are separate: the caller asks first, then passes the actual delete in as a function.
 */
#include "defeditor/model/DeviceDeletion.h"

#include "app/core/CoreFormatting.h"
#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/ConnectedTerminals.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <QStringList>

namespace {

constexpr std::int16_t DeviceQuestionCaption = 10113;
constexpr std::int32_t DeleteDeviceQuestion = 2896;
constexpr std::int32_t VersionsGoTooLine = 28797;
constexpr std::int32_t TerminalsOfTypeLine = 28800;
constexpr std::int32_t DeviceNotDeletedText = 28801;

} // namespace

bool ConfirmDeleteDevice(const TDeviceRecord& device)
{
    QString question = CoreText(DeleteDeviceQuestion).replace(QStringLiteral("%s"), device.Name);
    QStringList versions;
    // Without loaded definitions the version list is simply left out, and the question is still
    // asked.
    if (const TTableDeviceVersions* all = SysDB ? SysDB->DeviceVersions.get() : nullptr)
        for (int i = 0; i < all->Count(); ++i)
            if (const auto* version = static_cast<const TDeviceVersionRecord*>(all->Get(i));
                version->DeviceType == device.ID)
                versions << FormatVersion(static_cast<std::int32_t>(version->Version));
    if (!versions.isEmpty())
        question += QLatin1Char('\n') + CoreText(VersionsGoTooLine).replace(QStringLiteral("%s"), versions.join(QStringLiteral(", ")));
    // The predicate picks the terminals whose device type is this device's ID, so the question
    // also covers terminals that use it.
    question += ConnectedTerminalsLine(TerminalsOfTypeLine, [&device](const TExTerminalDevice& terminal) {
        return terminal.GetData()->DeviceType == device.ID;
    });
    return DeletionConfirmedText(DeviceQuestionCaption, question);
}

bool DeviceDeleted(const TDeviceRecord& device, const std::function<bool()>& erase)
{
    // Copied first, so that the message does not have to read `device` after `erase` has run.
    const QString name = device.Name;
    bool deleted = false;
    try {
        // A false result and a standard exception end alike: the user sees one message naming the
        // device, and the exception's own text is not shown.
        deleted = erase();
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!deleted)
        ShowMessageText(CoreText(DeviceNotDeletedText).replace(QStringLiteral("%s"), name));
    return deleted;
}
