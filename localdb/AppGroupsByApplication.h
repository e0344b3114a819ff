#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

class TDefAppGroup;

namespace rtl {
class TList;
}

// The rows of an application-groups list by application, each application's in list order, read
// in one pass over the list.
class TAppGroupsByApplication {
public:
    explicit TAppGroupsByApplication(const rtl::TList& rows);

    // The rows of `appID`; empty when it has none.
    const std::vector<TDefAppGroup*>& Of(std::int32_t appID) const;

private:
    std::unordered_map<std::int32_t, std::vector<TDefAppGroup*>> byApplication;
};
