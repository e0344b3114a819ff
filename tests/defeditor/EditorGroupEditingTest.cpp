#include "EditorFoldersFixture.h"
#include "PanelFixtures.h"

#include "app/core/CoreGlobals.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefUnit.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb HiddenCell = qRgb(224, 224, 224);
constexpr QRgb Highlight = qRgb(255, 224, 255);

// Sets a flag for the test's length.
struct FlagFor {
    FlagFor(bool& flag, bool value) : flag(flag), saved(flag) { flag = value; }
    ~FlagFor() { flag = saved; }
    bool& flag;
    bool saved;
};

} // namespace

// The application-group grid of application 5 in version mode: groups 4, 2 and 3.
class EditorGroupEditing : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        Select(AppNode(5));
        ASSERT_EQ(window->FViewMode, 3);
    }
    TAppGroupRow* RowOf(std::int32_t id) const
    {
        TAppGroupsInfoList& model = *window->FAppGroupsInfoList;
        for (int i = 0; i < model.Count(); ++i)
            if (model.GroupRow(i)->Record->ID == id)
                return model.GroupRow(i);
        return nullptr;
    }
    int GridRowOf(std::int32_t id) const
    {
        return window->FAppGroupsInfoList->IndexOf(RowOf(id)) + window->grdAppGroups->FixedRows();
    }
    TVuskColumn* Column(TVuskDrawGrid* grid, int id) const { return grid->FindColumnById(id); }
    void Type(std::int32_t id, int column, const char* text)
    {
        window->grdAppGroupsSetBoundEditText(nullptr, Column(window->grdAppGroups, column), RowOf(id),
                                             QString::fromUtf8(text));
    }
    bool CanEditGroup(std::int32_t id, int column)
    {
        bool allow = true;
        window->grdAppGroupsCanEdit(nullptr, Column(window->grdAppGroups, column), RowOf(id), allow);
        return allow;
    }
    // Draws one cell of a row on white (or `brush`) and gives the picture, what the handler left
    // to draw and the rectangle it left for the text.
    struct DrawnCell {
        QImage picture;
        bool defaultDraw = true;
        rtl::TRect rect;
        unsigned fontStyle = 0;
    };
    DrawnCell Draw(std::int32_t id, int column, rtl::TColor brush = 0xFFFFFF)
    {
        DrawnCell cell;
        cell.picture = QImage(120, 17, QImage::Format_RGB32);
        cell.picture.fill(Qt::black);
        QPainter painter(&cell.picture);
        ui::TCanvas canvas(painter);
        canvas.Brush.Color = brush;
        canvas.FillRect({0, 0, 120, 17});
        cell.rect = {0, 0, 120, 17};
        window->grdAppGroupsBoundDrawCell(nullptr, Column(window->grdAppGroups, column), RowOf(id), canvas, cell.rect,
                                          {}, cell.defaultDraw);
        cell.fontStyle = canvas.Font.Style;
        return cell;
    }
};

TEST_F(EditorGroupEditing, TypedOffsetsAndCountsKeepTheOldValueWhenTheyAreNoNumberOfTheField)
{
    TDefAppGroup& group = *Row(4);
    struct Case {
        const char* typed;
        std::uint16_t type, offset, segment;
    };
    // Row 4 starts as a plain group at offset 0. A refused text changes nothing, not even a segment
    // function's kind.
    const Case cases[] = {
        {"3.5", 5, 0, 0x0305},  {"0.5", 5, 0, 0x0305},    {"256.1", 5, 0, 0x0305}, {"3.128", 5, 0, 0x0305},
        {"3.x", 5, 0, 0x0305},  {"12", 0, 12, 0},         {"70000", 0, 12, 0},     {"$20", 0, 32, 0},
        {"255.127", 5, 0, 0xFF7F}, {"abc", 5, 0, 0xFF7F}, {"", 5, 0, 0xFF7F}, {"70000", 5, 0, 0xFF7F},
        {"9", 0, 9, 0}, {"abc", 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(4, 6, c.typed);
        EXPECT_EQ(group.Type, c.type);
        EXPECT_EQ(group.Offset, c.offset);
        EXPECT_EQ(group.SegmentOffset, c.segment);
    }
    Type(4, 7, "9");
    Type(4, 7, "70000");
    Type(4, 7, "-1");
    EXPECT_EQ(group.ParCount, 9) << "a count beyond 16 bits is no count";
    Type(4, 8, "65535");
    EXPECT_EQ(group.MaxCount, 65535);
    Type(4, 12, "77");
    EXPECT_EQ(group.OriginalID, 77);
    Type(4, 3, "intern");
    Type(4, 2000, "Koeling");
    Type(4, 2500, "Label");
    EXPECT_EQ(RowOf(4)->InternalName, QStringLiteral("intern"));
    EXPECT_EQ(RowOf(4)->Text[0], QStringLiteral("Koeling"));
    EXPECT_EQ(RowOf(4)->TextModified[0], 0.0);
    EXPECT_EQ(RowOf(4)->DefaultLabels[0], QStringLiteral("Label"));
}

// A refused number is told in the user's language, naming the column; a taken one says nothing.
TEST_F(EditorGroupEditing, ARefusedNumberIsToldNamingItsColumn)
{
    TTestMainWindow main; // the strip that tells it hangs on the main form
    const auto LastPopup = [] {
        TPopupMsgPanel* strip = PopupStrip();
        return strip && !strip->Messages().empty() ? strip->Messages().back()->Text : QString();
    };
    for (const int language : {1, 2}) {
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        for (const int column : {6, 7, 8, 12}) {
            SCOPED_TRACE(column);
            const QString caption = Column(window->grdAppGroups, column)->Caption();
            Type(4, column, "abc");
            EXPECT_EQ(LastPopup(), CoreText(98823).arg(QStringLiteral("abc"), caption));
            EXPECT_TRUE(LastPopup().contains(caption));
            Type(4, column, "7");
            EXPECT_EQ(LastPopup(), CoreText(98823).arg(QStringLiteral("abc"), caption)) << "nothing more told";
        }
        Type(4, 6, "3.x");
        EXPECT_EQ(LastPopup(), CoreText(98823).arg(QStringLiteral("3.x"), Column(window->grdAppGroups, 6)->Caption()));
    }
    EXPECT_TRUE(CoreText(98823).startsWith(QStringLiteral("\"%1\" is no number")));
}

TEST_F(EditorGroupEditing, EditRulesFollowTheRowsKindVersionAndApplication)
{
    FlagFor versionMode(editorsession::VersionMode, true);
    TDefAppGroup& group = *Row(4);
    struct Case {
        const char* what;
        std::function<void()> set;
        int column;
        bool editable;
    };
    const Case cases[] = {
        {"name of a plain group", [] {}, 2000, true},
        {"memo of a plain group", [] {}, 2100, true},
        {"version of a group without one", [] {}, 4, false},
        {"ParCount of a group", [] {}, 7, true},
        {"VersionEnd of an own group", [] {}, 114, true},
        {"a debug column", [] {}, 14, false},
        {"name with a group version", [&] { group.GroupVersion = 0x00640000; }, 2000, false},
        {"InternalName with a group version", [] {}, 3, false},
        {"label with a group version", [] {}, 2500, true},
        {"Offset with a group version", [] {}, 6, true},
        {"version of an own group", [] {}, 4, true},
        {"version in a sub-application", [&] { group.SetAppID(6); }, 4, false},
        {"VersionStart in a sub-application", [] {}, 113, false},
        {"version of a sub-application row", [&] { group.Type = 4; }, 4, true},
        {"VersionStart of a sub-application row", [] {}, 113, true},
        {"MaxCount of a sub-application row", [] {}, 8, false},
        {"ParCount of a segment function", [&] { group.Type = 5; }, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(CanEditGroup(4, c.column), c.editable);
    }
    editorsession::VersionMode = false;
    EXPECT_FALSE(CanEditGroup(4, 113)) << "version ranges are edited in version mode only";
    group.Type = 0;
    group.SetAppID(5);
    EXPECT_FALSE(CanEditGroup(4, 114));

    auto canEditApplication = [&](int column) {
        bool allow = true;
        window->grdApplicationsCanEdit(nullptr, Column(window->grdApplications, column), nullptr, allow);
        return allow;
    };
    for (auto [column, editable] : {std::pair{2, true}, {5, true}, {2000, true}, {2100, true}, {1, false},
                                    {6, false}, {111, false}})
        EXPECT_EQ(canEditApplication(column), editable) << column;

    TDefUnit unit;
    TUnitRow unitRowObject;
    unitRowObject.Record = &unit;
    TUnitRow* unitRow = &unitRowObject;
    auto canEditUnit = [&](int column, void* row) {
        bool allow = true;
        window->grdUnitsCanEdit(nullptr, Column(window->grdUnits, column), row, allow);
        return allow;
    };
    for (auto [quantity, editable] : {std::pair{0, false}, {59, true}}) {
        unit.FK_QuantityID = quantity;
        for (int column : {5, 11, 10})
            EXPECT_EQ(canEditUnit(column, unitRow), editable) << column << " with quantity " << quantity;
    }
    EXPECT_FALSE(canEditUnit(2, nullptr));

    sysDB->ReadOnly = true;
    EXPECT_FALSE(canEditApplication(2000));
    EXPECT_FALSE(CanEditGroup(4, 6));
    EXPECT_FALSE(canEditUnit(2, unitRow));
    sysDB->ReadOnly = false;
    unitRowObject.Record = nullptr;
}

TEST_F(EditorGroupEditing, SelectingARowHighlightsItsSubApplicationAndIsRemembered)
{
    // Group 4 becomes a group of application 6 (type 78), group 2 the row that includes it.
    Row(4)->SetAppID(6);
    Row(2)->Type = 4;
    Row(2)->FK_GroupID = 78;
    TVuskDrawGrid& grid = *window->grdAppGroups;
    grid.SetRow(GridRowOf(3));
    EXPECT_EQ(window->FAppGroupsInfoList->HighlightedSubApp, 0);
    grid.SetRow(GridRowOf(4));
    EXPECT_EQ(window->FAppGroupsInfoList->HighlightedSubApp, 78);
    EXPECT_EQ(AppNode(5)->LastAppGroupRow, GridRowOf(4));
    EXPECT_EQ(Draw(2, 1).picture.pixel(60, 8), Highlight);
    EXPECT_EQ(Draw(4, 5).picture.pixel(60, 8), Highlight);
    EXPECT_EQ(Draw(3, 5).picture.pixel(60, 8), qRgb(255, 255, 255)) << "a group of the application itself";
    EXPECT_NE(Draw(4, 5, 0xC0C0C0).picture.pixel(60, 8), Highlight) << "only white cells are highlighted";

    grid.SetRow(GridRowOf(3));
    EXPECT_EQ(window->FAppGroupsInfoList->HighlightedSubApp, 0);
    EXPECT_EQ(Draw(4, 5).picture.pixel(60, 8), qRgb(255, 255, 255));

    // Shown again, the application comes back to the remembered row.
    Select(AppNode(6));
    Select(AppNode(5));
    EXPECT_EQ(grid.Row(), GridRowOf(3));
}

TEST_F(EditorGroupEditing, SubApplicationsAndUnselectedGroupsShowOnlyWhatAppliesToThem)
{
    Row(4)->SetAppID(6);
    Row(4)->Selected = false;
    Row(2)->Type = 4;
    Row(2)->FK_GroupID = 78;
    struct Case {
        const char* what;
        std::int32_t id;
        int column;
        bool drawn;
    };
    const Case cases[] = {
        {"offset of a sub-application", 2, 6, false},
        {"its version", 2, 4, true},
        {"its ID", 2, 1, true},
        {"its label", 2, 2500, false},
        {"offset of an unselected sub-application group", 4, 6, false},
        {"its MaxCount", 4, 8, false},
        {"its name", 4, 2000, true},
        {"version of a group without one", 3, 4, false},
        {"ParCount of a plain group", 3, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawnCell cell = Draw(c.id, c.column);
        EXPECT_EQ(cell.defaultDraw, c.drawn);
        if (!c.drawn)
            EXPECT_EQ(cell.picture.pixel(60, 8), HiddenCell);
    }
    EXPECT_TRUE(Draw(4, 2000).fontStyle & ui::fsStrikeOut);
    EXPECT_FALSE(Draw(3, 2000).fontStyle & ui::fsStrikeOut);
    Row(3)->Type = 1;
    EXPECT_FALSE(Draw(3, 7).defaultDraw) << "a folder has no ParCount";

    // The name of a sub-application leaves room for its glyphs: the expand glyph only with themes.
    for (bool themes : {false, true}) {
        FlagFor flag(ThemesAvailable, themes);
        EXPECT_EQ(Draw(2, 2000).rect.Left, themes ? 38 : 20) << themes;
    }
    Row(4)->GroupVersion = 0x00640000;
    const DrawnCell linked = Draw(4, 2000);
    EXPECT_EQ(linked.rect.Left, 20);
    EXPECT_LT(linked.rect.Right, 120 - 8) << "the check box takes the cell's right end";
    Row(4)->SetAppID(5);
    EXPECT_EQ(Draw(4, 2000).rect.Left, 14) << "an own group with a version shows the small arrow";
}

TEST_F(EditorGroupEditing, TheExpandButtonListsASubApplicationsGroupsAndTheirCheckSelectsThem)
{
    // Application 5 includes application 6 (type 78), whose group 10 it then lists.
    sysDB->ExecSQL(QStringLiteral(
        "INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,"
        " AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, Offset, ParCount, MaxCount,"
        " DefaultLabelTextID) VALUES (30, 1.0, 1.0, 30, 0, 4, 5, 0, 4294967295, 78, 0, 1, 0, 0, 0, 0, 0)"));
    sysDB->AppGroups->Load();
    Select(AppNode(6));
    Select(AppNode(5));
    TVuskDrawGrid* grid = window->grdAppGroups;
    ASSERT_NE(RowOf(30), nullptr);
    ASSERT_EQ(RowOf(10), nullptr) << "folded: the sub-application's groups are not listed";
    window->grdAlarmsBtnClick(grid, RowOf(30), 91);
    ASSERT_NE(RowOf(10), nullptr) << "unfolded, and kept unfolded through the rebuild";

    // The check of a sub-application's group switches it between taken and left out.
    TDefAppGroup& included = TAppGroupsInfoList::GroupOf(*RowOf(10));
    ASSERT_TRUE(included.Selected);
    grid->SetRow(GridRowOf(10));
    window->grdAlarmsBtnClick(grid, RowOf(10), 108);
    EXPECT_FALSE(included.Selected);
    EXPECT_NE(grid->EditState(), 0);
    EXPECT_TRUE(grid->RowModified());
    grid->CancelEdit();
    grid->SetRow(GridRowOf(3));
    window->grdAlarmsBtnClick(grid, RowOf(3), 108);
    EXPECT_TRUE(Row(3)->Selected) << "a group of the application itself has no check";
    EXPECT_EQ(grid->EditState(), 0);

    window->grdAlarmsBtnClick(grid, RowOf(30), 91);
    EXPECT_EQ(RowOf(10), nullptr) << "folded again";
}

TEST_F(EditorGroupEditing, AnEditedApplicationTakesItsPlaceAmongItsSiblings)
{
    Select(window->FRootApplications);
    TVuskDrawGrid& grid = *window->grdApplications;
    auto* model = static_cast<TBrakvelExDrawGridList*>(grid.DataList());
    int row = -1;
    for (int i = 0; i < model->Count(); ++i)
        if (model->RowAt(i)->Record->ID == 6)
            row = i + grid.FixedRows();
    ASSERT_GE(row, 0);
    TBaseNode* folder = AppNode(6)->Parent;
    ASSERT_GT(folder->Children->IndexOf(AppNode(6)), folder->Children->IndexOf(AppNode(5)));
    // The name in the definitions' language is what the node shows.
    grid.SetRow(row);
    grid.SetEditState(1);
    App(6)->Caption = QStringLiteral("Aaa");
    grid.SetRowModified(true);
    ASSERT_TRUE(grid.Post());
    EXPECT_TRUE(AppNode(6)->Caption.startsWith(QStringLiteral("Aaa")));
    EXPECT_LT(folder->Children->IndexOf(AppNode(6)), folder->Children->IndexOf(AppNode(5)));

}

TEST_F(EditorGroupEditing, StartUpRegistersTheEditorViewAndItsNodeKinds)
{
    const TViewerObjectDef* view = FindViewerObjectDef(TfrmAppSetup::ViewID);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CaptionTextID, 1209);
    EXPECT_EQ(view->Glyph, QStringLiteral("MENUGLYPH_DATABASE"));
    for (auto [kind, caption] : {std::pair{63, 2822}, {61, 2894}, {64, 2827}, {65, 2830}}) {
        EXPECT_EQ(NodeTypeEntry(kind).CaptionTextID, caption) << kind;
        EXPECT_TRUE(NodeTypeEntry(kind).NodeClass) << kind;
    }
}
