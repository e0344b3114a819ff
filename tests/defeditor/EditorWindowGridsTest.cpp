#include "EditorWindowFixture.h"

#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/ParRow.h"
#include "localdb/DefParameter.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

// The texts, marks and drawing of the editor's application, group and parameter grids.
class EditorWindowGrids : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        scratch = std::make_unique<TVuskDrawGrid>(nullptr);
    }
    void TearDown() override
    {
        scratch.reset();
        EditorWindowFixture::TearDown();
    }

    // A column with this id of a grid of its own: the handlers only read the id.
    TVuskColumn* Column(int id)
    {
        if (TVuskColumn* column = scratch->FindColumnById(id))
            return column;
        TVuskColumn* column = scratch->Columns().Add();
        column->ColumnID = id;
        return column;
    }
    template <typename Row>
    Row* RowWhere(TVuskDrawGrid* grid, const std::function<bool(Row&)>& match) const
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* row = static_cast<Row*>(grid->GetRowObject(r)); row && match(*row))
                return row;
        return nullptr;
    }
    using TTextHandler = void (TfrmAppSetup::*)(QWidget*, TVuskColumn*, void*, QString&);
    QString Text(TTextHandler handler, int id, void* row)
    {
        QString value;
        (window.get()->*handler)(scratch.get(), Column(id), row, value);
        return value;
    }
    // Draws one cell of 40 x 17 on white with a bound-draw handler; true when the translation
    // bar's colour stands at its left edge.
    template <typename Handler>
    bool BarDrawn(Handler handler, int id, void* row)
    {
        QImage image(40, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            rtl::TRect rect{0, 0, 40, 17};
            bool defaultDraw = true;
            (window.get()->*handler)(scratch.get(), Column(id), row, canvas, rect, TVuskGridDrawState{}, defaultDraw);
        }
        return image.pixel(1, 8) == qRgb(255, 128, 128) && image.pixel(4, 8) == qRgb(255, 255, 255);
    }

    std::unique_ptr<TVuskDrawGrid> scratch;
};

TEST_F(EditorWindowGrids, ApplicationCellsShowTheirRecordAndTakeTypedValues)
{
    Select(window->FRootApplications);
    auto* row = RowWhere<TRecordRow>(window->grdApplications,
                                     [](TRecordRow& r) { return TAppInfoList::ApplicationOf(r).ID == 5; });
    ASSERT_NE(row, nullptr);
    TDefApplication& app = TAppInfoList::ApplicationOf(*row);
    const auto text = [&](int id) { return Text(&TfrmAppSetup::grdApplicationsGetBoundText, id, row); };
    const auto type = [&](const char* typed) {
        window->grdApplicationsSetBoundEditText(scratch.get(), Column(2), row, QString::fromUtf8(typed));
        return app.AT;
    };
    EXPECT_EQ(text(1), QStringLiteral("5"));
    EXPECT_EQ(text(2), QStringLiteral("77"));
    EXPECT_EQ(type("300"), 300);
    // A type beyond 16 bits would relink the application's groups and devices to type 4464.
    for (const char* typed : {"70000", "-1", "abc", ""})
        EXPECT_EQ(type(typed), 300) << typed;
    window->grdApplicationsSetBoundEditText(scratch.get(), Column(5), row, QStringLiteral("ABC"));
    EXPECT_EQ(app.AlarmIdent, QStringLiteral("abc"));
    EXPECT_EQ(text(5), QStringLiteral("abc"));

    // The export bar: changed after the last export.
    app.ExportedDate = 10.0;
    app.LastUpdate = 11.0;
    EXPECT_TRUE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 6, row));
    app.LastUpdate = 9.0;
    EXPECT_FALSE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 6, row));
    // A typed translation keeps its bar until the row is posted and stamped.
    row->Text[0] = QStringLiteral("Hoog");
    row->TextModified[0] = 5.0;
    row->Text[1] = QStringLiteral("High");
    row->TextModified[1] = 6.0;
    EXPECT_FALSE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 2001, row));
    window->grdApplicationsSetBoundEditText(scratch.get(), Column(2001), row, QStringLiteral("Higher"));
    EXPECT_EQ(text(2001), QStringLiteral("Higher"));
    EXPECT_TRUE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 2001, row));
}

TEST_F(EditorWindowGrids, GroupCellsShowOffsetsTypesAndVersions)
{
    Select(AppNode(5));
    auto* row = RowWhere<TAppGroupRow>(window->grdAppGroups,
                                       [](TAppGroupRow& r) { return TAppGroupsInfoList::GroupOf(r).ID == 2; });
    ASSERT_NE(row, nullptr);
    TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    const auto text = [&](int id) { return Text(&TfrmAppSetup::grdAppGroupsGetBoundText, id, row); };
    const auto edit = [&](int id) { return Text(&TfrmAppSetup::grdAppGroupsGetBoundEditText, id, row); };
    struct TCase {
        std::uint16_t type;
        std::uint16_t segment;
        const char* offset;
        const char* offsetEdit;
        const char* typeText;
    };
    const TCase cases[] = {
        {0, 0, "3", "3", "0 - Group"},
        {5, 0x0203, "2.3(515)", "2.3", "5 - SegmentFunction"},
        {1, 0, "", "", "1 - Folder"},
        {3, 0, "", "", "3"},
        {255, 0, "", "", "255 - Unknown"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typeText);
        group.Type = c.type;
        group.SegmentOffset = c.segment;
        EXPECT_EQ(text(6), QString::fromUtf8(c.offset));
        EXPECT_EQ(edit(6), QString::fromUtf8(c.offsetEdit));
        EXPECT_EQ(text(14), QString::fromUtf8(c.typeText));
    }
    group.Type = 0;
    for (auto [word, shown] : {std::pair{1, "Auto"}, std::pair{2, "Embed"}, std::pair{std::int32_t(V110), "1.10"}}) {
        group.GroupVersion = word;
        EXPECT_EQ(text(4), QString::fromUtf8(shown));
    }
    EXPECT_EQ(text(113), QStringLiteral("1.00"));
}

TEST_F(EditorWindowGrids, VersionCellsDropDownTheVersionsTheyMayTake)
{
    for (std::uint32_t v : {V110, V120})
        high->Versions.AddVersion(v);
    Select(AppNode(5));
    auto* row = RowWhere<TAppGroupRow>(window->grdAppGroups, [](TAppGroupRow& r) {
        return TAppGroupsInfoList::GroupOf(r).OriginalID == 2;
    });
    ASSERT_NE(row, nullptr);
    TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    TVuskDrawGrid* grid = window->grdAppGroups;
    window->show();
    grid->setFocus();
    grid->SetRow(1);
    grid->SetEditState(1);
    grid->SetCol(grid->IndexOfVisibleColumnId(2000));
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    const auto offered = [&](int id) {
        Text(&TfrmAppSetup::grdAppGroupsGetBoundEditText, id, row);
        QStringList items;
        rtl::TStringList& list = editor->PickList->Items();
        for (int i = 0; i < list.Count(); ++i)
            items << QStringLiteral("%1=%2").arg(list.Strings(i)).arg(reinterpret_cast<std::uintptr_t>(list.Objects(i)), 0, 16);
        return items;
    };
    group.VersionBegin = V110;
    EXPECT_EQ(offered(114), (QStringList{QStringLiteral("1.19.65535=77ffff"), QStringLiteral("1.99.65535=c7ffff"),
                                         QStringLiteral("2.09.65535=d1ffff"), QStringLiteral("655.35.65535=0")}));
    EXPECT_EQ(offered(113).size(), high->Versions.Count());
    // A sub-application whose type names no application: only the two automatic versions.
    group.Type = 4;
    group.FK_GroupID = 0x4444;
    group.GroupVersion = 1;
    EXPECT_EQ(offered(4), (QStringList{QStringLiteral("Auto=1"), QStringLiteral("Embed=2")}));
    group.FK_GroupID = 77; // "High" itself
    EXPECT_EQ(offered(4).size(), 2 + high->Versions.Count());
}

TEST_F(EditorWindowGrids, AGroupInUseCountsOnlyRowsWithAVersion)
{
    sysDB->ExecSQL(QStringLiteral("INSERT INTO AppGroups (ID, OriginalID, ParentID, Type, FK_AppID, FK_GroupID, "
                                  "GroupVersion) VALUES (90, 90, 0, 0, 6, 1002, 0), (91, 91, 0, 1, 6, 1003, 65536)"));
    EXPECT_FALSE(window->IsGroupInUse(1002)) << "GroupVersion 0 only";
    EXPECT_FALSE(window->IsGroupInUse(1003)) << "a folder does not use it";
    sysDB->ExecSQL(QStringLiteral("INSERT INTO AppGroups (ID, OriginalID, ParentID, Type, FK_AppID, FK_GroupID, "
                                  "GroupVersion) VALUES (92, 92, 0, 5, 6, 1002, 65536)"));
    EXPECT_TRUE(window->IsGroupInUse(1002));
}

TEST_F(EditorWindowGrids, TheCautionGlyphTakesTheRightEndOfTheCell)
{
    struct TCase {
        int width;
        int glyphRight; // the glyph's right edge, from the cell's right
        int narrowing;
    };
    for (const TCase& c : {TCase{20, 0, 12}, TCase{21, 5, 20}, TCase{13, 0, 12}}) {
        SCOPED_TRACE(c.width);
        QImage image(40, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        rtl::TRect rect{10, 0, 10 + c.width, 17};
        {
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            window->DrawCellGlyph(canvas, rect, 255);
        }
        EXPECT_EQ(rect.Right, 10 + c.width - c.narrowing);
        const int right = 10 + c.width - c.glyphRight;
        bool inside = false;
        for (int x = right - 12; x < right; ++x)
            for (int y = 3; y < 15; ++y)
                inside = inside || image.pixel(x, y) != qRgb(255, 255, 255);
        bool beyond = false;
        for (int x = right; x < 40; ++x)
            for (int y = 0; y < 17; ++y)
                beyond = beyond || image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(inside);
        EXPECT_FALSE(beyond);
    }
}
