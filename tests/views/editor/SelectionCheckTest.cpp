/*
 * Builds a value editor frame around small hand-made selections and compares what CheckSelection
 * answers, {0, 0} standing for a selection that is accepted. The fixture's Valued gives a
 * parameter a current value in the groups a, b and c, so that a case fails for the one property it
 * varies and not for a missing value. Check then fills a selection, picks one of the frame's two
 * constructors and returns the answer. The last test reads the frame's range fields directly, as
 * the check also resets them.
 */
#include "tests/views/editor/EditorFixtures.h"

#include "client/ParMetaDataList.h"

#include <limits>

namespace {

class SelectionCheck : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        StartSession();
    }
    // The selection is declared before the frame and so outlives it, which matters because the
    // frame is built from its address. With withValue the frame is made around a zero-initialised
    // given value instead of the groups' current ones.
    TSelectionCheck Check(const std::vector<std::pair<TImplScadaGroupItem*, TDefParameter*>>& entries,
                          bool withValue = false)
    {
        TParameterInfoList selection;
        for (const auto& [group, def] : entries)
            selection.Add(group, def);
        bkv::parvalue::TParValue3 given{};
        std::unique_ptr<TfrmParsValueEdit> frame =
            withValue ? std::make_unique<TfrmParsValueEdit>(nullptr, given, &selection, session.get())
                      : std::make_unique<TfrmParsValueEdit>(nullptr, &selection, session.get());
        return frame->CheckSelection(&selection);
    }
    TDefParameter* Valued(std::uint32_t parId, std::uint16_t typedefWord, std::int32_t unit = 0)
    {
        TDefParameter* def = Def(parId, typedefWord, 0, 100, unit);
        for (TImplScadaGroupItem* group : {a, b, c})
            SetValue(group, def, 1);
        return def;
    }
};

TEST_F(SelectionCheck, RefusalsInTheirOrder)
{
    TDefParameter* number = Valued(1, 0x000C, 1);
    TDefParameter* otherUnit = Valued(2, 0x000C, 2);
    TDefParameter* noUnit = Valued(3, 0x000C);
    TDefParameter* io16 = Valued(4, 0x0100);
    TDefParameter* io32 = Valued(5, 0x0102);
    TDefParameter* enumA = Valued(6, 0x0200);
    TDefParameter* enumB = Valued(7, 0x0200);
    enumA->FK_EnumID = 1;
    enumB->FK_EnumID = 2;
    TDefParameter* binA = Valued(8, 0x0600);
    TDefParameter* binB = Valued(9, 0x0600);
    binA->FK_EnumID = 1;
    binB->FK_EnumID = 2;
    TDefParameter* readOnly = Valued(10, 0x0100);
    // 0x32 is 50, so the level sits in the high byte of the privilege word.
    readOnly->UserPrivilege = 0x3200; // write level 50
    TDefParameter* strategy = Valued(11, 0x000C);
    strategy->Class = 0x82;
    // Made with Def alone, so no group holds a value for it.
    TDefParameter* unset = Def(12, 0x000C);

    struct Case {
        const char* name;
        std::vector<std::pair<TImplScadaGroupItem*, TDefParameter*>> entries;
        TSelectionCheck expected;
    };
    // Cases with two faults fix the precedence: io32 and readOnly differ in type as well, which
    // alone gives {2, 2423}, yet the missing write right is what gets reported. A unit of 0
    // conflicts with nothing, so unit 1 beside it passes.
    const std::vector<Case> cases = {
        {"same unit", {{a, number}, {b, number}}, {0, 0}},
        {"units differ", {{a, number}, {b, otherUnit}}, {4, 2424}},
        {"only the first has a unit", {{a, number}, {b, noUnit}}, {0, 0}},
        {"16 and 32 bit IO", {{a, io16}, {b, io32}}, {2, 2423}},
        {"enumerations differ", {{a, enumA}, {b, enumB}}, {3, 2423}},
        {"binary enumerations are not compared", {{a, binA}, {b, binB}}, {0, 0}},
        {"write right before type", {{a, io32}, {b, readOnly}}, {1, 2422}},
        {"strategy", {{a, strategy}}, {6, 2422}},
        {"no current value", {{a, unset}}, {7, 2441}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.entries), c.expected) << c.name;

    // A frame around a given value checks neither strategies nor current values.
    EXPECT_EQ(Check({{a, strategy}}, true), (TSelectionCheck{0, 0}));
    EXPECT_EQ(Check({{a, unset}}, true), (TSelectionCheck{0, 0}));
}

TEST_F(SelectionCheck, VariantsCompareQuantitiesUnitTypeAndEnumeration)
{
    TDefParameter* first = Def(20, 0x1102);
    first->EnumSelection = {1, 39, 255};
    TDefParameter* sameOtherOrder = Def(21, 0x1102);
    sameOtherOrder->EnumSelection = {255, 1, 39};
    TDefParameter* oneMore = Def(22, 0x1102);
    oneMore->EnumSelection = {1, 39, 255, 1001};
    TDefParameter* unknownQuantity = Def(23, 0x1102);
    unknownQuantity->EnumSelection = {1, 43, 255};
    // Only the parameters used as a second entry get a value, and only in group b, where they are
    // selected.
    for (TDefParameter* def : {sameOtherOrder, oneMore, unknownQuantity})
        SetValue(b, def, 1);

    EXPECT_EQ(Check({{a, first}}), (TSelectionCheck{0, 0})); // the first needs no current value
    EXPECT_EQ(Check({{a, first}, {b, sameOtherOrder}}), (TSelectionCheck{0, 0}));
    EXPECT_EQ(Check({{a, first}, {b, oneMore}}), (TSelectionCheck{8, 2422}));
    EXPECT_EQ(Check({{a, first}, {b, unknownQuantity}}), (TSelectionCheck{8, 2422}));
}

TEST_F(SelectionCheck, RangeIsEmptyUntilTheLayoutSetsIt)
{
    TDefParameter* number = Valued(1, 0x000C);
    TParameterInfoList selection;
    selection.Add(a, number);
    TfrmParsValueEdit frame(nullptr, &selection, session.get());
    EXPECT_EQ(frame.FMinimum, -1.0);
    EXPECT_EQ(frame.FMaximum, -1.0);
    TParameterInfoList empty;
    // The empty selection has to be checked first: it leaves -1 in place, while the later check
    // overwrites it for good.
    EXPECT_EQ(frame.CheckSelection(&empty), (TSelectionCheck{0, 0}));
    EXPECT_EQ(frame.FMinimum, -1.0);
    frame.CheckSelection(&selection);
    // Minimum above maximum is an inverted range, so the first real limit compared with it narrows
    // either side.
    EXPECT_EQ(frame.FMinimum, std::numeric_limits<double>::max());
    EXPECT_EQ(frame.FMaximum, -std::numeric_limits<double>::max());
}

} // namespace
