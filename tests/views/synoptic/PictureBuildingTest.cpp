// Building a picture offline: the palette, new control records, control kinds dropped on the
// picture and into balloons, and the undo journal.
#include "SynopticFixtures.h"

#include "app/core/VuskCore.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuControlDragObject.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisualControl.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "platform/ui/KeyCodes.h"
#include "views/synoptic/VisuResizer.h"

#include <QCheckBox>
#include <QLabel>
#include "platform/ui/ComboBoxControl.h"
#include <QListWidget>

namespace {

// Fixture for tests that run without a server. The last used property values are reached through a
// global function, so they would carry over from one test to the next: a FontSize remembered in
// one test would turn up in the records another test creates. Both ends of a test therefore clear
// them.
class PictureBuilding : public SynopticOffline {
protected:
    void SetUp() override
    {
        SynopticOffline::SetUp();
        LastUsedPropertyValues().Clear();
    }
    void TearDown() override
    {
        // Runs before the base class tears down, the mirror image of SetUp, so the values are
        // emptied while the base fixture still stands.
        LastUsedPropertyValues().Clear();
        SynopticOffline::TearDown();
    }
    // Records made here are numbered from 1 in order of creation, so Record(Objects().Count()) is
    // the newest one; several tests rely on that.
    TObjectPerFormRecord* Record(std::int32_t id) const { return Objects().FindByID(id); }
    std::int32_t AddAtNextPlace(std::int32_t type)
    {
        const QPoint place = frame->NextFreePlace();
        return frame->CreateControlRecord(type, place.x(), place.y(), true, QString(), 0, nullptr, nullptr);
    }
};

} // namespace

TEST_F(PictureBuilding, PaletteListsNineKindsInEitherLanguage)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    // The order is part of the check: row i must start a drag of types[i], so row 5 has to yield
    // 121, the balloon.
    const int types[] = {2, 12, 129, 11, 10, 121, 1, 122, 123};
    // Language 2 is English and 1 is Dutch. Going through both on the same frame also shows that
    // TranslateFrame refills the list: still nine rows on the second pass, not eighteen.
    for (int language : {2, 1}) {
        VuskCore->SetLanguage(language);
        frame->TranslateFrame();
        ASSERT_EQ(frame->lstVisuControls->count(), 9);
        for (int i = 0; i < 9; ++i) {
            EXPECT_FALSE(frame->lstVisuControls->item(i)->text().isEmpty());
            // The drag takes its kind from the current row, so the row is chosen first. The
            // unique_ptr deletes each drag object before the next row starts its own.
            frame->lstVisuControls->setCurrentRow(i);
            std::unique_ptr<sys::TDragObject> drag(frame->lstVisuControlsStartDrag());
            ASSERT_NE(AsVisuControlDragObject(drag.get()), nullptr);
            EXPECT_EQ(AsVisuControlDragObject(drag.get())->ControlType, types[i]);
        }
        EXPECT_EQ(frame->lstVisuControls->item(5)->text(),
                  language == 2 ? QStringLiteral("Balloon") : QStringLiteral("Ballon"));
    }
    // The core object is global and other tests compare English texts, so the language goes back
    // to 2.
    VuskCore->SetLanguage(2);
}

TEST_F(PictureBuilding, DoubleClicksPlaceNewControlsOnFreeDiagonals)
{
    // A small picture makes the first diagonal run out quickly. The background comes out 8 wider
    // than the FormWidth line says: 92 gives 100.
    OpenForm(QStringLiteral("BackgroundID=0,FormWidth=92,FormHeight=92"));
    ASSERT_EQ(frame->Background->GetWidth(), 100);
    frame->lstVisuControls->setCurrentRow(0);
    QList<QPoint> places;
    for (int i = 0; i < 5; ++i) {
        frame->lstVisuControlsDblClick();
        const TObjectPerFormRecord* record = Record(Objects().Count());
        places << QPoint(record->Properties.Values(QStringLiteral("Left")).toInt(),
                         record->Properties.Values(QStringLiteral("Top")).toInt());
    }
    // The diagonal steps by 20 in both directions. After (80, 80) the next step would be (100,
    // 100), outside a width of 100, so the fifth control starts a second diagonal 20 further
    // right, at (40, 20).
    EXPECT_EQ(places, (QList<QPoint>{{20, 20}, {40, 40}, {60, 60}, {80, 80}, {40, 20}}));
    EXPECT_EQ(frame->UndoList().size(), 5u);
    // Kind 0 is the entry for a newly added record.
    EXPECT_EQ(frame->UndoList().back().Kind, 0);
}

TEST_F(PictureBuilding, NewRecordsSnapAndTakeTheLastUsedValuesTheirKindHas)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    struct Case {
        bool snap;
        std::int32_t type;
        const char* lines;
    };
    // FontSize is a key new labels pick up. Hint is stored as well, but no created record may take
    // it, which the comparison of the full text below proves.
    LastUsedPropertyValues().SetValue(QStringLiteral("FontSize"), QStringLiteral("14"));
    LastUsedPropertyValues().SetValue(QStringLiteral("Hint"), QStringLiteral("not a remembered key"));
    // Snapping rounds down to a multiple of ten: 47 becomes 40, where rounding to the nearest
    // would give 50, and 33 becomes 30. The last case has a kind that does not take FontSize, so
    // its record holds the place alone.
    for (const Case c : {Case{true, 11, "Left=40,Top=30,FontSize=14"}, Case{false, 11, "Left=47,Top=33,FontSize=14"},
                         Case{true, 2, "Left=40,Top=30"}}) {
        frame->ckbSnapToGrid->setChecked(c.snap);
        // The passed lines carry a place of their own, Left=1 and Top=2, and the coordinates in
        // the arguments must win over it. The false asks for no undo entry.
        const std::int32_t id = frame->CreateControlRecord(c.type, 47, 33, false, QStringLiteral("Left=1,Top=2"), 0,
                                                           nullptr, nullptr);
        // Zero means that no record was made, so this has to hold before the record is looked up
        // and dereferenced.
        ASSERT_NE(id, 0);
        EXPECT_EQ(Record(id)->Properties.CommaText(), QLatin1String(c.lines)) << c.type;
        EXPECT_EQ(Record(id)->ObjectNo, c.type);
        EXPECT_NE(frame->FindControl(id), nullptr) << "the list made its control";
    }
    EXPECT_TRUE(frame->UndoList().empty()) << "asked for no undo entry";
    // A form link is written with the record.
    const std::int32_t link = frame->CreateControlRecord(129, 10, 10, false, QString(), 77, nullptr, nullptr);
    EXPECT_EQ(Record(link)->Properties.Values(QStringLiteral("FormID")), QStringLiteral("77"));
}

TEST_F(PictureBuilding, RefusedRecordReturnsZeroAndMakesNoControl)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    // A list that is not local does not accept the new record by itself, which makes the creation
    // fail.
    Objects().SetLocal(false);
    const int children = frame->Background->GetChildCount();
    EXPECT_EQ(frame->CreateControlRecord(11, 20, 20, true, QString(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(frame->Background->GetChildCount(), children);
    // The call did ask for an undo entry, so an empty journal shows that a refused record leaves
    // none behind.
    EXPECT_TRUE(frame->UndoList().empty());
}

TEST_F(PictureBuilding, ControlKindsDroppedOnThePictureAndIntoBalloons)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    // One drag object serves all the drops; changing ControlType between them changes what is
    // being dropped.
    TVisuControlDragObject drag(nullptr);
    drag.ControlType = 1;
    // RootControl as the target stands for the picture itself. The point (50, 60) lies on the
    // ten-pixel grid, so the expected place is the same with snapping on or off.
    frame->AddControlFromDrag(frame->RootControl, &drag, 50, 60);
    ASSERT_EQ(Objects().Count(), 1);
    EXPECT_EQ(Record(1)->Properties.CommaText(), QStringLiteral("Left=50,Top=60"));
    EXPECT_EQ(Record(1)->ObjectNo, 1);

    // A label into a balloon whose label has no record yet: a record of its own under the balloon.
    const std::int32_t balloonID = AddObject(121, QStringLiteral("Left=100,Top=100"));
    auto* balloon = dynamic_cast<TVisuBalloon*>(frame->FindControl(balloonID));
    ASSERT_NE(balloon, nullptr);
    drag.ControlType = 11;
    frame->AddControlFromDrag(balloon, &drag, 5, 5);
    // The balloon already has a child label before the drop, but one without a record. The drop
    // gives it a record, and the child then carries that record's ID.
    const std::int32_t childID = balloon->Child()->ObjectID;
    ASSERT_GT(childID, 0);
    EXPECT_EQ(Record(childID)->ObjectNo, 11);
    EXPECT_EQ(Record(childID)->Properties.Values(QStringLiteral("ParentObjID")), QString::number(balloonID));
    EXPECT_EQ(frame->UndoList().size(), 2u);

    // A parameter replaces the label: same record, type 1, one undo entry with the label's lines.
    Record(childID)->Properties.SetValue(QStringLiteral("Caption"), QStringLiteral("Old"));
    const std::size_t entries = frame->UndoList().size();
    drag.ControlType = 1;
    frame->AddControlFromDrag(balloon, &drag, 5, 5);
    EXPECT_EQ(balloon->Child()->ObjectID, childID);
    EXPECT_EQ(balloon->GetChildType(), TVisuBase::KindParameter);
    EXPECT_EQ(Record(childID)->ObjectNo, 1);
    ASSERT_EQ(frame->UndoList().size(), entries + 1);
    // Kind 1 is a change to an existing record. Its ObjectType is the type before the change, 11,
    // while the record itself already says 1.
    EXPECT_EQ(frame->UndoList().back().Kind, 1);
    EXPECT_EQ(frame->UndoList().back().ObjectType, 11);
    EXPECT_TRUE(frame->UndoList().back().CommaText.contains(QStringLiteral("Caption=Old")));

    // A switch is refused, and a drop on another control does nothing.
    drag.ControlType = 10;
    frame->AddControlFromDrag(balloon, &drag, 5, 5);
    EXPECT_EQ(balloon->GetChildType(), TVisuBase::KindParameter);
    // The target here is the inner control and not the balloon around it, so the drop is not
    // passed on to the balloon.
    frame->AddControlFromDrag(balloon->Child(), &drag, 5, 5);
    EXPECT_EQ(frame->UndoList().size(), entries + 1);
    // The three records are the parameter on the picture, the balloon and the balloon's child.
    // Replacing the label reused its record, and the refused drops added nothing.
    EXPECT_EQ(Objects().Count(), 3);
}

TEST_F(PictureBuilding, JournalKeepsFiftyEntriesAndOneBackground)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    // This record belongs to no list. The journal has to copy its text, because the loop below
    // changes the same object between pushes.
    TObjectPerFormRecord record;
    record.ID = 5;
    record.ObjectNo = 129;
    record.SetPropertiesText(QStringLiteral("Left=1"));
    // The pushes carry Top=0 to Top=50, one more than the journal holds. The oldest, Top=0, falls
    // off the front, so the front entry reads Top=1.
    for (int i = 0; i < 51; ++i) {
        record.Properties.SetValue(QStringLiteral("Top"), QString::number(i));
        frame->PushUndo(1, &record);
    }
    ASSERT_EQ(frame->UndoList().size(), 50u);
    EXPECT_EQ(frame->UndoList().front().CommaText, QStringLiteral("Left=1,Top=1")) << "the first change is gone";
    EXPECT_EQ(frame->UndoList().back().ObjectType, 129);
    // An entry keeps just the low byte of the type: 0x1FE is stored as 0xFE.
    record.ObjectNo = 0x1FE;
    frame->PushUndo(4, &record);
    EXPECT_EQ(frame->UndoList().back().ObjectType, 0xFE);

    frame->PushUndo(1, nullptr);
    EXPECT_EQ(frame->UndoList().back().Kind, 4) << "kind 1 without a record: nothing";
    frame->FormProperties.SetCommaText(QStringLiteral("FormWidth=300"));
    // Kind 2 needs no record, since it saves the form's own property lines; a null record is valid
    // here, unlike for kind 1 above.
    frame->PushUndo(2, nullptr);
    EXPECT_EQ(frame->UndoList().back().Kind, 2);
    EXPECT_EQ(frame->UndoList().back().CommaText, QStringLiteral("FormWidth=300"));

    // No picture: no background entry.
    frame->PushBackgroundUndo();
    EXPECT_EQ(frame->UndoList().back().Kind, 2);
    // A reference to the view's own image object, not a copy, so filling it again changes the
    // picture the background already shows.
    TRemoteGdiImageObject& blob = *frame->ViewInfo()->Blob;
    FillBlob(blob, 8, 8, Qt::red);
    frame->Background->SetPictureObject(&blob);
    frame->PushBackgroundUndo();
    // The picture turns from red to blue between the two pushes. The second push replaces the
    // first entry, and the single BackgroundSnapshot must hold the newer image, blue.
    FillBlob(blob, 8, 8, Qt::blue);
    frame->PushBackgroundUndo();
    int backgrounds = 0;
    for (const TFrameVisual::TUndoEntry& entry : frame->UndoList())
        backgrounds += entry.Kind == 3 ? 1 : 0;
    EXPECT_EQ(backgrounds, 1);
    // The journal was full before the background entry came, so that entry too pushed out an older
    // one and the size stays at the limit.
    EXPECT_EQ(frame->UndoList().size(), 50u);
    EXPECT_EQ(frame->BackgroundSnapshot.pixelColor(0, 0), QColor(Qt::blue));
    // The background was given the address of the blob; it is taken back before the fixture is
    // torn down.
    frame->Background->SetPictureObject(nullptr);
}

TEST_F(PictureBuilding, PropertyListKeepsTheRowsEverySelectedControlShares)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    frame->DesignMode = true;
    const std::int32_t first = AddObject(11, QStringLiteral("Left=10,Top=10,Hint=Same"));
    const std::int32_t second = AddObject(11, QStringLiteral("Left=60,Top=10,Hint=Same"));
    const std::int32_t value = AddObject(1, QStringLiteral("Left=110,Top=10,Hint=Same"));
    // Names in the order of the list, so that a test can check the position of a row as well as
    // its presence.
    const auto names = [this] {
        QStringList list;
        for (int i = 0; i < frame->PropertyList.Count(); ++i)
            list << static_cast<TVisuPropItem*>(frame->PropertyList.Objects(i))->PropInfo->Name;
        return list;
    };
    // Gives null when no row has the name. That is why a row that might be absent is asserted
    // before it is dereferenced.
    const auto row = [this](const QString& name) -> const TVisuPropItem* {
        for (int i = 0; i < frame->PropertyList.Count(); ++i)
            if (auto* item = static_cast<TVisuPropItem*>(frame->PropertyList.Objects(i)); item->PropInfo->Name == name)
                return item;
        return nullptr;
    };
    frame->ControlMouseDown(frame->FindControl(first), ui::mbLeft, NoKeys, 0, 0);
    EXPECT_EQ(frame->labObjectType->text(), QStringLiteral("Object type: Label"));
    EXPECT_TRUE(names().contains(QStringLiteral("Caption")));
    EXPECT_EQ(names().last(), QStringLiteral("ObjectID"));
    // ObjectID comes last, so hiding it means showing one row fewer. With one fixed row, ten
    // properties give ten grid rows instead of eleven.
    EXPECT_EQ(frame->grdProperties->RowCount(), frame->PropertyList.Count() + frame->grdProperties->FixedRows() - 1)
        << "the ObjectID row is hidden below level 40";

    const ui::TShiftState ctrl = ui::TShiftState().Include(ui::ssCtrl);
    frame->ControlMouseDown(frame->FindControl(second), ui::mbLeft, ctrl, 0, 0);
    EXPECT_EQ(frame->labObjectType->text(), QStringLiteral("*Multi selecting"));
    EXPECT_TRUE(names().contains(QStringLiteral("Caption")));
    ASSERT_NE(row(QStringLiteral("Left")), nullptr);
    // The labels stand at Left 10 and 60, so the row stays but is marked as differing. Their Top
    // and Hint are equal.
    EXPECT_FALSE(row(QStringLiteral("Left"))->SameValue);
    EXPECT_TRUE(row(QStringLiteral("Hint"))->SameValue);
    EXPECT_TRUE(row(QStringLiteral("Top"))->SameValue);

    frame->ControlMouseDown(frame->FindControl(value), ui::mbLeft, ctrl, 0, 0);
    EXPECT_FALSE(names().contains(QStringLiteral("Caption"))) << "only the labels list it";
    for (const char* shared : {"Left", "Top", "Width", "Height", "Hint", "ObjectID"})
        EXPECT_TRUE(names().contains(QLatin1String(shared))) << shared;

    // A value inside a balloon: the balloon places it.
    const std::int32_t balloonID = AddObject(121, QStringLiteral("Left=200,Top=100"));
    const std::int32_t inner = AddObject(1, QStringLiteral("ParentObjID=%1").arg(balloonID));
    // Escape empties the selection, so that the toggle below selects the inner value alone. The
    // dereferenced temporary supplies an lvalue that lives until the call returns.
    frame->GeneralKeyDown(*std::make_unique<std::uint16_t>(ui::VK_ESCAPE).get(), NoKeys);
    frame->ToggleSelection(frame->FindControl(inner));
    // ToggleSelection is followed by an explicit rebuild here, because the rows have to be read
    // for the new selection.
    frame->BuildPropertyList();
    ASSERT_NE(row(QStringLiteral("Left")), nullptr);
    EXPECT_FALSE(row(QStringLiteral("Left"))->Editable);
    EXPECT_FALSE(row(QStringLiteral("Hint"))->Editable);
    // Swapping the inner value for the one on the picture shows that Editable is worked out again
    // at each build and does not stick to the row.
    frame->ToggleSelection(frame->FindControl(inner));
    frame->ToggleSelection(frame->FindControl(value));
    frame->BuildPropertyList();
    EXPECT_TRUE(row(QStringLiteral("Left"))->Editable);

    // A push button's keep-ratio flag shows in the check box.
    const std::int32_t button = AddObject(12, QStringLiteral("Left=300,Top=10,KeepRatio=true"));
    frame->ToggleSelection(frame->FindControl(value));
    frame->ToggleSelection(frame->FindControl(button));
    // Cleared first, so that the tick can come from nothing but the rebuild.
    frame->ckbKeepRatio->setChecked(false);
    frame->BuildPropertyList();
    EXPECT_TRUE(frame->ckbKeepRatio->isChecked());
}

TEST_F(PictureBuilding, LanguageSwitchKeepsTheChosenColourAndRetitlesTheSelection)
{
    OpenForm(QStringLiteral("BackgroundID=0"));
    frame->DesignMode = true;
    const std::int32_t label = AddObject(11, QStringLiteral("Left=10,Top=10"));
    frame->ControlMouseDown(frame->FindControl(label), ui::mbLeft, NoKeys, 0, 0);
    ASSERT_EQ(frame->labObjectType->text(), QStringLiteral("Object type: Label"));
    EXPECT_EQ(frame->cboAlign->ShownCount(), 3);
    EXPECT_EQ(frame->cboAlign->ItemData(1), 11023);
    EXPECT_EQ(frame->cboSwitchType->ShownCount(), 5);
    EXPECT_EQ(frame->cboFalseTrue->ItemText(0), QStringLiteral("Yes"));
    EXPECT_GT(frame->cboFonts->ShownCount(), 0);
    const int colours = frame->cboColorProp->ShownCount();
    ASSERT_GT(colours, 2);
    EXPECT_EQ(frame->cboColorProp->ItemText(colours - 1), QStringLiteral("Custom"));
    // A choice made before the language changes. The translation may refill the box but has to put
    // this index back.
    frame->cboColorProp->SetItemIndex(3);
    // The property grid's header names its columns.
    const auto headers = [&] {
        return frame->grdProperties->GetGridColumn(0)->Caption() + QLatin1Char('|') +
               frame->grdProperties->GetGridColumn(1)->Caption();
    };
    EXPECT_EQ(headers(), QStringLiteral("Property|Value"));

    VuskCore->SetLanguage(1);
    frame->TranslateFrame();
    EXPECT_EQ(headers(), QStringLiteral("Eigenschap|Waarde"));
    // The kind's name inside the title is fetched as text 11009 in the current language, so the
    // test holds however that text is worded.
    EXPECT_EQ(frame->labObjectType->text(), QStringLiteral("Objecttype: Label").replace(
                                                QStringLiteral("Label"), VuskCore->GetText(11009)));
    EXPECT_EQ(frame->cboColorProp->GetItemIndex(), 3);
    EXPECT_EQ(frame->cboFalseTrue->ItemText(0), VuskCore->GetText(20));
    EXPECT_EQ(frame->imgCrop->toolTip(), QStringLiteral("Bijsnijden"));
    // Every command of the picture's menu comes from the texts, none marked as missing.
    for (const QAction* item : frame->PopupMenuFrame->actions())
        EXPECT_FALSE(item->text().startsWith(QLatin1Char('*'))) << item->text().toStdString();
    VuskCore->SetLanguage(2);
}

TEST_F(PictureBuilding, DropOnAScrolledPictureLandsUnderThePointer)
{
    OpenForm(QStringLiteral("BackgroundID=0,FormWidth=2000,FormHeight=2000"));
    frame->DesignMode = true;
    // Runs a complete palette drop. The drag object is built inside TRunningDrag, the target's
    // DragDrop finds it as the running drag, and the drag ends with the scope. The newest record
    // is the one just dropped.
    const auto dropKind = [this](int x, int y) {
        TRunningDrag drag([] {
            auto* palette = new TVisuControlDragObject(nullptr);
            palette->ControlType = TVisuBase::KindLabel;
            return palette;
        });
        frame->RootControl->DragDrop(nullptr, x, y);
        return Record(Objects().Count());
    };
    TObjectPerFormRecord* plain = dropKind(130, 70);
    ASSERT_NE(plain, nullptr);
    // The pointer is given relative to RootControl and a record's place relative to the
    // background, so the background's own offset comes off.
    EXPECT_EQ(plain->Properties.Values(QStringLiteral("Left")).toInt(), 130 - frame->Background->GetLeft());
    frame->Background->ScrollX = 300;
    frame->Background->ScrollY = 200;
    TObjectPerFormRecord* scrolled = dropKind(130, 70);
    // The scroll offset is added to the pointer: 130 + 300 = 430 and 70 + 200 = 270. Leaving it
    // out would put the control in a part of the picture scrolled out of sight.
    EXPECT_EQ(scrolled->Properties.Values(QStringLiteral("Left")), QStringLiteral("430"));
    EXPECT_EQ(scrolled->Properties.Values(QStringLiteral("Top")), QStringLiteral("270"));
    EXPECT_EQ(scrolled->ObjectNo, TVisuBase::KindLabel);
}
