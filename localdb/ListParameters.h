#pragma once
#include "localdb/BaseDataSetList.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>

class TDefParameter;

// The parameters of one group definition (and one version, 0 = all), with the parameters that
// included groups add. Three orders: 0 by ID; 1 by ParID, newest VersionBegin first, then ID (a
// key with VersionBegin 0 matches every version of its ParID); 2 by SortOrder, then PN, then as 1.
class TListParameters : public TBaseDataSetList {
public:
    explicit TListParameters(TBaseTableList* source);
    ~TListParameters() override;

    rtl::TDateTime NewestDefStamp = 0.0;
    std::uint32_t GroupID = 0;
    std::uint32_t Version = 0;

    void Refresh() override;
    void Clear() override;

    // The first parameter of this ParID in order 1, with the number of consecutive parameters of
    // that ParID in `count`; the unknown-parameter fallback (count 0) when none.
    TDefParameter* FindByParID(std::uint32_t parID, std::int32_t* count = nullptr);
    // The item at `index` of order 2 (display order).
    TDefParameter* GetOrderedItem(int index) const;
    // The first item in id order with exactly this ParID and version range; the fallback when none.
    TDefParameter* FindByParIDAndVersion(std::uint32_t parID, std::uint32_t versionBegin, std::uint32_t versionEnd) const;
    // The first item in id order with this PN; the fallback when none.
    TDefParameter* FindByPN(std::uint16_t pn) const;

private:
    TDefParameter* FirstWhere(const std::function<bool(const TDefParameter&)>& match) const;
    std::int32_t CompareParIDs(void* a, void* b);
    std::int32_t CompareDisplayOrder(void* a, void* b);

    std::unique_ptr<TDefParameter> keyRecord;
};

// A new view on the parameters table list, not filtered.
std::unique_ptr<TListParameters> CreateListParameters(TBaseTableList* parameters);
// A new view on the parameters of one group (and version, 0 = all), refreshed.
std::unique_ptr<TListParameters> CreateGroupParameterList(TBaseTableList* parameters, std::uint32_t groupID,
                                                          std::uint32_t version);
