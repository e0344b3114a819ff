/*
 * Checks a string list whose items can each carry an object pointer, along with its duplicate
 * rules and change notices. Objects must move with their strings through inserting, deleting and
 * sorting. BeginUpdate and EndUpdate nest, and changes made between them are reported together
 * when the outermost pair closes.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct ChangeCounter : TObject {
    int changes = 0;
    void Changed(TObject*) { ++changes; }
};

} // namespace

TEST(StringListObjects, ObjectsTravelWithTheirItems)
{
    TObject one, two, three;
    TStringList list;
    list.AddObject("b", &two);
    list.AddObject("c", &three);
    // Shifts the others up, giving a, b, c, d once the last Add is done, so the object of c sits
    // at 2.
    list.InsertObject(0, "a", &one);
    list.Add("d");
    EXPECT_EQ(list.Objects(0), &one);
    // Plain Add attaches no object, which reads back as null.
    EXPECT_EQ(list.Objects(3), nullptr);
    EXPECT_EQ(list.IndexOfObject(&three), 2);
    list.Delete(1);
    EXPECT_EQ(list.IndexOfObject(&two), -1);
    EXPECT_EQ(list.IndexOfObject(&three), 1);

    TStringList sorted;
    sorted.AddObject("z", &three);
    sorted.AddObject("a", &one);
    sorted.SetSorted(true);
    EXPECT_EQ(sorted[0], "a");
    EXPECT_EQ(sorted.Objects(0), &one);
    EXPECT_EQ(sorted.Objects(1), &three);
    EXPECT_THROW(sorted.Objects(2), EListError);
}

TEST(StringListObjects, DuplicatesOfASortedList)
{
    struct Case {
        TDuplicates rule;
        int count;
        bool raises;
    };
    for (const Case& c : {Case{dupAccept, 3, false}, Case{dupIgnore, 2, false}, Case{dupError, 2, true}}) {
        TStringList list;
        list.SetSorted(true);
        list.Duplicates = c.rule;
        list.Add("b");
        // The list now holds a, b. Since "B" equals "b" here, accepting makes three items,
        // ignoring returns index 1 of the existing one, and the error rule raises and leaves two.
        list.Add("a");
        if (c.raises)
            EXPECT_THROW(list.Add("B"), EListError);
        else if (c.rule == dupIgnore)
            EXPECT_EQ(list.Add("B"), 1);
        else
            list.Add("B");
        EXPECT_EQ(list.Count(), c.count);
    }
}

TEST(StringListObjects, OneChangePerOutermostUpdate)
{
    ChangeCounter counter;
    TStringList list;
    list.OnChange = TNotifyEvent(&counter, &ChangeCounter::Changed);
    list.Add("a");
    EXPECT_EQ(counter.changes, 1);

    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("b");
    list.Delete(0);
    // Closes the inner update only; the two changes stay unreported.
    list.EndUpdate();
    EXPECT_TRUE(list.Updating());
    EXPECT_EQ(counter.changes, 1);
    // The Add and the Delete now arrive as one notice, taking the count from 1 to 2.
    list.EndUpdate();
    EXPECT_FALSE(list.Updating());
    EXPECT_EQ(counter.changes, 2);

    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_EQ(counter.changes, 2) << "nothing changed";
    list.SetCommaText("x,y,z");
    EXPECT_EQ(counter.changes, 3) << "a whole replacement is one change";
}
