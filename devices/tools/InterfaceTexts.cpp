#include "devices/tools/InterfaceTexts.h"

#include "app/core/VuskCore.h"
#include "devices/tools/DeviceInterfaceItem.h"

#include <QStringList>

namespace {

constexpr std::int32_t UnknownText = 5000;
// The names of the type codes 0 to 8 and 9 to 17, each text's names separated by "|".
constexpr std::int32_t TypeNamesTexts[] = {99880, 99891};

QStringList TypeNames()
{
    QStringList names;
    for (const std::int32_t text : TypeNamesTexts)
        names += CoreText(text).split(QLatin1Char('|'));
    return names;
}

std::int32_t KindText(std::uint16_t hardwareType)
{
    switch (hardwareType) {
    case TDeviceInterfaceItem::HardwareRS485: return 5001;
    case TDeviceInterfaceItem::HardwareCAN: return 5002;
    case TDeviceInterfaceItem::HardwareMPBus: return 5003;
    case TDeviceInterfaceItem::HardwareRS232: return 5004;
    case TDeviceInterfaceItem::HardwareRS232Galvanic: return 5005;
    default: return UnknownText;
    }
}

} // namespace

QString InterfaceTypeName(int code)
{
    const QStringList names = TypeNames();
    return code >= 0 && code < names.size() ? names.at(code) : CoreText(UnknownText);
}

int InterfaceTypeCount()
{
    return static_cast<int>(TypeNames().size());
}

QString GetInterfaceCaption(const TDeviceInterfaceItem& item)
{
    QString caption = item.HardwareType == TDeviceInterfaceItem::HardwareDALI ? QStringLiteral("DALI")
                                                                              : CoreText(KindText(item.HardwareType));
    if (item.LabelID != TDeviceInterfaceItem::NoLabel)
        caption += QLatin1Char('-') + QString::number(item.LabelID);
    return caption;
}
