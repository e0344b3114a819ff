// Definition upload: the parameter definitions the local database holds for a terminal's
// application groups, one record per distinct definition list, sent as 'P'20.
#include "client/ServerHandlerParameters.h"

#include "client/ServerVersion.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaConnection.h"

#include <algorithm>

namespace {
constexpr std::uint16_t DefinitionNode = 9;
constexpr std::uint16_t ParameterTableNode = 1;
// Group definition id (4 bytes), segment offset (2), version (4), newest stamp (8), parameter
// count (4) and application type (2).
constexpr std::uint32_t DefinitionRecordSize = 24;
constexpr std::uint32_t EntrySize = 20;
// A segment function of this definition version takes the application's own version.
constexpr std::uint16_t BaseSegmentVersion = 100;

// Reference classes carry no mask, typedef or flags on the server, and a factor of 1.
void PutParameterEntry(std::uint8_t* p, const TDefParameterFields& f)
{
    PutU32(p, f.ParID);
    PutU16(p + 4, f.PN);
    if (f.Class & 0x02) {
        PutF64(p + 10, 1.0);
        return;
    }
    PutU16(p + 6, f.Mask);
    PutU16(p + 8, f.Typedef);
    PutF64(p + 10, f.Factor);
    // The option bits are renumbered for the server, and the last flag is set when Class bit 0 is
    // clear: Options 0x0C with Class 0 gives 0x01 | 0x02 | 0x08 = 0x0B.
    std::uint8_t flags = 0;
    if (f.Options & 0x04)
        flags |= 0x01;
    if (f.Options & 0x08)
        flags |= 0x02;
    if (f.Options & 0x02)
        flags |= 0x04;
    if (!(f.Class & 0x01))
        flags |= 0x08;
    p[18] = flags;
}
} // namespace

void TServerHandlerParameters::AddDefinitionRecord(TImplScadaGroupsList& list, TKPTNode& terminalNode,
                                                   const TBaseListItem& appGroup,
                                                   std::vector<const IParameterList*>& sent)
{
    const TDefAppGroupFields fields = AppGroupFields(appGroup);
    const bool segment = fields.Type == TDefAppGroupFields::SegmentFunctionType;
    // The caller has made sure that AppGroups is set; without a version entry the view version is
    // 0.
    const TDefAppVersion* entry = list.AppGroups->VersionEntry();
    const std::uint32_t viewVersion = entry ? AppVersionWord(*entry) : 0;

    std::uint32_t version;
    // A segment function the terminal reports decides the version: 250 becomes 250 << 16 =
    // 0x00FA0000, 100 means the view version. Otherwise the group's own version counts when above
    // 2, and the view version for 0 to 2; a segment group with no matching function takes this
    // path too.
    if (const TParMgr_SF* sf = segment ? list.SegmentFunctions.FindNumber(fields.Offset) : nullptr)
        version = sf->DefinitionVersion == BaseSegmentVersion ? viewVersion
                                                               : std::uint32_t(sf->DefinitionVersion) << 16;
    else
        version = fields.GroupVersion > 2 ? fields.GroupVersion : viewVersion;

    IParameterList* definitions = GetDefinitionParameters(fields.FK_GroupID, version);
    // Several application groups can share one definition list; comparing addresses sends each
    // list once per upload.
    if (!definitions || std::find(sent.begin(), sent.end(), definitions) != sent.end())
        return;
    sent.push_back(definitions);
    // Refreshed before the stamp and count are read, so the record and its table describe the same
    // state.
    definitions->Refresh();

    const bool idAlways =
        Connection->GetServerInfo().PackedProtocol() >= MakeServerVersion(146, 10);
    std::uint8_t record[DefinitionRecordSize] = {};
    // Servers before 146.10 get the id only for groups of type 0; others go out with id 0.
    PutU32(record, idAlways || fields.Type == 0 ? fields.FK_GroupID : 0);
    PutU16(record + 4, segment ? fields.Offset : 0);
    PutU32(record + 6, version);
    PutF64(record + 10, definitions->GetNewestDefStamp());
    const std::int32_t count = definitions->Count();
    PutU32(record + 18, static_cast<std::uint32_t>(count));
    PutU16(record + 22, fields.ApplicationType);
    TKPTNode* recordNode = terminalNode.AddData(DefinitionNode, record, DefinitionRecordSize);
    // An empty list still sends its record, with count 0 and no table.
    if (count <= 0)
        return;
    std::vector<std::uint8_t> table(std::size_t(count) * EntrySize, 0);
    for (std::int32_t i = 0; i < count; ++i)
        PutParameterEntry(table.data() + std::size_t(i) * EntrySize, DefParameterFields(*definitions->Item(i)));
    recordNode->AddData(ParameterTableNode, table.data(), static_cast<std::uint32_t>(table.size()));
}

bool TServerHandlerParameters::SendDefinitions(std::uint32_t terminal, std::int32_t mode, TImplScadaGroupItem* group)
{
    // Set first, so each early return below leaves a true outcome behind.
    FLastUploadOutcome = TGroupStore::NotSent;
    TImplScadaGroupsList* list = GetTerminalGroups(terminal);
    if (!list)
        return false;
    if (Connection->GetServerInfo().ProtocolVersion < 141) {
        FLastUploadOutcome = TGroupStore::Unsupported;
        return false;
    }
    TKPTObject tree;
    tree.ID = 1;
    TKPTNode* terminalNode = tree.AddInt32(1, static_cast<std::int32_t>(terminal));
    if (!terminalNode)
        return false;
    // Other modes still send the terminal node, with no definitions under it. With a group given,
    // only its own application group is uploaded.
    if ((mode == 1 || mode == 2) && list->AppGroups) {
        std::vector<const IParameterList*> sent;
        for (std::int32_t i = 0; i < list->AppGroups->Count(); ++i) {
            const TBaseListItem* appGroup = list->AppGroups->Item(i);
            if (!appGroup || (group && appGroup != group->AppGroup))
                continue;
            AddDefinitionRecord(*list, *terminalNode, *appGroup, sent);
        }
    }
    const std::uint8_t payload[6] = {'P', 20};
    TScadaReply* answer = Connection->SendObjectAndWait(payload, sizeof payload, tree);
    const bool accepted = answer && answer->PayloadLength >= 2 && answer->Payload[1] == CodeAccepted;
    // A refusal needs an answer; with none, the connection's last wait failure tells why.
    FLastUploadOutcome = accepted ? TGroupStore::Stored
                         : answer ? TGroupStore::Refused
                                  : Unanswered(Connection->LastWaitFailure());
    if (answer)
        FreeReply(answer);
    return accepted;
}

void TServerHandlerParameters::SendGroupDefinitions(TImplScadaGroupItem* group)
{
    // Below protocol 141 nothing is sent; the outcome says so.
    if (group)
        SendDefinitions(group->Terminal, 2, group);
}
