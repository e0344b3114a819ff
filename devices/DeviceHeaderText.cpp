#include "devices/DeviceHeaderText.h"

#include "app/core/CoreFormatting.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "devices/DeviceDataView.h"
#include "foundation/VersionText.h"

namespace {

constexpr int TerminalShownLevel = 50;

// The header's lines, each its caption with the value in place of %1.
constexpr std::int32_t ApplicationText = 122030;
constexpr std::int32_t ApplicationVersionText = 122031;
constexpr std::int32_t KernelVersionText = 122032;
constexpr std::int32_t BootLoaderText = 122033;
constexpr std::int32_t DeviceTypeText = 122034;
constexpr std::int32_t AddressLineText = 122035;
constexpr std::int32_t RevisionText = 122036;
constexpr std::int32_t SerialText = 122037;

QString Line(std::int32_t textID, const QString& value)
{
    return CoreText(textID).arg(value);
}

// What a line shows for a value the device does not have.
QString None()
{
    return QStringLiteral("---");
}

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
    text.Left[0] = Line(ApplicationText, device.GetApplicationName() + QLatin1Char('(') +
                                             QString::number(view.ApplicationType()) + QLatin1Char(')'));
    text.Left[1] = Line(ApplicationVersionText, FormatVersion(static_cast<std::int32_t>(view.ApplicationVersion())));
    text.Left[2] = Line(KernelVersionText, FormatVersionText(view.KernelVersion()));
    text.Left[3] = Line(BootLoaderText, view.BootLoaderVersion() != 0 ? HighWordVersion(view.BootLoaderVersion()) : None());
    text.Right[0] = Line(DeviceTypeText, device.GetTypeName());
    // A terminal is the bus's own end and has no address on it.
    text.Right[1] = Line(AddressLineText, view.Address() != TDeviceDataView::NoAddress ? AddressText(view) : None());
    text.Right[2] = Line(RevisionText, HighWordVersion(view.HardwareRevision()));
    if (userLevel == TerminalShownLevel)
        text.Right[2] += QStringLiteral(", TermID=") + QString::number(view.TerminalNumber());
    text.Right[3] = Line(SerialText, QString::number(view.SerialNumber()));
    return text;
}
