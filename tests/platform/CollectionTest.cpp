/*
 * Pins how a collection and its items report changes, keep their order and ids, and copy one
 * another. Items join through Add or Insert and the collection passes changes to the virtual
 * Update, which the test classes override to record or count the calls. The tests clear that
 * record before a step, so the expectation covers just the calls the step caused.
 */
#include "platform/rtl/Collection.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rtl;

namespace {

// Probes names Probe as its template argument before the class is defined, so it must be declared
// first.
class Probe;

class Probes : public TCollection<Probe> {
public:
    // A null entry stands for a change to the collection as a whole, an item pointer for a change
    // to that item alone.
    std::vector<const TCollectionItem*> updates;

protected:
    void Update(TCollectionItem* item) override { updates.push_back(item); }
};

class Probe : public TCollectionItem {
public:
    explicit Probe(TCollectionBase* owner) : TCollectionItem(owner) {}
    QString Name;
    // Lets a test trigger Changed directly; true is reported as a null item, false as this item.
    void Touch(bool all) { Changed(all); }
    QString GetDisplayName() const override { return Name.isEmpty() ? TCollectionItem::GetDisplayName() : Name; }
};

} // namespace

TEST(Collection, ChangesReachUpdateUnlessAnUpdateIsOpen)
{
    Probes probes;
    Probe* a = probes.Add();
    Probe* b = probes.Add();
    EXPECT_EQ(probes.updates, (std::vector<const TCollectionItem*>{nullptr, nullptr}));
    probes.updates.clear();

    a->Touch(false);
    b->Touch(true);
    EXPECT_EQ(probes.updates, (std::vector<const TCollectionItem*>{a, nullptr}));
    probes.updates.clear();

    // The two BeginUpdate calls nest. The inner EndUpdate stays silent, and the outer one folds
    // the touch and the add into a single null report.
    probes.BeginUpdate();
    probes.BeginUpdate();
    a->Touch(true);
    probes.Add();
    probes.EndUpdate();
    EXPECT_TRUE(probes.updates.empty());
    probes.EndUpdate();
    EXPECT_EQ(probes.updates, (std::vector<const TCollectionItem*>{nullptr}));
}

TEST(Collection, MembershipAndOrder)
{
    Probes probes;
    Probe* a = probes.Add();
    Probe* b = probes.Add();
    Probe* c = probes.Insert(0);
    EXPECT_EQ(c->Index(), 0);
    EXPECT_EQ(c->ID(), 2); // ids follow joining, not position
    EXPECT_EQ(a->ID(), 0);
    EXPECT_EQ(probes.GetItem(1), a);

    probes.updates.clear();
    // Moves c from the front to the end, turning c, a, b into a, b, c. With three items 2 is the
    // last valid index, so 3 raises.
    c->SetIndex(2);
    EXPECT_EQ(probes.IndexOf(c), 2);
    EXPECT_EQ(a->Index(), 0);
    EXPECT_EQ(probes.updates, (std::vector<const TCollectionItem*>{nullptr}));
    EXPECT_THROW(c->SetIndex(3), EListError);

    probes.updates.clear();
    // Deleting the item directly also takes it out of its collection, with one report; a and c
    // remain, so index 2 is now out of range.
    delete b;
    EXPECT_EQ(probes.Count(), 2);
    EXPECT_EQ(probes.updates.size(), 1u);
    EXPECT_THROW(probes.ItemAt(2), EListError);
    probes.Delete(0);
    EXPECT_EQ(probes.GetItem(0), c);

    probes.updates.clear();
    EXPECT_EQ(probes.Add()->ID(), 3); // never reused
    probes.Clear();
    EXPECT_EQ(probes.Count(), 0);
    EXPECT_EQ(probes.updates.size(), 2u); // the add, then the clear once
}

TEST(Collection, DisplayNameAndAssign)
{
    Probes probes;
    Probe* a = probes.Add();
    Probe* b = probes.Add();
    EXPECT_EQ(a->GetDisplayName(), "Probe");
    a->Name = "Name";
    EXPECT_EQ(a->GetDisplayName(), "Name");
    try {
        // Probe doesn't override Assign, so the base version runs and raises with the class names
        // of both sides.
        a->Assign(*b);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a Probe to a Probe");
    }
}

namespace {

class Named : public TCollectionItem {
public:
    explicit Named(TCollectionBase* owner) : TCollectionItem(owner) {}
    QString Name;
    // The cast is unchecked, so the source must be a Named.
    void Assign(const TCollectionItem& source) override { Name = static_cast<const Named&>(source).Name; }
};

class NamedList : public TCollection<Named> {
public:
    int updates = 0;

protected:
    void Update(TCollectionItem*) override { ++updates; }
};

} // namespace

TEST(Collection, AssignCopiesThePublishedStateOfEveryItemWithOneChange)
{
    NamedList source;
    source.Add()->Name = "a";
    source.Add()->Name = "b";
    NamedList target;
    target.Add()->Name = "old";
    // Adding "old" has already counted as an update; the reset leaves just those made by Assign.
    target.updates = 0;
    target.Assign(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.GetItem(1)->Name, "b");
    // The target holds items of its own with copied names, not the source's pointers.
    EXPECT_NE(target.GetItem(1), source.GetItem(1));
    EXPECT_EQ(target.updates, 1);
    // Assigning a list to itself must keep its items; emptying the target first would lose the
    // source too.
    target.Assign(target);
    EXPECT_EQ(target.Count(), 2);
}
