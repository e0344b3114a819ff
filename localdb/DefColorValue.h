#pragma once
#include "foundation/ColorWord.h"
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"

#include <QString>

#include <cstdint>
#include <memory>

// A colour offered for colour parameters (table "ColorValues"). ID = ColorValueID.
class TDefColorValue : public TBaseRecordItem {
public:
    QString Text;
    std::uint16_t ColorValue = 0; // negative as a signed number: the custom colour is meant
    std::int32_t CustomColor = 0;
    std::int32_t FK_TextID = 0;
    std::int32_t SortIndex = 0;

    // The custom colour for a palette word, else the colour the word packs.
    rtl::TColor GetColor() const;
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }
};

// The colour values, ordered by id with a second order by ColorValue; the process-wide colour
// palette while it exists. Its rows are read and written by the colour-value loader.
class TTableColorValues : public TBaseTableList, public IColorValueTable {
public:
    explicit TTableColorValues(db::TDatabase* database);
    ~TTableColorValues() override;

    std::unique_ptr<TDefColorValue> SearchKey;

    std::optional<rtl::TColor> CustomColorOfID(std::uint32_t id) const override;
    std::optional<QString> NameOfColorValue(std::uint16_t word) const override;

private:
    std::int32_t CompareColorValues(void* a, void* b);
};
