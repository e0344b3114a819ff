#include "defeditor/model/AppGroupDeletion.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::int32_t GroupStillUsedText = 2843;
constexpr std::int32_t DeleteGroupQuestion = 2844;
constexpr std::int32_t DeleteFolderQuestion = 2905;
constexpr std::int32_t ChildrenGoAlongLine = 28973;
constexpr std::int16_t ConfirmCaption = 10113;

QString EntryShownName(const TDefAppGroup& record)
{
    switch (record.Type) {
    case 0:
    case 5:
        return record.Group ? record.Group->Caption : record.Caption;
    case 1:
        return record.Caption;
    default:
        return record.EmbeddedApplication ? record.EmbeddedApplication->Caption : record.Caption;
    }
}

// Whether another part of the entry (the same OriginalID in its application) stays.
bool OtherPartStays(const TDefAppGroup& record)
{
    const TTableAppGroups& all = *SysDB->AppGroups;
    for (int i = 0; i < all.Count(); ++i)
        if (const auto* other = static_cast<const TDefAppGroup*>(all.Get(i));
            other != &record && other->FK_AppID == record.FK_AppID && other->OriginalID == record.OriginalID)
            return true;
    return false;
}

// The entries drawn below the entry of `originalID` in application `appID`, at any depth: their
// ParentID names the OriginalID of the entry above them.
std::vector<TDefAppGroup*> EntriesBelow(std::int32_t appID, std::int32_t originalID)
{
    std::vector<TDefAppGroup*> below;
    std::unordered_set<std::int32_t> parents{originalID};
    const TTableAppGroups& all = *SysDB->AppGroups;
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < all.Count(); ++i) {
            auto* entry = static_cast<TDefAppGroup*>(all.Get(i));
            if (entry->FK_AppID != appID || entry->OriginalID == originalID || !parents.count(entry->ParentID) ||
                std::find(below.begin(), below.end(), entry) != below.end())
                continue;
            below.push_back(entry);
            parents.insert(entry->OriginalID);
            grew = true;
        }
    }
    return below;
}

QString EntryDeleteQuestion(const TDefAppGroup& record, const std::vector<TDefAppGroup*>& going)
{
    QString question =
        CoreText(record.Type == 1 ? DeleteFolderQuestion : DeleteGroupQuestion).replace(QStringLiteral("%s"), EntryShownName(record));
    QStringList names;
    // Each as its grid row names it: its own caption where it has one.
    for (const TDefAppGroup* entry : going)
        if (const QString name = entry->Caption.isEmpty() ? EntryShownName(*entry) : entry->Caption; !names.contains(name))
            names << name;
    if (!names.isEmpty())
        question += QLatin1Char('\n') + CoreText(ChildrenGoAlongLine).replace(QStringLiteral("%s"), names.join(QStringLiteral(", ")));
    return question;
}

// Deletes the entries below in one savepoint with `eraseRecord`: none is left naming an entry that
// is gone.
bool DeleteWithEntriesBelow(const std::function<bool()>& eraseRecord, const std::vector<TDefAppGroup*>& below,
                            const std::function<bool(TDefAppGroup*)>& eraseEntry)
{
    db::TSavepoint savepoint(*SysDB->Database);
    if (!eraseRecord())
        return false;
    for (TDefAppGroup* entry : below)
        if (!eraseEntry(entry))
            return false;
    savepoint.Commit();
    return true;
}

} // namespace

bool GroupHasVersionedEntries(std::int32_t groupID)
{
    // Read from the file: rows written behind the lists count too.
    db::TQuery query(SysDB->Database.get());
    query.SQL = QStringLiteral("SELECT count(*) FROM AppGroups WHERE FK_GroupID = %1 AND GroupVersion <> 0"
                               " AND Type IN (0, 5)")
                    .arg(groupID);
    query.Open();
    return !query.Eof() && query.Fields(0).AsInteger() != 0;
}

bool ConfirmDeleteAppGroup(IDefinitionsEditor* editor, TDefAppGroup* record, TAppGroupsInfoList* model)
{
    if (!editor || !record)
        return false;
    struct TFocusBack {
        IDefinitionsEditor* editor;
        ~TFocusBack() { editor->FocusAppGroupsGrid(); }
    } focusBack{editor};
    if (record->GroupVersion == 0 && record->FK_GroupID != 0 && editor->IsGroupInUse(record->FK_GroupID)) {
        ShowMessageText(CoreText(GroupStillUsedText));
        return false;
    }
    // The entries below go as far as the record goes: wholly when no part of it stays, else (in
    // version mode) their parts at the selected version, as the record's own.
    const bool splits = model && !editor->AllVersionsMode;
    const bool recordGoesWholly = !OtherPartStays(*record) && !(splits && model->SplitKeepsAPart(*record));
    std::vector<TDefAppGroup*> going;
    for (TDefAppGroup* entry : EntriesBelow(record->FK_AppID, record->OriginalID))
        if (recordGoesWholly || (splits && model->ShownAtSelectedVersion(*entry)))
            going.push_back(entry);
    if (!DeletionConfirmedText(ConfirmCaption, EntryDeleteQuestion(*record, going)))
        return false;
    const auto whole = [](TDefAppGroup* entry) { return SysDB->AppGroups->DeleteItem(entry); };
    const auto atVersion = [&](TDefAppGroup* entry) {
        return model->SplitAppGroupRow(entry, true, [&] { return whole(entry); });
    };
    const auto eraseEntry = [&](TDefAppGroup* entry) { return splits && !recordGoesWholly ? atVersion(entry) : whole(entry); };
    const auto erase = [&] {
        return DeleteWithEntriesBelow([&] { return splits ? atVersion(record) : whole(record); }, going, eraseEntry);
    };
    if (!model)
        return erase();
    model->BeginUpdate();
    bool deleted = false;
    try {
        // In version mode only the selected version's part goes; the parts before and after stay.
        deleted = erase();
    } catch (...) {
        model->EndUpdate();
        throw;
    }
    model->EndUpdate();
    return deleted;
}
