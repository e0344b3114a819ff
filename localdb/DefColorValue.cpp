#include "localdb/DefColorValue.h"

TTableColorValues::TTableColorValues(db::TDatabase* database)
    : TBaseTableList(database), SearchKey(std::make_unique<TDefColorValue>())
{
    AddIndex(TListCompareMethod(this, &TTableColorValues::CompareColorValues));
    RegisterColorValueTable(this);
}

TTableColorValues::~TTableColorValues()
{
    UnregisterColorValueTable(this);
}

std::int32_t TTableColorValues::CompareColorValues(void* a, void* b)
{
    return static_cast<std::int32_t>(static_cast<TDefColorValue*>(a)->ColorValue) -
           static_cast<std::int32_t>(static_cast<TDefColorValue*>(b)->ColorValue);
}

std::optional<rtl::TColor> TTableColorValues::CustomColorOfID(std::uint32_t id) const
{
    auto* self = const_cast<TTableColorValues*>(this);
    if (auto* record = static_cast<TDefColorValue*>(self->FindByID(static_cast<std::int32_t>(id))))
        return static_cast<rtl::TColor>(record->CustomColor);
    return std::nullopt;
}

std::optional<QString> TTableColorValues::NameOfColorValue(std::uint16_t word) const
{
    auto* self = const_cast<TTableColorValues*>(this);
    SearchKey->ColorValue = word;
    if (auto* record = static_cast<TDefColorValue*>(self->Find(SearchKey.get(), 1)))
        return record->Text;
    return std::nullopt;
}

rtl::TColor TDefColorValue::GetColor() const
{
    if (static_cast<std::int16_t>(ColorValue) < 0)
        return static_cast<rtl::TColor>(CustomColor);
    return UnpackColor16(ColorValue);
}

void TDefColorValue::AssignTo(rtl::TObject* destination) const
{
    TDefColorValue* target = &AssignRecordBase(*this, destination);
    target->Text = Text;
    target->ColorValue = ColorValue;
    target->CustomColor = CustomColor;
    target->FK_TextID = FK_TextID;
    target->SortIndex = SortIndex;
}
