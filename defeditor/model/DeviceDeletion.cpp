#include "defeditor/model/DeviceDeletion.h"

#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"

#include <QStringList>

namespace {

constexpr std::int16_t DeviceQuestionCaption = 10113;
constexpr std::int32_t DeleteDeviceQuestion = 2896;
constexpr std::int32_t VersionsGoTooLine = 28797;

} // namespace

bool ConfirmDeleteDevice(const TDeviceRecord& device)
{
    QString question = CoreText(DeleteDeviceQuestion).replace(QStringLiteral("%s"), device.Name);
    QStringList versions;
    if (const TTableDeviceVersions* all = SysDB ? SysDB->DeviceVersions.get() : nullptr)
        for (int i = 0; i < all->Count(); ++i)
            if (const auto* version = static_cast<const TDeviceVersionRecord*>(all->Get(i));
                version->DeviceType == device.ID)
                versions << FormatVersion(static_cast<std::int32_t>(version->Version));
    if (!versions.isEmpty())
        question += QLatin1Char('\n') + CoreText(VersionsGoTooLine).replace(QStringLiteral("%s"), versions.join(QStringLiteral(", ")));
    return AskYesNo(DeviceQuestionCaption, question) == mrYes;
}
