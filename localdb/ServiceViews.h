#pragma once
#include "foundation/DefinitionsViews.h"

#include <cstdint>
#include <memory>

class TBaseTableList;
class TListAppGroups;
class TListParameters;
struct TVersionEntry;

// Code below the database holds an application's version entry as an opaque `TDefAppVersion`;
// the entry itself is the database's own version entry and is only ever read back here.
inline const TDefAppVersion* AsAppVersion(const TVersionEntry* entry)
{
    return reinterpret_cast<const TDefAppVersion*>(entry);
}
inline const TVersionEntry* AsVersionEntry(const TDefAppVersion* entry)
{
    return reinterpret_cast<const TVersionEntry*>(entry);
}

// A parameters view of the database handed out through the definitions services.
class TParameterListView : public IParameterList {
public:
    explicit TParameterListView(TBaseTableList* parameters);
    ~TParameterListView() override;

    void SetFilter(std::uint32_t groupDefinitionId, std::uint32_t versionWord) override;
    void Refresh() override;
    std::int32_t Count() const override;
    const TDefParameter* Item(std::int32_t index) const override;
    const TDefParameter* FindByParID(std::uint32_t parId) const override;
    const TDefParameter* FindByPN(std::uint16_t pn) const override;
    double GetNewestDefStamp() const override;
    std::uint32_t GetVersionWord() const override;

private:
    std::unique_ptr<TListParameters> list;
};

// An application-groups view of the database handed out through the definitions services.
class TAppGroupListView : public IAppGroupList {
public:
    explicit TAppGroupListView(TBaseTableList* appGroups);
    ~TAppGroupListView() override;

    void SetApplication(const TDefApplication* application) override;
    const TDefApplication* Application() const override;
    void SetVersionEntry(const TDefAppVersion* entry) override;
    const TDefAppVersion* VersionEntry() const override;
    void Refresh() override;
    std::int32_t Count() const override;
    TBaseListItem* Item(std::int32_t index) const override;
    TBaseListItem* FindByGroupID(std::uint32_t groupDefinitionId) const override;
    TBaseListItem* FindAppGroup(std::uint32_t groupDefinitionId, std::uint16_t segmentFunction) const override;

private:
    std::unique_ptr<TListAppGroups> list;
};
