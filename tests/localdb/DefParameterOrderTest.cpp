/*
 * Checks three comparison functions for parameter definitions: CompareDefParsByPN,
 * CompareDefParsByParID and CompareDefParsByName. One table of cases drives them. A row gives two
 * sets of sort keys, which Fill copies into fresh records before the function is called. Results
 * are reduced to their sign, so the functions may return differences of different sizes.
 */
#include "localdb/DefParameter.h"
#include "localdb/DefParameterOrder.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct TKeys {
    std::uint16_t pn;
    std::uint32_t parID;
    std::int32_t sortOrder;
    const char* name;
};

void Fill(TDefParameter& parameter, const TKeys& keys)
{
    parameter.PN = keys.pn;
    parameter.ParID = keys.parID;
    parameter.SortOrder = keys.sortOrder;
    parameter.InternalName = QString::fromLatin1(keys.name);
}

int SignOf(std::int32_t value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

TEST(DefParameterOrder, EachOrderWeighsItsKeysInTurn)
{
    using TCompare = std::int32_t (*)(const TDefParameter*, const TDefParameter*);
    struct TCase {
        const char* name;
        TCompare compare;
        TKeys a, b;
        int sign;
    };
    // A sign of 0 shows which key an order leaves out: with equal PN and sort order, the ParIDs 9
    // and 1 do not part two records ordered by PN. The row with 65535 against 1 would come out as
    // -1 if PN were compared as a signed 16-bit number.
    const TCase cases[] = {
        {"PN first", CompareDefParsByPN, {3, 9, 5, "x"}, {4, 1, 1, "a"}, -1},
        {"PN as unsigned", CompareDefParsByPN, {65535, 1, 0, ""}, {1, 1, 0, ""}, 1},
        {"same PN and sort order, any ParID", CompareDefParsByPN, {3, 9, 5, "x"}, {3, 1, 5, "y"}, 0},
        {"PN then sort order", CompareDefParsByPN, {3, 9, 6, ""}, {3, 9, 5, ""}, 1},
        {"ParID first", CompareDefParsByParID, {9, 1, 9, ""}, {1, 2, 1, ""}, -1},
        {"ParID then sort order", CompareDefParsByParID, {1, 2, 1, ""}, {9, 2, 2, ""}, -1},
        {"ParID, sort order, then PN", CompareDefParsByParID, {9, 2, 1, ""}, {8, 2, 1, ""}, 1},
        {"names ignore case", CompareDefParsByName, {1, 1, 2, "Temp"}, {1, 1, 1, "tEMP"}, 1},
        {"names before sort order", CompareDefParsByName, {1, 1, 9, "alpha"}, {1, 1, 1, "Beta"}, -1},
        {"an empty name comes last", CompareDefParsByName, {1, 1, 1, ""}, {1, 1, 9, "zz"}, 1},
        {"a name before an empty one", CompareDefParsByName, {1, 1, 9, "zz"}, {1, 1, 1, ""}, -1},
        {"two empty names by sort order", CompareDefParsByName, {1, 1, 1, ""}, {1, 1, 2, ""}, -1},
        {"equal names and sort order by PN", CompareDefParsByName, {5, 1, 1, "a"}, {4, 1, 1, "A"}, 1},
        {"all keys equal", CompareDefParsByName, {5, 1, 1, "a"}, {5, 7, 1, "a"}, 0},
    };
    for (const TCase& c : cases) {
        TDefParameter a, b;
        Fill(a, c.a);
        Fill(b, c.b);
        EXPECT_EQ(SignOf(c.compare(&a, &b)), c.sign) << c.name;
        // Sorting relies on this symmetry: swapping the arguments must flip the sign, and 0 must
        // stay 0.
        EXPECT_EQ(SignOf(c.compare(&b, &a)), -c.sign) << c.name << " (turned round)";
    }
}
