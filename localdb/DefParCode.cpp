/*
 * Supplies names and display texts for the parameter codes 0 to 34, from an optional table or,
 * without it, from generated placeholders. Load fills the list that the free functions at the end
 * search through SysDB->ParCodes, so they find nothing of use before it has run. Saving and
 * deleting work on the table row found by code, and both give false when there is no table.
 */
#include "localdb/DefParCode.h"

#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

const QString ParCodesTable = QStringLiteral("DefParCodes");
// The highest code, itself included: the range 0 to 34 has 35 codes.
constexpr std::uint32_t LastParCode = 34;

} // namespace

const TDefParCode* FindParCode(std::uint32_t code)
{
    // The test is on the unsigned value, so a negative number converted by the caller is also
    // turned away, and the cast below cannot overflow.
    if (code > LastParCode || !SysDB || !SysDB->ParCodes)
        return nullptr;
    return static_cast<const TDefParCode*>(SysDB->ParCodes->FindByID(static_cast<std::int32_t>(code)));
}

void TDefParCode::LoadFromDataSet(db::TDataSet& row)
{
    ID = row.FieldByName(QStringLiteral("ParCode")).AsInteger();
    Created = row.FieldByName(QStringLiteral("Created")).AsDateTime();
    Modified = row.FieldByName(QStringLiteral("Modified")).AsDateTime();
    Name = row.FieldByName(QStringLiteral("Name")).AsString();
    Enabled = row.FieldByName(QStringLiteral("Enabled")).AsBoolean();
    FK_TextID = row.FieldByName(QStringLiteral("FK_TextID")).AsInteger();
}

void TDefParCode::AssignTo(rtl::TObject* destination) const
{
    TDefParCode* target = &AssignRecordBase(*this, destination);
    target->Enabled = Enabled;
    target->FK_TextID = FK_TextID;
    target->Name = Name;
    target->Text = Text;
}

TTableParCodes::TTableParCodes(db::TDatabase* database)
    : TBaseTableList(database), SearchKey(std::make_unique<TDefParCode>())
{
}

bool TTableParCodes::TableMissing() const
{
    return !Database || !Database->TableExists(ParCodesTable);
}

void TTableParCodes::Load()
{
    if (TableMissing()) {
        // The placeholders carry their number as code, so the lookups by code find them.
        WithinUpdate([&] {
            Clear();
            // Code 7, for example, gets ID 7 and the text "PARCODE 7". Enabled keeps its default
            // of false, so FillParCodeList passes the placeholders over.
            for (std::int32_t n = 0; n <= static_cast<std::int32_t>(LastParCode); ++n) {
                auto* placeholder = new TDefParCode;
                placeholder->ID = n;
                placeholder->Text = QStringLiteral("PARCODE %1").arg(n);
                InsertSorted(placeholder);
            }
        });
        return;
    }
    Table->TableName = ParCodesTable;
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        SetCapacity(Table->RecordCount());
        for (; !Table->Eof(); Table->Next()) {
            auto* code = new TDefParCode;
            try {
                code->LoadFromDataSet(*Table);
            } catch (...) {
                // Not yet in the list, the object has no other owner when reading its row fails.
                delete code;
                throw;
            }
            if (code->FK_TextID != 0 && SysDB)
                code->Text = SysDB->GetText(code->FK_TextID);
            InsertSorted(code);
        }
    });
}

bool TTableParCodes::SaveRecord(TBaseListItem* record)
{
    auto* code = static_cast<TDefParCode*>(record);
    // The code is the key and is chosen by the caller, not assigned by the table; 0 is refused
    // here even though loading accepts it.
    if (TableMissing() || code->ID == 0)
        return false;
    // Kept because the write below stamps the record before its outcome is known.
    const rtl::TDateTime givenCreated = code->Created;
    const rtl::TDateTime givenModified = code->Modified;
    const bool keepStamps = SysDB && SysDB->KeepStamps;
    const bool written = WriteRow([&] {
        if (Table->Locate(QStringLiteral("ParCode"), {code->ID})) {
            Table->Edit();
            if (!keepStamps)
                code->Modified = rtl::Now();
        } else {
            Table->Insert();
            Table->FieldByName(QStringLiteral("ParCode")).SetAsInteger(code->ID);
            // An inserted row gets a new Created only and an edited one a new Modified only; with
            // KeepStamps both go out as the record has them.
            if (!keepStamps)
                code->Created = rtl::Now();
        }
        Table->FieldByName(QStringLiteral("Created")).SetAsDateTime(code->Created);
        Table->FieldByName(QStringLiteral("Modified")).SetAsDateTime(code->Modified);
        Table->FieldByName(QStringLiteral("Changed")).SetAsBoolean(true);
        Table->FieldByName(QStringLiteral("Enabled")).SetAsBoolean(code->Enabled);
        Table->FieldByName(QStringLiteral("FK_TextID")).SetAsInteger(code->FK_TextID);
        Table->FieldByName(QStringLiteral("Name")).SetAsString(code->Name);
    });
    // The stamps are all there is to undo, since the write leaves the ID alone.
    if (!written) {
        code->Created = givenCreated;
        code->Modified = givenModified;
    }
    return written;
}

bool TTableParCodes::DeleteRecord(TBaseListItem* record)
{
    auto* code = static_cast<TDefParCode*>(record);
    if (TableMissing())
        return false;
    return DeleteRows([&] {
        // Without a row for the code nothing is deleted, its text included.
        if (!Table->Locate(QStringLiteral("ParCode"), {code->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(code->FK_TextID, code);
        return true;
    });
}

QString GetParCodeConstName(std::uint32_t code)
{
    // A code above 34 ends in the fallback: 40 gives "PARCODE_40", with an underscore where the
    // placeholder texts have a space.
    if (const TDefParCode* found = FindParCode(code))
        return found->Name;
    return QStringLiteral("PARCODE_%1").arg(code);
}

void FillParCodeList(std::vector<std::pair<QString, std::int32_t>>& items, std::int32_t offset)
{
    for (int i = 0; i < SysDB->ParCodes->Count(); ++i) {
        const auto* code = static_cast<const TDefParCode*>(SysDB->ParCodes->Get(i));
        // The offset lets the codes share one number range with other items: with offset 100, code
        // 7 is listed as 107.
        if (code->Enabled)
            items.emplace_back(code->Name, offset + code->ID);
    }
}
