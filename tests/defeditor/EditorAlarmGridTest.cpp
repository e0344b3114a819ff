#include "EditorFoldersFixture.h"

#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/GridDragSource.h"
#include "defeditor/model/AlarmsInfoDragObject.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/nodes/NodeDBAlarms.h"
#include "foundation/VersionText.h"
#include "localdb/DefAlarm.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

// The alarm grid of application 5 (versions 1.00, 2.00, 2.10): alarm 41 (code 7, level 20, from
// 2.00 on, with a text of its own and a translation stamped after the first language's text) and
// alarm 42 (code 8, level 10, 1.00 to 1.99, no text).
class EditorAlarmGrid : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        sysDB->ExecSQL(QStringLiteral(
            "INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,"
            " AppVersionStart, AppVersionEnd) VALUES (41, 1.0, 2.0, 5, 0, 7, 20, 98801, 0, %1, 4294967295),"
            " (42, 1.0, 2.0, 5, 0, 8, 10, 0, 0, %2, %3)")
                           .arg(V200)
                           .arg(V100)
                           .arg(V200 - 1));
        sysDB->Alarms->Load();
        ASSERT_NE(sysDB->Alarms->FindByID(41), nullptr);
        window->SetLanguageColumnCount(2);
        window->show();
        Select(AppNode(5)->AlarmsNode());
        grid = window->grdAlarms;
        TFlaggedRow* fire = AlarmRow(41);
        ASSERT_NE(fire, nullptr);
        fire->Text = {QStringLiteral("Brand"), QStringLiteral("Fire")};
        fire->TextModified = {5.0, 6.0};
        // The lists and picked entries live in the grid's in-place editor.
        grid->setFocus();
        grid->SetCol(grid->IndexOfVisibleColumnId(2));
        grid->ShowEditor();
        ASSERT_NE(grid->GetInplaceEditor(), nullptr);
        grid->HideEditor();
    }
    void TearDown() override
    {
        editorsession::VersionMode = true;
        EditorFoldersFixture::TearDown();
    }
    TFlaggedRow* AlarmRow(int id) const
    {
        return RowWhere(grid, [id](TFlaggedRow& r) { return TAlarmsInfoList::AlarmOf(r).ID == id; });
    }
    static TFlaggedRow* RowWhere(TVuskDrawGrid* grid, const std::function<bool(TFlaggedRow&)>& match)
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* row = static_cast<TFlaggedRow*>(grid->GetRowObject(r)); row && match(*row))
                return row;
        return nullptr;
    }
    TVuskColumn* Column(int id) const { return grid->FindColumnById(id); }
    QString Text(int id, TFlaggedRow* row)
    {
        QString value;
        window->grdAlarmsGetBoundText(grid, Column(id), row, value);
        return value;
    }
    void Type(int id, TFlaggedRow* row, const QString& text, std::intptr_t picked = 0)
    {
        grid->GetInplaceEditor()->PickedObject = reinterpret_cast<rtl::TObject*>(picked);
        window->grdAlarmsSetBoundEditText(grid, Column(id), row, text);
    }
    bool CanEdit(int id, TFlaggedRow* row)
    {
        bool allow = true;
        window->grdAlarmsCanEdit(grid, Column(id), row, allow);
        return allow;
    }
    QStringList List(int id, TFlaggedRow* row)
    {
        QString value;
        window->grdAlarmsGetBoundEditText(grid, Column(id), row, value);
        QStringList texts;
        const rtl::TStringList& items = grid->GetInplaceEditor()->PickList->Items();
        for (int i = 0; i < items.Count(); ++i)
            texts << QStringLiteral("%1=%2").arg(items.Strings(i)).arg(reinterpret_cast<std::uintptr_t>(items.Objects(i)));
        return texts;
    }
    // Draws the cell 60 x 17 on white: the text colour the handler leaves and the picture.
    QImage Draw(int id, TFlaggedRow* row, rtl::TColor& font)
    {
        QImage image(60, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        canvas.Font.Color = 0;
        rtl::TRect rect{0, 0, 60, 17};
        bool defaultDraw = true;
        window->grdAlarmsBoundDrawCell(grid, Column(id), row, canvas, rect, TVuskGridDrawState{}, defaultDraw);
        font = canvas.Font.Color;
        return image;
    }

    TVuskDrawGrid* grid = nullptr;
};

TEST_F(EditorAlarmGrid, CellsShowTheAlarmAndTakeWhatFitsItsFields)
{
    TFlaggedRow* fire = AlarmRow(41);
    TFlaggedRow* other = AlarmRow(42);
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Text(1, fire), QStringLiteral("41"));
    EXPECT_EQ(Text(2, fire), QStringLiteral("7"));
    EXPECT_EQ(Text(3, fire), window->FLevelNames->Strings(1));
    EXPECT_EQ(Text(3, other), QString()) << "level 10 names no level";
    EXPECT_EQ(Text(113, fire), FormatVersionText(V200));
    EXPECT_EQ(Text(114, other), FormatVersionText(V200 - 1));
    EXPECT_EQ(Text(115, fire), QStringLiteral("98801"));
    EXPECT_EQ(Text(2000, fire), QStringLiteral("Brand"));
    EXPECT_EQ(Text(2001, fire), QStringLiteral("Fire"));

    TDefAlarm& alarm = TAlarmsInfoList::AlarmOf(*fire);
    for (const char* typed : {"abc", "70000", "-1"}) {
        Type(2, fire, QString::fromLatin1(typed));
        EXPECT_EQ(alarm.AlarmCode, 7) << typed << " does not fit the code";
    }
    Type(2, fire, QStringLiteral("65535"));
    EXPECT_EQ(alarm.AlarmCode, 65535);
    for (auto [picked, level] : {std::pair{0, 0}, {1, 20}, {4, 50}}) {
        Type(3, fire, QString(), picked);
        EXPECT_EQ(alarm.Level, level) << picked;
    }
    Type(114, fire, QString(), 0);
    EXPECT_EQ(alarm.VersionEnd, 0xFFFFFFFFu) << "the open end";
    Type(113, fire, QString(), V210);
    EXPECT_EQ(alarm.VersionBegin, V210);
    Type(2001, fire, QStringLiteral("Blaze"));
    EXPECT_EQ(fire->Text[1], QStringLiteral("Blaze"));
    EXPECT_EQ(fire->TextModified[1], 0.0);
}

TEST_F(EditorAlarmGrid, EditRulesFollowTheDatabaseTheLevelColumnAndVersionMode)
{
    TFlaggedRow* fire = AlarmRow(41);
    for (int id : {2, 2000, 2001, 2100, 3, 113, 114})
        EXPECT_TRUE(CanEdit(id, fire)) << id;
    for (int id : {1, 4, 5, 111, 112, 115, 116})
        EXPECT_FALSE(CanEdit(id, fire)) << id;
    EXPECT_FALSE(CanEdit(2, nullptr));
    editorsession::VersionMode = false;
    EXPECT_FALSE(CanEdit(113, fire));
    EXPECT_FALSE(CanEdit(114, fire));
    sysDB->Alarms->HasLevel = false;
    EXPECT_FALSE(CanEdit(3, fire));
    EXPECT_TRUE(CanEdit(2, fire));
    sysDB->ReadOnly = true;
    EXPECT_FALSE(CanEdit(2, fire));
    sysDB->ReadOnly = false;
}

TEST_F(EditorAlarmGrid, ListsOfferLevelsAndTheVersionsOfTheView)
{
    TFlaggedRow* fire = AlarmRow(41);
    TFlaggedRow* other = AlarmRow(42);
    QStringList levels{QStringLiteral("=0")};
    for (int i = 1; i <= 4; ++i)
        levels << QStringLiteral("%1=%2").arg(window->FLevelNames->Strings(i)).arg(i);
    EXPECT_EQ(List(3, fire), levels);
    const auto entry = [](std::uint32_t word, std::uint32_t object) {
        return QStringLiteral("%1=%2").arg(FormatVersionText(word)).arg(object);
    };
    EXPECT_EQ(List(113, fire), (QStringList{entry(V100, V100), entry(V200, V200), entry(V210, V210)}));
    EXPECT_EQ(List(114, fire), (QStringList{entry(V210 - 1, V210 - 1), entry(0xFFFFFFFFu, 0)}))
        << "a range ends just below a later version";
    EXPECT_EQ(List(114, other),
              (QStringList{entry(V200 - 1, V200 - 1), entry(V210 - 1, V210 - 1), entry(0xFFFFFFFFu, 0)}));
    // An application of one version offers that version to begin and only the open end to end.
    TDefApplication* shown = window->FCurrentApplication;
    window->FCurrentApplication = App(6);
    EXPECT_EQ(List(113, fire), QStringList{entry(V100, V100)});
    EXPECT_EQ(List(114, fire), QStringList{entry(0xFFFFFFFFu, 0)});
    window->FCurrentApplication = shown;
    window->FViewMode = 4;
    EXPECT_TRUE(List(113, fire).isEmpty());
    EXPECT_TRUE(List(114, fire).isEmpty()) << "no versions outside an application or group";
    window->FLevelNames->SetCommaText(QStringLiteral("User,Operator"));
    EXPECT_EQ(List(3, fire), (QStringList{QStringLiteral("=0"), QStringLiteral("Operator=1")}));
}

TEST_F(EditorAlarmGrid, CellsOutsideTheVersionAreGreyAndTranslationsMarked)
{
    TFlaggedRow* fire = AlarmRow(41);
    TFlaggedRow* other = AlarmRow(42);
    window->FAlarmsInfoList->SelectedVersion = App(5)->Versions.Find(V210);
    rtl::TColor font = 0;
    Draw(2, fire, font);
    EXPECT_EQ(font, 0u) << "2.10 lies in the alarm's range";
    Draw(2, other, font);
    EXPECT_EQ(font, 0x808080u);
    window->FAlarmsInfoList->SelectedVersion = sysDB->FallbackVersionEntry.get();
    Draw(2, fire, font);
    EXPECT_EQ(font, 0x808080u) << "no version selected";
    editorsession::VersionMode = false;
    Draw(2, other, font);
    EXPECT_EQ(font, 0u);

    EXPECT_FALSE(Bar(Draw(2001, fire, font))) << "the translation is stamped after the first text";
    fire->TextModified[1] = 2.0;
    EXPECT_TRUE(Bar(Draw(2001, fire, font))) << "older than the Dutch text";
    fire->TextModified[1] = 0.0;
    fire->Text[1].clear();
    EXPECT_TRUE(Bar(Draw(2001, fire, font))) << "an edited empty translation of a record with a text";
    EXPECT_FALSE(Bar(Draw(2001, other, font))) << "no text of its own";
    EXPECT_FALSE(Bar(Draw(2000, fire, font))) << "the first language";

    fire->ShownFlags = {};
    other->ShownFlags = {TFlaggedRow::EmptyTextFlag, 0};
    EXPECT_TRUE(Glyph(Draw(2000, other, font)));
    EXPECT_FALSE(Glyph(Draw(2001, other, font)));
    EXPECT_FALSE(Glyph(Draw(2000, fire, font)));
}

TEST_F(EditorAlarmGrid, ADragStartsFromTheFixedColumnsWithTheLeftButtonAlone)
{
    const int row = grid->RowCount() > 1 ? 1 : -1;
    ASSERT_EQ(row, 1);
    // Without the debug columns the row indicator is the only fixed column.
    const rtl::TRect fixed = grid->CellRect(0, row);
    const rtl::TRect code = grid->CellRect(grid->IndexOfVisibleColumnId(2), row);
    struct TCase {
        const char* name;
        rtl::TRect cell;
        ui::TShiftState shift;
        bool arms;
    };
    for (const TCase& c : {TCase{"left on the indicator", fixed, {ui::ssLeft}, true},
                           TCase{"shift and left", fixed, {ui::ssLeft, ui::ssShift}, false},
                           TCase{"right", fixed, {ui::ssRight}, false},
                           TCase{"left on the code", code, {ui::ssLeft}, false}}) {
        SCOPED_TRACE(c.name);
        window->grdAlarmsMouseMove(grid, c.shift, c.cell.Left + 2, c.cell.Top + 2);
        EXPECT_EQ(ui::DragManager::Source() == window->FAlarmDragSource, c.arms);
        EXPECT_EQ(window->FDraggedAlarm != nullptr, c.arms);
        ui::DragManager::CancelDrag();
        window->FDraggedAlarm = nullptr;
    }

    auto* armed = static_cast<TFlaggedRow*>(grid->GetRowObject(row));
    // While the drag is pending the mouse belongs to it: passing below the rows keeps the row.
    window->grdAlarmsMouseMove(grid, {ui::ssLeft}, fixed.Left + 2, fixed.Top + 2);
    const rtl::TRect last = grid->CellRect(0, grid->RowCount() - 1);
    window->grdAlarmsMouseMove(grid, {ui::ssLeft}, last.Left + 2, last.Bottom + 20);
    EXPECT_EQ(window->FDraggedAlarm, armed);
    ui::DragManager::CancelDrag();
    sys::TDragObject* object = nullptr;
    window->grdAlarmsStartDrag(grid, object);
    auto* drag = dynamic_cast<TAlarmsInfoDragObject*>(object);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->Row, armed);
    EXPECT_EQ(window->FDraggedAlarm, nullptr) << "a row is dragged once per arming";
    window->grdAlarmsEndDrag(grid, tree.get(), 0, 0);
    EXPECT_EQ(window->FAlarmDragObject, nullptr);
    delete object;
    window->grdAlarmsStartDrag(grid, object);
    EXPECT_EQ(object, nullptr) << "nothing armed: nothing dragged";
}

TEST_F(EditorAlarmGrid, AnAlarmDraggedOntoAnotherApplicationIsCopiedThere)
{
    TBaseNode* target = AppNode(6)->AlarmsNode();
    ASSERT_NE(target, nullptr);
    auto* row = static_cast<TFlaggedRow*>(grid->GetRowObject(1));
    ASSERT_NE(row, nullptr);
    const auto code = TAlarmsInfoList::AlarmOf(*row).AlarmCode;
    const rtl::TRect cell = grid->CellRect(0, 1);
    const QPoint start = grid->viewport()->mapToGlobal(QPoint(cell.Left + 2, cell.Top + 2));
    ui::SetCursorPosSource([start] { return start; });
    window->grdAlarmsMouseMove(grid, {ui::ssLeft}, cell.Left + 2, cell.Top + 2);
    // 31 pixels keep the drag pending; the 32nd starts it.
    for (int dx : {31, 32}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(cell.Left + 2 + dx, cell.Top + 2), start + QPoint(dx, 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        EXPECT_EQ(ui::DragManager::Dragging(), dx == 32) << dx;
    }
    ui::SetCursorPosSource({});
    ASSERT_NE(dynamic_cast<TAlarmsInfoDragObject*>(ui::DragManager::Object()), nullptr);
    // The pointer over the node, as the drag offers the tree under it.
    tree->scrollToItem(target->Item);
    const QPoint over = tree->visualItemRect(target->Item).center();
    const QPoint at = tree->viewport()->mapTo(tree.get(), over);
    bool accept = false;
    tree->DragOverWidget(ui::DragManager::Source(), at, ui::dsDragMove, accept);
    EXPECT_TRUE(accept);
    tree->DragDropWidget(ui::DragManager::Source(), at);
    ui::DragManager::CancelDrag();
    EXPECT_EQ(window->FAlarmDragObject, nullptr);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Alarms WHERE FK_AppID = 6 AND AlarmCode = %1").arg(code)),
              (QStringList{QStringLiteral("1")}));
}

TEST_F(EditorAlarmGrid, OnlyAnotherApplicationsAlarmsTakeACopyOfADroppedAlarm)
{
    TAlarmsInfoDragObject drag(AlarmRow(41));
    const auto table = [this](const QString& sql) { return Rows(sql).join(QStringLiteral("; ")); };
    const QString copies = QStringLiteral("SELECT COUNT(*) FROM Alarms WHERE AlarmCode = 7");
    struct Case {
        const char* what;
        TBaseNode* node;
        bool accepts;
        const char* count;
    };
    const Case cases[] = {
        {"an application, not its alarms", AppNode(6), false, "1"},
        {"the alarm's own application", AppNode(5)->AlarmsNode(), true, "1"},
        {"the alarms of no application", GeneralAlarms(), true, "1"},
        {"another application's alarms", AppNode(6)->AlarmsNode(), true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.node, nullptr);
        bool accept = false; // as the tree asks
        c.node->DragOverObject(&drag, accept);
        EXPECT_EQ(accept, c.accepts);
        if (accept)
            c.node->DropObject(&drag);
        EXPECT_EQ(table(copies), QLatin1String(c.count));
    }
    EXPECT_EQ(table(QStringLiteral("SELECT FK_AppID FROM Alarms WHERE AlarmCode = 7 AND ID <> 41")), QStringLiteral("6"));
}
