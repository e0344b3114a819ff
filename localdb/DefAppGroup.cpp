#include "localdb/DefAppGroup.h"

#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"

#include <algorithm>

void TParSelection::SetCount(std::int32_t count)
{
    if (count == Count())
        return;
    Words.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
}

TDefAppGroup::~TDefAppGroup()
{
    SetEmbeddedApplication(nullptr);
    SetGroup(nullptr);
    SetSource(nullptr);
}

void TDefAppGroup::SetEmbeddedApplication(TDefApplication* application)
{
    AssignListItem(EmbeddedApplication, application);
}

void TDefAppGroup::SetGroup(TDefGroup* group)
{
    AssignListItem(Group, group);
}

void TDefAppGroup::SetSource(TDefAppGroup* source)
{
    AssignListItem(Source, source);
}

rtl::TDateTime TDefAppGroup::GetLastChange() const
{
    rtl::TDateTime latest = std::max(Modified, ChildChangeStamp);
    if (Group)
        latest = std::max({latest, Group->Modified, Group->LastUpdate});
    return latest;
}

void TDefAppGroup::AssignTo(rtl::TObject* destination) const
{
    TDefAppGroup* target = &AssignRecordBase(*this, destination);
    target->OriginalID = OriginalID;
    target->ParentID = ParentID;
    target->Type = Type;
    target->FK_AppID = FK_AppID;
    target->SetLink(Link());
    target->VersionBegin = VersionBegin;
    target->VersionEnd = VersionEnd;
    target->FK_GroupID = FK_GroupID;
    target->GroupVersion = GroupVersion;
    target->Selected = Selected;
    target->Offset = Offset;
    target->SegmentOffset = SegmentOffset;
    target->ParCount = ParCount;
    target->MaxCount = MaxCount;
    target->FK_TextID = FK_TextID;
    target->DefaultLabelTextID = DefaultLabelTextID;
    target->SetGroup(Group);
    target->SetSource(Source);
    target->Caption = Caption;
    target->DefaultLabel = DefaultLabel;
    target->SetEmbeddedApplication(EmbeddedApplication);
}

namespace {

TDefAppGroup* EntryAt(const rtl::TList& list, int index)
{
    return static_cast<TDefAppGroup*>(list.Get(index));
}

} // namespace

int OrderAppGroups(rtl::TList& list, const std::vector<std::int32_t>& ids, int start)
{
    int position = start;
    if (start == 0) {
        for (int i = list.Count() - 1; i >= 0; --i) {
            const TDefAppGroup* entry = EntryAt(list, i);
            if (!entry->Selected || ((entry->Type == 0 || entry->Type == 5) && !entry->Group))
                list.Delete(i);
        }
        int front = 0;
        for (int i = 0; i < list.Count(); ++i)
            if (EntryAt(list, i)->Type == 4)
                list.Move(i, front++);
        while (position < list.Count() && EntryAt(list, position)->Type == 4) {
            const TDefAppGroup* embedding = EntryAt(list, position);
            ++position;
            const TDefApplication* embedded = embedding->EmbeddedApplication;
            if (!embedded)
                continue;
            if (!embedded->GroupOrder.empty())
                OrderAppGroups(list, embedded->GroupOrder, position);
            for (int i = position; i < list.Count(); ++i)
                if (EntryAt(list, i)->FK_AppID == embedded->ID)
                    list.Move(i, position++);
        }
    }
    for (const std::int32_t id : ids) {
        for (int i = position; i < list.Count(); ++i) {
            if (EntryAt(list, i)->OriginalID == id) {
                list.Move(i, position++);
                break;
            }
        }
    }
    return position;
}
