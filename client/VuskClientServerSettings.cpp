#include "client/VuskClient.h"

#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "platform/rtl/FloatFormat.h"

#include <QStringList>

namespace {

const QString LatitudeName = QStringLiteral("Latitude");
const QString LongitudeName = QStringLiteral("Longitude");
const QString LogoBlobName = QStringLiteral("LogoBlobID");
const QString LogoClassName = QStringLiteral("LogoClassType");
constexpr std::uint32_t LogoOwner = static_cast<std::uint32_t>(-1);

QString PropertyLine(const QString& name, const QString& value)
{
    return name + QLatin1Char('=') + value;
}

} // namespace

TObjectPerFormRecord* TVuskClient::FindServerSettings(std::uint16_t objectNo, bool create)
{
    if (!ServerSettings)
        return nullptr;
    TObjectPerFormRecord* object = ServerSettings->GetObject(objectNo, create);
    if (object && ServerSettings->GetObject(objectNo, false) != object) {
        // The server did not take the new object: it belongs to no list.
        object->Release();
        return nullptr;
    }
    return object;
}

bool TVuskClient::SendServerSettings(TObjectPerFormRecord& object, const QStringList& lines)
{
    return ServerSettings->SendPropertiesChanged(object.ID, lines);
}

bool TVuskClient::GetServerSettingFloat(std::uint16_t objectNo, const QString& name, double& value) const
{
    const TObjectPerFormRecord* object = ServerSettings ? ServerSettings->GetObject(objectNo, false) : nullptr;
    if (!object)
        return false;
    const QString text = object->Properties.Values(name);
    if (text.isEmpty())
        return false;
    double read = 0;
    if (rtl::TryStrToFloat(text, read, rtl::DefaultFormatSettings()))
        value = read;
    return true;
}

void TVuskClient::SetServerSettingFloat(std::uint16_t objectNo, const QString& name, double value)
{
    if (TObjectPerFormRecord* object = FindServerSettings(objectNo, true))
        SendServerSettings(*object, {PropertyLine(name, rtl::FloatToStr(value, rtl::DefaultFormatSettings()))});
}

void TVuskClient::SetLocation(const QString& name, double& field, double value)
{
    if (value == field)
        return;
    SetServerSettingFloat(ServerSettingsObject, name, value);
    field = value;
}

void TVuskClient::SetLatitude(double value)
{
    SetLocation(LatitudeName, Latitude, value);
}

void TVuskClient::SetLongitude(double value)
{
    SetLocation(LongitudeName, Longitude, value);
}

const TPictureRecord* TVuskClient::GetLogo()
{
    if (Logo->BlobID == 0) {
        const TObjectPerFormRecord* object =
            ServerSettings ? ServerSettings->GetObject(ServerSettingsObject, false) : nullptr;
        if (object) {
            // A text that is no number names no blob.
            Logo->SetBlobID(LogoOwner, object->Properties.Values(LogoBlobName).trimmed().toUInt());
            Logo->WaitForContent(LogoWaitMs);
        }
    }
    return Logo->Graphic ? &*Logo->Graphic : nullptr;
}

bool TVuskClient::SetLogo(const TPictureRecord& picture)
{
    if (!IsReady() || IsRestricted() || !Logo->StoreGraphic(picture))
        return false;
    // The picture is stored; other workstations find it only once the settings name it.
    TObjectPerFormRecord* object = FindServerSettings(ServerSettingsObject, true);
    return object && SendServerSettings(*object, {PropertyLine(LogoClassName, PictureClassName(picture.Kind)),
                                                  PropertyLine(LogoBlobName, QString::number(Logo->BlobID))});
}
