#pragma once
#include "DefEditorFixture.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/DateTime.h"

#include <initializer_list>
#include <memory>
#include <utility>

// Version words of the fixtures' applications: 1.00, 1.10 and 1.20.
inline constexpr std::uint32_t V100 = 0x00640000;
inline constexpr std::uint32_t V110 = 0x006E0000;
inline constexpr std::uint32_t V120 = 0x00780000;

// A fixture database with the editor's language columns (languages 2, 1, 3, 4, 5, one shown)
// and an editing grid with the given columns, sorted by the first.
class EditorGridFixture : public DefEditorFixture {
protected:
    void OpenWithGrid(const QStringList& extraScripts, std::initializer_list<std::pair<int, const char*>> columns)
    {
        rtl::SetClock([] { return 700.0; });
        Open(extraScripts);
        editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{2, 1, 3, 4, 5}, 1);
        grid = std::make_unique<TVuskDrawGrid>(nullptr);
        grid->resize(600, 300);
        grid->SetOptions(grid->Options() + ui::TGridOptions{ui::goEditing});
        for (const auto& [id, caption] : columns) {
            TVuskColumn* column = grid->Columns().Add();
            column->ColumnID = id;
            column->SetCaption(QString::fromUtf8(caption));
        }
        grid->SetSortColumn(grid->Columns().GetItem(0));
    }
    void TearDown() override
    {
        grid.reset();
        editor.reset();
        rtl::SetClock({});
        DefEditorFixture::TearDown();
    }

    void SortBy(int columnID, bool descending = false)
    {
        grid->SetSortColumn(grid->FindColumnById(columnID));
        grid->SetSorted(descending ? bkv::controls::grids::csmDescending : bkv::controls::grids::csmAscending);
    }
    // Edits the data row at `index` with `change`, then posts it as leaving the row does.
    bool EditAndPost(int index, const std::function<void()>& change)
    {
        grid->SetRow(index + grid->FixedRows());
        grid->SetEditState(1);
        change();
        grid->SetRowModified(true);
        return grid->Post();
    }

    std::unique_ptr<TestEditor> editor;
    std::unique_ptr<TVuskDrawGrid> grid;
};
