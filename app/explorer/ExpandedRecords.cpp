/*
 * Carries the expanded flags of the Nodes list to and from a registry value of packed IDs, and
 * open site numbers to and from a second value. Loading first tries to supply a missing user value
 * from the older location, then clears the flags and sets those named, so the Nodes list must be
 * filled beforehand. Registry errors derived from std::exception end here: loads come back empty
 * and saves change nothing.
 */
#include "app/explorer/ExpandedRecords.h"

#include "app/core/MainSettings.h"
#include "client/NodesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionHost.h"
#include "foundation/BrakvelRegistry.h"

#include <QtEndian>

#include <exception>

namespace {

const QString ExpandedValueName = QStringLiteral("ExpandedNodes");
const QString ExpandedSitesValueName = QStringLiteral("ExpandedSites");

// Null while the session has no tables or no list; loading and saving records then stop.
TNodesList* NodesOf(TVuskClient& session)
{
    return session.Tables ? session.Tables->Nodes.get() : nullptr;
}

QString LegacyServerKey(const TVuskClient& session)
{
    // The ID is written unsigned, so -1 becomes 4294967295 in the key's path.
    return LegacySettingsKey + QLatin1Char('\\') + QString::number(static_cast<std::uint32_t>(session.ServerID()));
}

bool UserValueExists(const TVuskClient& session)
{
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_CURRENT_USER);
    // The value is looked up only in a key that did open; a key that does not open counts as no
    // value.
    const bool exists = registry.OpenKey(session.GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0), false) &&
                        registry.ValueExists(ExpandedValueName);
    registry.CloseKey();
    return exists;
}

// The older product kept the value machine-wide below its own key.
void CopyLegacyValue(const TVuskClient& session)
{
    TBrakvelRegistry legacy;
    legacy.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    // A missing or empty old value leaves the user's key untouched.
    if (!legacy.OpenKey(LegacyServerKey(session), false) || !legacy.ValueExists(ExpandedValueName) ||
        legacy.GetDataSize(ExpandedValueName) <= 0)
        return;
    // The bytes are copied as they are, since both places use the same layout.
    const QByteArray value = legacy.ReadBinaryData(ExpandedValueName);
    legacy.CloseKey();
    TBrakvelRegistry user;
    user.SetRootKey(sys::HKEY_CURRENT_USER);
    if (!user.OpenKey(session.GetRegistryPath(IVuskSessionHost::RootCurrentUser, 0), true))
        return;
    user.WriteBinaryData(ExpandedValueName, value);
    user.CloseKey();
}

// The IDs a value of the connection's current-user key holds; false when it cannot be read.
bool ReadStoredIDs(TVuskClient& session, const QString& name, std::vector<std::int32_t>& ids)
{
    QByteArray value;
    try {
        if (!session.ReadRegistryBinary(0, name, value))
            return false;
    } catch (const std::exception&) {
        // The caller's list is left as it was; it is replaced only after a successful read.
        return false;
    }
    ids = DecodeExpandedIDs(value);
    return true;
}

void WriteStoredIDs(TVuskClient& session, const QString& name, const std::vector<std::int32_t>& ids)
{
    try {
        session.WriteRegistryBinary(0, name, EncodeExpandedIDs(ids));
    } catch (const std::exception&) {
        // A failed write keeps the previous value.
    }
}

} // namespace

std::vector<std::int32_t> DecodeExpandedIDs(const QByteArray& value)
{
    std::vector<std::int32_t> ids;
    // Whole words only: 10 bytes give 2 IDs and the last 2 bytes are dropped.
    const qsizetype count = value.size() / 4;
    ids.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        ids.push_back(qFromLittleEndian<std::int32_t>(value.constData() + 4 * i));
    return ids;
}

QByteArray EncodeExpandedIDs(const std::vector<std::int32_t>& ids)
{
    // Four bytes per ID: {1, 258} becomes 01 00 00 00 02 01 00 00, and an empty list an empty
    // value.
    QByteArray value(static_cast<qsizetype>(ids.size() * 4), '\0');
    for (std::size_t i = 0; i < ids.size(); ++i)
        qToLittleEndian<std::int32_t>(ids[i], value.data() + 4 * i);
    return value;
}

void LoadExpandedRecords(TVuskClient& session)
{
    try {
        // The value's existence decides, not its content. A user who closed everything has an
        // empty value, which must not be replaced by the old one.
        if (!UserValueExists(session))
            CopyLegacyValue(session);
    } catch (const std::exception&) {
        // The copy is a convenience: without it the records start collapsed.
    }
    TNodesList* nodes = NodesOf(session);
    if (!nodes)
        return;
    // Clearing comes before the read, so records are collapsed even when the read fails.
    for (int i = 0; i < nodes->Count(); ++i)
        nodes->NodeAt(i)->Expanded = false;
    std::vector<std::int32_t> ids;
    if (!ReadStoredIDs(session, ExpandedValueName, ids))
        return;
    // Order and duplicates do not matter here, as each ID just sets a flag.
    for (const std::int32_t id : ids)
        if (TNodeRecord* record = nodes->FindByID(id))
            record->Expanded = true;
}

void SaveExpandedRecords(TVuskClient& session)
{
    TNodesList* nodes = NodesOf(session);
    // An empty list says nothing about what the user closed, so the stored value is kept.
    if (!nodes || nodes->Count() == 0)
        return;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < nodes->Count(); ++i)
        if (const TNodeRecord* record = nodes->NodeAt(i); record->Expanded)
            ids.push_back(record->ID);
    WriteStoredIDs(session, ExpandedValueName, ids);
}

std::vector<std::int32_t> LoadExpandedSites(TVuskClient& session)
{
    std::vector<std::int32_t> siteIDs;
    // The result can be ignored: on failure the list is still empty, which reads as no open sites.
    ReadStoredIDs(session, ExpandedSitesValueName, siteIDs);
    return siteIDs;
}

void SaveExpandedSites(TVuskClient& session, const std::vector<std::int32_t>& siteIDs)
{
    WriteStoredIDs(session, ExpandedSitesValueName, siteIDs);
}
