#pragma once
#include <cstdint>

class TDefParameter;
class TDefApplication;
class TDefAppVersion;
class TBaseListItem;

// The definitions database's view over its parameters table (`TListParameters` there): the
// parameters of one group definition valid at one version word.
class IParameterList {
public:
    virtual ~IParameterList() = default;

    // The view's filter; `Refresh` loads what it selects.
    virtual void SetFilter(std::uint32_t groupDefinitionId, std::uint32_t versionWord) = 0;
    virtual void Refresh() = 0;

    virtual std::int32_t Count() const = 0;
    // 0 <= index < Count().
    virtual const TDefParameter* Item(std::int32_t index) const = 0;
    // Ordered search; the fallback record for an unknown ParID (never none while the database is
    // open).
    virtual const TDefParameter* FindByParID(std::uint32_t parId) const = 0;
    // Linear search by PN; the fallback record when absent.
    virtual const TDefParameter* FindByPN(std::uint16_t pn) const = 0;
    // The latest definition stamp (a date-time) among the parameters the last refresh loaded.
    virtual double GetNewestDefStamp() const { return 0; }
    // The definition version the filter selects (0xMMmm0000); 0 for every version.
    virtual std::uint32_t GetVersionWord() const { return 0; }
};

// The database's view over its application-groups table (`TListAppGroups` there), bound to one
// application and version entry. Its items are the database's list items.
class IAppGroupList {
public:
    virtual ~IAppGroupList() = default;

    virtual void SetApplication(const TDefApplication* application) = 0;
    virtual const TDefApplication* Application() const = 0;
    virtual void SetVersionEntry(const TDefAppVersion* entry) = 0;
    virtual const TDefAppVersion* VersionEntry() const = 0;
    virtual void Refresh() = 0;

    virtual std::int32_t Count() const = 0;
    // 0 <= index < Count().
    virtual TBaseListItem* Item(std::int32_t index) const = 0;
    // The application group of the current version with that FK_GroupID, or none.
    virtual TBaseListItem* FindByGroupID(std::uint32_t groupDefinitionId) const = 0;
    // The first application group with that FK_GroupID and segment-function number; with group
    // definition 0 and a number, the first of Type 5 with that number; none otherwise.
    virtual TBaseListItem* FindAppGroup(std::uint32_t groupDefinitionId, std::uint16_t segmentFunction) const = 0;
};
