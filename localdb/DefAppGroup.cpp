#include "localdb/DefAppGroup.h"

#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"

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
