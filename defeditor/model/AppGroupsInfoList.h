#pragma once
#include "defeditor/model/BrakvelExDrawGridList.h"
#include "defeditor/model/FlaggedRow.h"
#include "foundation/GuardedList.h"
#include "localdb/DefAppGroup.h"

#include <array>
#include <cstdint>

class TDefApplication;
class TListAppGroups;
class TNotificationList;

// A row of the application-groups grid: the group's texts and memos, its default label per
// language and, for a sub-application (Type 4), the application it includes.
struct TAppGroupRow : TFlaggedRow {
    ~TAppGroupRow() override;

    TDefApplication* SubApplication = nullptr; // counted
    bool Expanded = false;
    QString InternalName;
    std::array<QString, Slots> DefaultLabels;
    std::array<rtl::TDateTime, Slots> DefaultLabelTimes{};

    void SetSubApplication(TDefApplication* application);
};

// The application-groups grid's rows: the groups, segment functions and sub-applications of one
// application at the selected version (every version in the editor's all-versions mode), the
// sub-applications first; the groups of an expanded sub-application below them. Texts and memos
// are the group definition's, stored only by the application that owns the group; default labels
// (columns 2500 + language) are the row's own. In version mode a change of the row's numbers at
// one version splits the record at that version's range.
class TAppGroupsInfoList : public TBrakvelExDrawGridList {
public:
    static constexpr int LabelColumnBase = 2500;

    TAppGroupsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor);
    ~TAppGroupsInfoList() override;

    // The application-groups view of the current application; its changes rebuild the rows. The
    // view belongs to a tree node and goes with it.
    TGuardedList<TListAppGroups> Source;
    // The application type of the sub-application the editor marks; 0 = none.
    std::uint16_t HighlightedSubApp = 0;

    void SetSource(TListAppGroups* source);
    TAppGroupRow* GroupRow(int index) const { return static_cast<TAppGroupRow*>(Get(index)); }
    static TDefAppGroup& GroupOf(const TRecordRow& row) { return *static_cast<TDefAppGroup*>(row.Record); }

    void Refresh() override;
    bool PostItem(void* item) override;
    bool DeleteItem(void* item) override;
    void CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const override;
    void SetLanguageCount(std::int32_t count) override;
    void GetLanguageText(const TLanguageTexts& row, int columnID, QString& text) const override;
    // Also columns 2500..2504, the default labels.
    bool SetLanguageText(TLanguageTexts& row, int columnID, const QString& text) override;
    void ReloadLanguage(int slot) override;

    // Splits the record at the selected version in one savepoint with `store` (may be empty);
    // false, with nothing changed, when a store fails.
    bool SplitAppGroupRow(TDefAppGroup* record, bool splitAfter, const std::function<bool()>& store = {});
    // Whether the record is shown at the selected version (every record without one).
    bool ShownAtSelectedVersion(const TDefAppGroup& record) const;
    // Whether the split at the selected version keeps a part of the record for other versions.
    bool SplitKeepsAPart(const TDefAppGroup& record) const;
    void MarkAppGroupFlags();
    // The Type 4 row of the sub-application a group of an included application belongs to.
    TAppGroupRow* FindSubApplicationRow(const TDefAppGroup& group) const;

protected:
    TBaseTableList* RecordTable() const override;
    TBaseRecordItem* CreateRecord() const override;
    TTextFields TextFields(TBaseListItem& record) const override;
    TRecordRow* CreateRow() const override;
    void LoadLanguage(TRecordRow& row, int slot) const override;

private:
    void SourceChanged(TNotificationList* list);
    int CompareRows(void* a, void* b);
    bool TakenByVersion(const TDefAppGroup& group) const;
    TDefApplication* CurrentApplication() const;
    void LoadLabel(TAppGroupRow& row, int slot, bool followSubApplication) const;
    bool PostGroupTexts(TAppGroupRow& row, const TAppGroupRow& before);
    bool PostLabels(TAppGroupRow& row, const TAppGroupRow& before);
    bool StoreRow(TAppGroupRow& row, bool inserting, const TDefAppGroup& before);

    TDefAppGroup beforeEdit;
    bool posting = false;
};
