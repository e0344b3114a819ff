#include "localdb/TableParameters.h"

#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/ParameterKptColumn.h"
#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

using namespace rowfields;

// The columns of "Pars", looked up once per data set.
struct TParsColumns {
    TParsColumns(db::TDataSet& row, bool requireDefStamp)
        : ID(Column(row, "ID")), Created(Column(row, "Created")), Modified(Column(row, "Modified")),
          DefStamp(requireDefStamp ? &Column(row, "DefStamp") : OptionalColumn(row, "DefStamp")),
          FK(Column(row, "FK")), PN(Column(row, "PN")), ParID(Column(row, "ParID")),
          SortOrder(OptionalColumn(row, "SortOrder")), Mask(Column(row, "Mask")), Typedef(Column(row, "Typedef")),
          Options(Column(row, "Options")), SystemUnitID(OptionalColumn(row, "SystemUnitID")),
          ViewUnitID(OptionalColumn(row, "ViewUnitID")), FK_UnitID(Column(row, "FK_UnitID")),
          VersionBegin(Column(row, "VersionBegin")), VersionEnd(Column(row, "VersionEnd")),
          FK_TextID(Column(row, "FK_TextID")), InternalName(Column(row, "InternalName")),
          UserPrivilege(Column(row, "UserPrivilege")), Factor(Column(row, "Factor")), Min(Column(row, "Min")),
          Max(Column(row, "Max")), Increment(Column(row, "Increment")), FK_MemoID(Column(row, "FK_MemoID")),
          FK_EnumID(Column(row, "FK_EnumID")), Format(Column(row, "Format")),
          DefUserMin(Column(row, "DefUserMin")), DefUserMax(Column(row, "DefUserMax")), Class(Column(row, "Class")),
          EnumSelection(Column(row, "EnumSelection")), KPT(OptionalColumn(row, "KPT"))
    {
    }

    db::TField& ID;
    db::TField& Created;
    db::TField& Modified;
    db::TField* DefStamp;
    db::TField& FK;
    db::TField& PN;
    db::TField& ParID;
    db::TField* SortOrder;
    db::TField& Mask;
    db::TField& Typedef;
    db::TField& Options;
    db::TField* SystemUnitID;
    db::TField* ViewUnitID;
    db::TField& FK_UnitID;
    db::TField& VersionBegin;
    db::TField& VersionEnd;
    db::TField& FK_TextID;
    db::TField& InternalName;
    db::TField& UserPrivilege;
    db::TField& Factor;
    db::TField& Min;
    db::TField& Max;
    db::TField& Increment;
    db::TField& FK_MemoID;
    db::TField& FK_EnumID;
    db::TField& Format;
    db::TField& DefUserMin;
    db::TField& DefUserMax;
    db::TField& Class;
    db::TField& EnumSelection;
    db::TField* KPT;
};

namespace {

constexpr std::uint16_t TypeClassMask = 0xFF00;
constexpr std::uint16_t GroupReferenceClass = 0x0D00;
constexpr std::uint16_t LocalReferenceMask = 0xFF0E;
constexpr std::uint16_t LocalReference = 0x0D02;

std::uint16_t LowWord(const db::TField& field)
{
    return static_cast<std::uint16_t>(field.AsLargeInt());
}

void ReadRow(TDefParameter& parameter, const TParsColumns& columns)
{
    parameter.ID = columns.ID.AsInteger();
    parameter.Created = columns.Created.AsDateTime();
    parameter.Modified = columns.Modified.AsDateTime();
    parameter.FK = columns.FK.AsInteger();
    parameter.DefStamp = columns.DefStamp ? columns.DefStamp->AsDateTime() : 0.0;
    parameter.PN = LowWord(columns.PN);
    parameter.ParID = static_cast<std::uint32_t>(columns.ParID.AsLargeInt());
    parameter.SortOrder = columns.SortOrder ? columns.SortOrder->AsInteger() : 0;
    parameter.Mask = LowWord(columns.Mask);
    parameter.Typedef = LowWord(columns.Typedef);
    parameter.Options = static_cast<std::uint32_t>(columns.Options.AsLargeInt());
    // Older files name the system unit only in "FK_UnitID"; where both exist "SystemUnitID" is
    // the one the editor keeps.
    if (columns.SystemUnitID && !columns.SystemUnitID->IsNull()) {
        parameter.SystemUnitID = columns.SystemUnitID->AsInteger();
        parameter.ViewUnitID = columns.ViewUnitID ? columns.ViewUnitID->AsInteger() : 0;
    } else {
        parameter.SystemUnitID = columns.FK_UnitID.AsInteger();
        parameter.ViewUnitID = 0;
    }
    parameter.VersionBegin = static_cast<std::uint32_t>(columns.VersionBegin.AsLargeInt());
    parameter.VersionEnd = static_cast<std::uint32_t>(columns.VersionEnd.AsLargeInt());
    parameter.FK_TextID = columns.FK_TextID.AsInteger();
    parameter.InternalName = columns.InternalName.AsString();
    parameter.UserPrivilege = LowWord(columns.UserPrivilege);
    parameter.Factor = columns.Factor.AsFloat();
    parameter.Min = columns.Min.AsFloat();
    parameter.Max = columns.Max.AsFloat();
    parameter.Increment = columns.Increment.AsFloat();
    parameter.FK_MemoID = columns.FK_MemoID.AsInteger();
    parameter.FK_EnumID = columns.FK_EnumID.AsInteger();
    if ((parameter.Typedef & TypeClassMask) == GroupReferenceClass)
        parameter.RefGroupDefID = parameter.FK_EnumID;
    parameter.Format = columns.Format.AsString();
    parameter.DefUserMin = columns.DefUserMin.AsFloat();
    parameter.DefUserMax = columns.DefUserMax.AsFloat();
    parameter.Class = LowWord(columns.Class);
    parameter.EnumSelection.clear();
    if (const std::optional<QByteArray> bytes = columns.EnumSelection.AsBlob()) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->constData());
        for (qsizetype i = 0; i + 1 < bytes->size(); i += 2)
            parameter.EnumSelection.push_back(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
    }
    ReadKptColumn(parameter, columns.KPT ? columns.KPT->AsBlob() : std::nullopt);
}

QByteArray EnumSelectionBytes(const std::vector<std::uint16_t>& numbers)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(numbers.size() * 2));
    for (std::uint16_t number : numbers) {
        bytes.append(static_cast<char>(number & 0xFF));
        bytes.append(static_cast<char>(number >> 8));
    }
    return bytes;
}

} // namespace

void LoadParameterFromDataSet(TDefParameter& parameter, db::TDataSet& row)
{
    TParameterRowReader(row).Load(parameter);
}

TParameterRowReader::TParameterRowReader(db::TDataSet& rows) : columns(std::make_unique<TParsColumns>(rows, false)) {}

TParameterRowReader::~TParameterRowReader() = default;

void TParameterRowReader::Load(TDefParameter& parameter) const
{
    ReadRow(parameter, *columns);
    parameter.Normalize();
}

void TTableParameters::Load()
{
    Table->TableName = QStringLiteral("Pars");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    // The corrections are written in the load's own transaction: a failure leaves the file as it
    // was, and the whole load commits once.
    db::TSavepoint savepoint(*Database);
    ReadRows([&] {
        const TParsColumns columns(*Table, true);
        Clear();
        SetCapacity(Table->RecordCount());
        TDefGroup* group = nullptr;
        for (; !Table->Eof(); Table->Next()) {
            auto parameter = std::make_unique<TDefParameter>();
            ReadRow(*parameter, columns);
            if (SysDB) {
                parameter->Caption = SysDB->GetText(parameter->FK_TextID);
                if (!group || group->ID != parameter->FK)
                    group = static_cast<TDefGroup*>(SysDB->Groups->FindByID(parameter->FK));
                parameter->SetGroup(group);
                parameter->SetViewUnit(static_cast<TDefUnit*>(SysDB->Units->FindByID(parameter->ViewUnitID)));
                parameter->SetSystemUnit(static_cast<TDefUnit*>(SysDB->Units->FindByID(parameter->SystemUnitID)));
                if (parameter->SystemUnit && parameter->SystemUnit->FK_QuantityID != 0)
                    parameter->SetQuantity(static_cast<TDefQuantity*>(
                        SysDB->Quantities->FindByID(parameter->SystemUnit->FK_QuantityID)));
                if (group)
                    group->UpdateLastUpdate(parameter->Modified);
            }
            parameter->Typed = true;
            InsertSorted(parameter.release());
        }
        Table->Close();
        const bool writable = !Database->ReadOnly;
        for (int i = 0; i < Count(); ++i) {
            auto* parameter = static_cast<TDefParameter*>(Get(i));
            if (parameter->Normalize() && writable)
                SaveRecord(parameter);
        }
    });
    savepoint.Commit();
}

bool TTableParameters::SaveRecord(TBaseListItem* record)
{
    auto* parameter = static_cast<TDefParameter*>(record);
    const bool isNew = parameter->ID == 0;
    const bool written = WriteSingleRow([&] {
        parameter->Normalize();
        const bool found = !isNew && Table->Locate(QStringLiteral("ID"), {parameter->ID});
        if (found) {
            Table->Edit();
            if (!SysDB || !SysDB->KeepStamps)
                parameter->Modified = rtl::Now();
        } else {
            Table->Insert();
            if (!SysDB || !SysDB->KeepStamps)
                parameter->Created = rtl::Now();
            SetDate(*Table, "Created", parameter->Created);
            SetInt(*Table, "FK", parameter->FK);
        }
        const bool hasSystemUnit = OptionalColumn(*Table, "SystemUnitID") != nullptr;
        SetDate(*Table, "Modified", parameter->Modified);
        WriteOptional(*Table, "DefStamp", parameter->DefStamp);
        SetInt(*Table, "PN", parameter->PN);
        SetInt(*Table, "ParID", parameter->ParID);
        WriteOptional(*Table, "SortOrder", parameter->SortOrder);
        SetInt(*Table, "Mask", parameter->Mask);
        SetInt(*Table, "Typedef", parameter->Typedef);
        SetInt(*Table, "Options", parameter->Options);
        if (hasSystemUnit) {
            SetInt(*Table, "SystemUnitID", parameter->SystemUnitID);
            SetInt(*Table, "ViewUnitID", parameter->ViewUnitID);
        }
        WriteOptional(*Table, "FK_UnitID", parameter->SystemUnitID);
        SetInt(*Table, "VersionBegin", parameter->VersionBegin);
        SetInt(*Table, "VersionEnd", parameter->VersionEnd);
        SetInt(*Table, "FK_TextID", parameter->FK_TextID);
        SetText(*Table, "InternalName", parameter->InternalName);
        SetInt(*Table, "UserPrivilege", parameter->UserPrivilege);
        Column(*Table, "Factor").SetAsFloat(parameter->Factor);
        Column(*Table, "Min").SetAsFloat(parameter->GetMinimum());
        Column(*Table, "Max").SetAsFloat(parameter->GetMaximum());
        Column(*Table, "Increment").SetAsFloat(parameter->Increment);
        SetInt(*Table, "FK_MemoID", parameter->FK_MemoID);
        const bool referencesGroup = (parameter->Typedef & TypeClassMask) == GroupReferenceClass;
        SetInt(*Table, "FK_EnumID", referencesGroup ? parameter->RefGroupDefID : parameter->FK_EnumID);
        SetInt(*Table, "Class", parameter->Class);
        SetText(*Table, "Format", parameter->Format);
        Column(*Table, "DefUserMin").SetAsFloat(parameter->DefUserMin);
        Column(*Table, "DefUserMax").SetAsFloat(parameter->DefUserMax);
        const bool localReference = (parameter->Typedef & LocalReferenceMask) == LocalReference;
        Column(*Table, "EnumSelection")
            .SetAsBlob(localReference ? QByteArray() : EnumSelectionBytes(parameter->EnumSelection));
        if (db::TField* kpt = OptionalColumn(*Table, "KPT"))
            WriteKptColumn(*parameter, *kpt);
        WriteOptional(*Table, "Changed", true);
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("ID"));
        if (isNew)
            parameter->ID = static_cast<std::int32_t>(id);
    });
    if (!written) {
        if (isNew)
            parameter->ID = 0;
        return false;
    }
    if (TDefGroup* group = parameter->Group) {
        if (parameter->Modified > GetLatestChangeStamp(*group))
            group->UpdateLastUpdate(parameter->Modified);
        if (parameter->ParID > static_cast<std::uint32_t>(group->LastParID)) {
            group->LastParID = static_cast<std::int32_t>(parameter->ParID);
            group->Save();
        }
    }
    return true;
}

bool TTableParameters::DeleteRecord(TBaseListItem* record)
{
    auto* parameter = static_cast<TDefParameter*>(record);
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("ID"), {parameter->ID}))
            return false;
        Table->Delete();
        DeleteOwnedText(parameter->FK_TextID, parameter);
        DeleteOwnedMemo(parameter->FK_MemoID, parameter);
        return true;
    });
}

void TTableParameters::Notify(void* item, rtl::TListNotification action)
{
    byGroupValid = false;
    TBaseTableList::Notify(item, action);
}

const std::vector<TDefParameter*>& TTableParameters::OfGroup(std::int32_t groupID)
{
    if (!byGroupValid) {
        byGroup.clear();
        for (int i = 0; i < Count(); ++i) {
            auto* parameter = static_cast<TDefParameter*>(Get(i));
            byGroup[parameter->FK].push_back(parameter);
        }
        byGroupValid = true;
    }
    static const std::vector<TDefParameter*> none;
    const auto found = byGroup.find(groupID);
    return found == byGroup.end() ? none : found->second;
}
