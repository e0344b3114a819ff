#include "devices/DeviceHeaderText.h"

#include "app/core/CoreFormatting.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "devices/DeviceDataView.h"
#include "foundation/VersionText.h"

namespace {

constexpr int TerminalShownLevel = 50;

QString AddressText(const TDeviceDataView& view)
{
    QString text = QString::number(view.Address());
    if (view.SubAddress() != TDeviceDataView::NoSubAddress)
        text += QLatin1Char('.') + QString::number(view.SubAddress());
    return text;
}

QString HighWordVersion(std::uint16_t version)
{
    return FormatVersion(static_cast<std::int32_t>(std::uint32_t(version) << 16));
}

} // namespace

TDeviceHeaderText DeviceHeaderText(const TExBaseDevice& device, int userLevel)
{
    TDeviceHeaderText text;
    const TBaseDeviceData* data = device.GetData();
    if (!data)
        return text;
    const TDeviceDataView view(*data);
    if (data->Name.isEmpty())
        text.Title = AddressText(view) + QLatin1Char(' ') + device.GetTypeName();
    else if (!data->ShortName.isEmpty())
        text.Title = data->ShortName + QStringLiteral("    /    ") + data->Name;
    else
        text.Title = data->Name;
    text.Left[0] = QStringLiteral("Applicatie: ") + device.GetApplicationName() + QLatin1Char('(') +
                   QString::number(view.ApplicationType()) + QLatin1Char(')');
    text.Left[1] = QStringLiteral("Applicatie Versie: ") + FormatVersion(static_cast<std::int32_t>(view.ApplicationVersion()));
    text.Left[2] = QStringLiteral("Kernel Versie: ") + FormatVersionText(view.KernelVersion());
    text.Left[3] = QStringLiteral("Bootloader Versie: ") +
                   (view.BootLoaderVersion() != 0 ? HighWordVersion(view.BootLoaderVersion()) : QStringLiteral("---"));
    text.Right[0] = QStringLiteral("Apparaat: ") + device.GetTypeName();
    text.Right[1] = QStringLiteral("CAN Adres: ") + AddressText(view);
    text.Right[2] = QStringLiteral("Revisie: ") + HighWordVersion(view.HardwareRevision());
    if (userLevel == TerminalShownLevel)
        text.Right[2] += QStringLiteral(", TermID=") + QString::number(view.TerminalNumber());
    text.Right[3] = QStringLiteral("Serienummer: ") + QString::number(view.SerialNumber());
    return text;
}
