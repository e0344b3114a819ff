/*
 * Checks the cells of a data row, the time comparison, and the sorted list that owns its rows. A
 * row has no cells until ResizeCells gives it some, and a cell counts as a sample only once its
 * IsSet is 1, whether a double or raw bytes filled it.
 */
#include "client/DataRows.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

TEST(DataRows, CellsOutsideTheRowAreLeftAlone)
{
    TDataRow row;
    ResizeCells(row.Cells, 2);
    // With two cells the valid indexes are 0 and 1, so 2 is the first one past the end.
    SetCellValue(row, 2, 5.0);
    SetCellValue(row, -1, 5.0);
    SetCellValue(row, 1, 2.5);
    EXPECT_EQ(row.Cells[0].IsSet, 0u);
    EXPECT_EQ(row.Cells[1].IsSet, 1u);
    EXPECT_EQ(row.Cells[1].AsDouble(), 2.5);

    const std::uint8_t raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SetCellRaw(row, 0, raw);
    EXPECT_EQ(row.Cells[0].IsSet, 1u);
    EXPECT_EQ(row.Cells[0].Value[7], 8);

    ResizeCells(row.Cells, 3);
    EXPECT_EQ(row.Cells[2].IsSet, 0u);
    EXPECT_EQ(row.Cells[2].AsDouble(), 0.0);
    ResizeCells(row.Cells, 1);
    EXPECT_EQ(row.Cells.size(), 1u);
    // The limit itself is not exceeded here by accident: one cell more than MaxDataRowCells throws
    // instead of resizing.
    EXPECT_THROW(ResizeCells(row.Cells, MaxDataRowCells + 1), std::length_error);
}

TEST(DataRows, AtOrBeforeRefusesNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(IsAtOrBefore(1.0, 1.0));
    EXPECT_TRUE(IsAtOrBefore(1.0, 2.0));
    EXPECT_FALSE(IsAtOrBefore(2.0, 1.0));
    // A NaN on either side gives false, so a false result does not prove that the first time is
    // later.
    EXPECT_FALSE(IsAtOrBefore(nan, 1.0));
    EXPECT_FALSE(IsAtOrBefore(1.0, nan));
}

// Freeing is checked by the sanitizer builds; here the list's ownership shows in what stays usable.
TEST(DataRowsList, KeepsTimeOrderAndOwnsItsRows)
{
    TDataRowsList list;
    for (double t : {3.0, 1.0, 2.0, 1.0}) {
        auto* row = new TDataRow;
        row->Time = t;
        ResizeCells(row->Cells, 4);
        list.InsertSorted(row);
    }
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Row(0)->Time, 1.0);
    EXPECT_EQ(list.Row(1)->Time, 1.0);
    EXPECT_LT(list.Row(0), list.Row(1)); // equal times stand in address order
    EXPECT_EQ(list.Row(3)->Time, 3.0);

    // Extract hands the row to the caller, who must free it, whereas Delete and Clear free theirs.
    // Four rows become three here and two after Delete.
    std::unique_ptr<TDataRow> extracted(static_cast<TDataRow*>(list.Extract(list.Get(3))));
    EXPECT_EQ(extracted->Cells.size(), 4u);

    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear leaves an empty spare row with time 0, not a null pointer.
    ASSERT_NE(list.SpareRow, nullptr);
    EXPECT_EQ(list.SpareRow->Time, 0.0);
    EXPECT_TRUE(list.SpareRow->Cells.empty());
}

TEST(DataRows, NaNCellsAreSetCellsHoldingANaN)
{
    TDataRow row;
    ResizeCells(row.Cells, 3);
    SetCellValue(row, 0, std::numeric_limits<double>::quiet_NaN());
    SetCellValue(row, 1, 1.5);
    EXPECT_TRUE(IsNaNCell(row.Cells[0]));
    EXPECT_FALSE(IsNaNCell(row.Cells[1]));
    EXPECT_FALSE(IsNaNCell(row.Cells[2]));
    // Even with NaN bytes inside, a cell whose IsSet is 2 is not reported as NaN.
    row.Cells[2].IsSet = 2; // not a sample
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(row.Cells[2].Value.data(), &nan, sizeof nan);
    EXPECT_FALSE(IsNaNCell(row.Cells[2]));
}
