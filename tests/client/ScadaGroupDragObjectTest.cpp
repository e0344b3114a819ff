#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"

#include <gtest/gtest.h>

namespace {

class DerivedDragObject : public TScadaGroupDragObject {
public:
    using TScadaGroupDragObject::TScadaGroupDragObject;
};

TEST(ScadaGroupDragObject, FreeingLeavesTheCarriedGroups)
{
    TScadaGroupItem first(nullptr);
    TScadaGroupItem second(nullptr);
    first.Name = QStringLiteral("first");
    second.Name = QStringLiteral("second");
    const std::int32_t held[] = {first.RefCount, second.RefCount};
    {
        auto object = std::make_unique<TScadaGroupDragObject>(nullptr);
        object->Groups = {&first, &second};
        object->StartGroup = &second;
    }
    EXPECT_EQ(first.Name, QStringLiteral("first"));
    EXPECT_EQ(second.Name, QStringLiteral("second"));
    EXPECT_EQ(first.RefCount, held[0]);
    EXPECT_EQ(second.RefCount, held[1]);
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
