/*
 * Holds the graph lines of one form and converts them between TGraphPerFormRecord and two wire
 * layouts, the 43-byte KPT record and the shorter legacy one. Both loading paths end in StoreLine,
 * which compares a line with the received values before overwriting it. Order and right-hand axis
 * are not in the records: OnLoaded takes them from the form's SortOrder and AxisRight properties.
 * StoreLine clears AxisRight on each line it stores, so a line no longer named there loses the
 * mark. A list made from a form number alone has no properties and skips that step.
 */
#include "client/GraphsPerFormList.h"

#include "client/CommaOrder.h"
#include "client/FormsList.h"
#include "client/GroupTerminalLookup.h"

#include <cstring>

namespace {

constexpr std::uint32_t GraphRecordSize = 43;


} // namespace

void TGraphPerFormRecord::Assign(const TGraphPerFormRecord& source)
{
    // ID, FormID, Changed and AxisRight are left out, so the target keeps its identity and its own
    // marks.
    TerminalID = source.TerminalID;
    ScadaGroupID = source.ScadaGroupID;
    ParID = source.ParID;
    Visible = source.Visible;
    Position = source.Position;
    AxisMinimum = source.AxisMinimum;
    AxisMaximum = source.AxisMaximum;
    Color = source.Color;
    LineStyle = source.LineStyle;
    LineWidth = source.LineWidth;
}

int ReadLegacyGraphs(const std::uint8_t* bytes, std::size_t length, std::uint32_t count,
                     const std::function<void(std::uint32_t, const TGraphPerFormRecord&)>& sink)
{
    constexpr std::size_t size = TGraphsPerFormList::LegacyRecordSize;
    std::uint32_t i = 0;
    // Stops at the count or at the last whole record, whichever comes first: a buffer of two and a
    // half records yields two. Dividing the length avoids a product that could overflow.
    for (; i < count && length / size > i; ++i) {
        const std::uint8_t* p = bytes + std::size_t(i) * size;
        // The legacy record has no terminal and no position; the receiver has to supply both.
        TGraphPerFormRecord line;
        line.ID = static_cast<std::int32_t>(GetU32(p));
        line.FormID = GetU16(p + 4);
        line.ParID = GetU16(p + 6);
        line.ScadaGroupID = GetU16(p + 8);
        line.Visible = p[10];
        line.AxisMinimum = GetF64(p + 11);
        line.AxisMaximum = GetF64(p + 19);
        line.Color = GetU32(p + 27);
        line.LineStyle = GetU16(p + 31);
        line.LineWidth = GetU16(p + 33);
        // The record lives only for this pass of the loop, so the sink must copy what it wants to
        // keep.
        sink(i, line);
    }
    return static_cast<int>(i);
}

TGraphsPerFormList::TGraphsPerFormList(TScadaConnection* connection, std::uint32_t formID)
    : TDBNotificationList(connection)
{
    Setup(formID);
}

TGraphsPerFormList::TGraphsPerFormList(TScadaConnection* connection, TFormsRecord* form)
    : TDBNotificationList(connection), form(form)
{
    Setup(form ? form->RecordID() : 0);
}

void TGraphsPerFormList::Setup(std::uint32_t formID)
{
    TableID = GraphsTableID;
    FormID = formID;
    OwnerWord = formID;
    Filter = QByteArray(2, 0);
    PutU16(reinterpret_cast<std::uint8_t*>(Filter.data()), static_cast<std::uint16_t>(formID));
    // Comes last, because RegisterHandlers looks at FormID.
    AttachToConnection();
}

void TGraphsPerFormList::RegisterHandlers()
{
    // A list for form 0 registers no handlers.
    if (FormID != 0)
        TDBNotificationList::RegisterHandlers();
}

void TGraphsPerFormList::StoreLine(TGraphPerFormRecord& line, const TGraphPerFormRecord& received)
{
    // Must run before Assign, after which all these comparisons would be equal. Only visibility,
    // axis limits, colour and line style or width count as a change; a new position alone does
    // not.
    line.Changed = line.Changed || line.Visible != received.Visible || line.AxisMinimum != received.AxisMinimum ||
                   line.AxisMaximum != received.AxisMaximum || line.Color != received.Color ||
                   line.LineStyle != received.LineStyle || line.LineWidth != received.LineWidth;
    line.FormID = received.FormID;
    line.Assign(received);
    line.AxisRight = false;
}

void TGraphsPerFormList::LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB)
{
    // A reply for another form is dropped before it can touch these lines.
    if (headerA != FormID)
        return;
    std::uint16_t position = 0;
    LoadRecords<TGraphPerFormRecord>(
        tree, headerB, GraphRecordSize, true, [] { return new TGraphPerFormRecord(); },
        [&](TGraphPerFormRecord& line, TKPTNode& node, bool) {
            const std::uint8_t* p = node.Data();
            TGraphPerFormRecord received;
            received.FormID = GetU16(p + 4);
            received.TerminalID = static_cast<std::int16_t>(GetU16(p + 8));
            received.ScadaGroupID = GetU32(p + 10);
            received.ParID = GetU32(p + 14);
            received.Visible = p[18];
            received.AxisMinimum = GetF64(p + 19);
            received.AxisMaximum = GetF64(p + 27);
            received.Color = GetU32(p + 35);
            received.LineStyle = static_cast<std::int16_t>(GetU16(p + 39));
            received.LineWidth = static_cast<std::int16_t>(GetU16(p + 41));
            // The position is the record's place in this reply, counted from 0.
            received.Position = position++;
            StoreLine(line, received);
        });
}

void TGraphsPerFormList::LoadLegacy(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t count = GetU32(p + 8);
    // The order of the tests matters: the form number at byte 16 is read only once the length is
    // known to cover a first record. The 64-bit sum keeps a huge count from wrapping to a small
    // length. Only the first record's form is compared.
    if (count == 0 || std::uint64_t(reply->PayloadLength) < 12 + std::uint64_t(LegacyRecordSize) * count ||
        GetU16(p + 12 + 4) != static_cast<std::uint16_t>(FormID))
        return;
    WithinUpdate([&] {
        ReadLegacyGraphs(p + 12, reply->PayloadLength - 12, count,
                         [&](std::uint32_t index, const TGraphPerFormRecord& received) {
                             TGraphPerFormRecord* line = FindByID(received.ID);
                             if (line) {
                                 Confirm(line);
                             } else {
                                 line = new TGraphPerFormRecord();
                                 line->ID = received.ID;
                                 Append(line);
                                 // Set by hand, since a new line whose received values equal the
                                 // defaults would not look changed to StoreLine.
                                 line->Changed = true;
                             }
                             TGraphPerFormRecord copy = received;
                             // The terminal is looked up from the group, as the legacy record does
                             // not carry it.
                             copy.TerminalID = TerminalOfGroup(Connection, received.ScadaGroupID);
                             copy.Position = static_cast<std::uint16_t>(index);
                             StoreLine(*line, copy);
                             if (line->Changed)
                                 ItemChanged();
                         });
        // Has to follow the whole pass, since a line whose record has not been reached is not yet
        // confirmed.
        FlushConfirmed();
    });
}

bool TGraphsPerFormList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* line = static_cast<TGraphPerFormRecord*>(record);
    // A line created without a form takes the list's; one that already has a form number keeps it,
    // unlike in PostRecordLegacy.
    if (line->FormID == 0)
        line->FormID = static_cast<std::uint16_t>(FormID);
    // The offsets mirror LoadFromKPT and must change together with it; the last field, two bytes
    // at 41, ends the 43.
    std::uint8_t bytes[GraphRecordSize];
    PutU32(bytes, line->RecordID());
    PutU32(bytes + 4, line->FormID);
    PutU16(bytes + 8, static_cast<std::uint16_t>(line->TerminalID));
    PutU32(bytes + 10, line->ScadaGroupID);
    PutU32(bytes + 14, line->ParID);
    bytes[18] = line->Visible;
    PutF64(bytes + 19, line->AxisMinimum);
    PutF64(bytes + 27, line->AxisMaximum);
    PutU32(bytes + 35, line->Color);
    PutU16(bytes + 39, static_cast<std::uint16_t>(line->LineStyle));
    PutU16(bytes + 41, static_cast<std::uint16_t>(line->LineWidth));
    return node.AddData(1, bytes, sizeof bytes) != nullptr;
}

bool TGraphsPerFormList::PostRecordLegacy(TDBRecord* record)
{
    auto* line = static_cast<TGraphPerFormRecord*>(record);
    line->FormID = static_cast<std::uint16_t>(FormID);
    // This layout is for protocols up to 140; with a newer one nothing is sent, though the line
    // has already taken the list's form number.
    if (ProtocolVersion() > 140)
        return false;
    std::uint8_t bytes[LegacyRecordSize];
    PutU32(bytes, line->RecordID());
    PutU16(bytes + 4, line->FormID);
    PutU16(bytes + 6, static_cast<std::uint16_t>(line->ParID));
    PutU16(bytes + 8, static_cast<std::uint16_t>(line->ScadaGroupID));
    bytes[10] = line->Visible;
    PutF64(bytes + 11, line->AxisMinimum);
    PutF64(bytes + 19, line->AxisMaximum);
    PutU32(bytes + 27, line->Color);
    PutU16(bytes + 31, static_cast<std::uint16_t>(line->LineStyle));
    PutU16(bytes + 33, static_cast<std::uint16_t>(line->LineWidth));
    if (!PostRawLegacy(bytes, sizeof bytes))
        return false;
    // ID 0 marks a line the server has not numbered yet. Its number is taken from the connection
    // straight after the post, before another post can replace it.
    if (line->ID == 0) {
        line->ID = static_cast<std::int32_t>(Connection->LastNewRecordID);
        line->Changed = true;
    }
    return true;
}

void TGraphsPerFormList::OnLoaded(std::uint32_t, std::uint32_t)
{
    if (!form)
        return;
    WithinUpdate([&] {
        ApplyCommaOrder(*this, form->Properties.Values(QStringLiteral("SortOrder")), [](void* entry) {
            // The void pointer is turned back into rtl::TObject first and only then into the
            // record, so that the base class offset is applied correctly.
            return std::int64_t(static_cast<TDBRecord*>(static_cast<rtl::TObject*>(entry))->ID);
        });
    });
    WithinUpdate([&] {
        for (std::int32_t id : CommaOrderNumbers(form->Properties.Values(QStringLiteral("AxisRight"))))
            if (TGraphPerFormRecord* line = FindByID(id))
                line->AxisRight = true;
    });
}

bool TGraphsPerFormList::DeleteGraph(TGraphPerFormRecord* line)
{
    // A local list removes the line without asking the server. Otherwise the line stays when the
    // server refuses, and its ID has to be read before RemoveRecord.
    if (!line || (!Local && !DeleteOnServer(line->ID, true)))
        return false;
    RemoveRecord(line);
    return true;
}
