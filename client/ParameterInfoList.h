#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class TDefParameter;
class TImplScadaGroupItem;

// One selected parameter: its group, its definition and the creator's own position (its row or
// cell), which the editor does not read.
struct TParameterInfo {
    TImplScadaGroupItem* Group = nullptr;
    const TDefParameter* Definition = nullptr;
    std::int32_t Position = 0;
};

// The parameters a value edit works on, in the order they were added. Owns its entries; the
// caller owns the list.
class TParameterInfoList {
public:
    TParameterInfo& Add(TImplScadaGroupItem* group, const TDefParameter* definition, std::int32_t position = 0);
    std::int32_t Count() const { return static_cast<std::int32_t>(entries.size()); }
    // Raises the list's index error outside 0..Count()-1.
    TParameterInfo& GetItem(std::int32_t index) const;

private:
    std::vector<std::unique_ptr<TParameterInfo>> entries;
};
