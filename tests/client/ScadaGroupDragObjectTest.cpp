/*
 * Checks two rules of the group drag object: it holds a counted reference to each group in its
 * list for as long as it lives, and a receiver's cast accepts that exact class and nothing derived
 * from it.
 */
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"

#include <gtest/gtest.h>

namespace {

class DerivedDragObject : public TScadaGroupDragObject {
public:
    using TScadaGroupDragObject::TScadaGroupDragObject;
};

TEST(ScadaGroupDragObject, HoldsItsGroupsWhileItLivesAndGivesThemBackAfter)
{
    // The list's own reference: the group outlives the drag only while someone counts it.
    auto* group = new TScadaGroupItem(nullptr);
    group->AddRef();
    group->Name = QStringLiteral("first");
    {
        auto object = std::make_unique<TScadaGroupDragObject>(nullptr);
        object->Groups.emplace_back(group);
        object->StartGroup = group;
        // One count is the test's own AddRef and one is the entry in Groups; StartGroup adds none.
        EXPECT_EQ(group->RefCount, 2);
    }
    EXPECT_EQ(group->RefCount, 1);
    EXPECT_EQ(group->Name, QStringLiteral("first"));
    group->Release();
}

TEST(ScadaGroupDragObject, ReceiversTakeOnlyTheExactClass)
{
    TScadaGroupDragObject exact(nullptr);
    DerivedDragObject derived(nullptr);
    sys::TDragObject other;
    EXPECT_EQ(AsScadaGroupDragObject(&exact), &exact);
    EXPECT_EQ(AsScadaGroupDragObject(&derived), nullptr);
    EXPECT_EQ(AsScadaGroupDragObject(&other), nullptr);
    EXPECT_EQ(AsScadaGroupDragObject(nullptr), nullptr);
}

} // namespace
