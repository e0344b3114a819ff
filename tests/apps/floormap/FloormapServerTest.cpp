// The floor map of the demo's first chamber against the fake server: built from the chamber's
// groups and the stored settings, arranged in edit mode, set up in the table and saved.
#include "FloormapFixtures.h"

#include "apps/chambers/floormap/BrakvelResizer.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaSerie.h"
#include "controls/BrakvelButton.h"
#include "controls/GridVariants.h"
#include "foundation/ColorFunctions.h"
#include "gfx/ResourceImages.h"
#include "platform/sys/ErrorMessage.h"
#include "tests/model/FakeClipboard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <set>

namespace {

// The bare key holds the ids of the surfaces on the map as a comma list. Keys below it add a
// letter per surface and a field, so F1.10.C.N is the name of the third surface and has nothing to
// do with this list.
const QString Content = QStringLiteral("F1.10.C");

class FloormapServer : public FloormapFixture {
protected:
    // A stored map of the three compartments.
    void StoreMap() { Store(Content, QStringLiteral("\"1,2,3,\"")); }
    // Whole-pixel midpoint, passed unchanged to the window as the mouse position. A surface from
    // 40,10 to 800,122 gives 420,66.
    QPoint Centre(const TFloormapItem* s) const
    {
        return {(s->GetLeft() + s->GetRightEdge()) / 2, (s->GetTop() + s->GetBottomEdge()) / 2};
    }
    // The pointer is moved there before the press, as a real mouse would do. The shift state goes
    // with the press alone, which is how a test marks the second press of a double click.
    void Click(QPoint p, ui::TShiftState shift = {})
    {
        window->MouseMove({}, p.x(), p.y());
        window->MouseDown(ui::mbLeft, shift, p.x(), p.y());
        window->MouseUp(ui::mbLeft, {}, p.x(), p.y());
    }
    // The last argument asks for the text as shown, with its unit. With false the same area cell
    // gives the bare number to edit, "100" instead of "100 m²".
    QString Cell(int col, int row) const { return map->SurfaceCellText(col, row, true); }
};

// The table layout the other tests count on: rows 1 to 3 hold name, area and drippers, rows 4 to 6
// the water groups, rows 7 and 8 the light groups. Surfaces start at column 4, so three of them
// make seven columns.
TEST_F(FloormapServer, AChamberWithoutAStoredMapOpensInTheTable)
{
    map->LoadChamber();
    EXPECT_EQ(map->KeyPrefix, QStringLiteral("F1.10"));
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdTable);
    EXPECT_EQ(map->ShowMapButton, nullptr) << "no map to go back to";
    ASSERT_NE(map->SurfaceGrid, nullptr);
    EXPECT_EQ(map->SurfaceGrid->RowCount(), 9) << "four fixed rows, three water and two light groups";
    EXPECT_EQ(map->SurfaceGrid->ColCount(), 7);
    EXPECT_TRUE(map->OkButton->Visible) << "the operator may write";
    EXPECT_EQ(map->CountGridText(1, 1), QStringLiteral("Configuration"));
    EXPECT_EQ(map->CountGridText(2, 1), QStringLiteral("3"));
    EXPECT_TRUE(Cell(1, 4).startsWith(QStringLiteral("1-"))) << Cell(1, 4).toStdString();
    EXPECT_TRUE(Cell(1, 8).startsWith(QStringLiteral("2-"))) << "the second irrigation linked to the chamber";
    EXPECT_EQ(Cell(2, 6), QStringLiteral("200 m²"));
    EXPECT_EQ(Cell(3, 6), QStringLiteral("80"));
    EXPECT_EQ(Cell(4, 4), QStringLiteral("X")) << "each compartment its own water group";
    EXPECT_EQ(Cell(4, 5), QString());

    // The count adds free surfaces, never fewer than the water groups.
    map->CountGridSetText(2, 1, QStringLiteral("5"));
    // Free surfaces get negative ids counting down from -1, so they cannot be mistaken for the
    // chamber's own compartments 1 to 3.
    std::vector<std::int32_t> ids;
    for (const TFloormapItem* s : map->Surfaces)
        ids.push_back(s->Id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, -1, -2}));
    EXPECT_EQ(map->Surfaces[3]->Name, QStringLiteral(" "));
    EXPECT_EQ(map->SurfaceGrid->ColCount(), 9);
    // A count of 2 lies below the three water groups and is refused as a whole: the five surfaces
    // stay, rather than shrinking to three.
    map->CountGridSetText(2, 1, QStringLiteral("2"));
    EXPECT_EQ(map->SurfaceCount, 5);
    EXPECT_EQ(map->Surfaces.size(), 5u);

    // Any text marks a group, an empty one clears it; areas are whole square metres.
    map->SurfaceGridSetText(5, 7, QStringLiteral("x"));
    EXPECT_EQ(Cell(5, 7), QStringLiteral("X"));
    // A blank counts as empty here, so the mark goes.
    map->SurfaceGridSetText(5, 7, QStringLiteral(" "));
    EXPECT_EQ(Cell(5, 7), QString());
    EXPECT_EQ(map->SurfaceCellText(4, 2, false), QStringLiteral("100"));
    // A fraction is neither rounded nor cut off: the entry is dropped and the area stays at 100.
    map->SurfaceGridSetText(4, 2, QStringLiteral("12.5"));
    EXPECT_EQ(Cell(4, 2), QStringLiteral("100 m²"));
    map->SurfaceGridSetText(4, 2, QStringLiteral("120"));
    EXPECT_EQ(Cell(4, 2), QStringLiteral("120 m²"));
    // Column 20 would be the surface at index 16 while there are five. Nothing is checked
    // afterwards; the call itself must get through.
    map->SurfaceGridSetText(20, 7, QStringLiteral("x")); // beyond the surfaces: ignored
}

// The edits cover a new name, a new mark, a changed area and two cleared cells, so that one OK has
// to both write and remove settings.
TEST_F(FloormapServer, OkWritesTheConfigurationAndRemovesWhatWasCleared)
{
    // A stored name alone makes no map: without the list under F1.10.C the chamber still opens in
    // the table, as asserted below.
    Store(QStringLiteral("F1.10.C.N"), QStringLiteral("Oud"));
    map->LoadChamber();
    ASSERT_EQ(map->Mode, TScadaAppFloormap::mdTable);
    map->SurfaceGridSetText(4, 1, QStringLiteral("Noord"));
    map->SurfaceGridSetText(4, 7, QStringLiteral("x"));   // light group 1 serves the first
    map->SurfaceGridSetText(5, 2, QStringLiteral("120")); // the second's area
    map->SurfaceGridSetText(6, 6, QString());             // the third loses its water group
    map->SurfaceGridSetText(6, 1, QString());             // and its stored name

    // Forgets what loading sent, so that the lists below hold the traffic of OK alone.
    server.ClearReceived();
    map->OkClick();
    // The order counts: first the list, then the settings surface by surface. The third surface
    // has no group left and drops out of the list. The water marks of the first two were never
    // stored, yet they are written, while the first's untouched area of 100 is not. A value with
    // commas is quoted, and the record around it is quoted again with the inner quotes doubled.
    EXPECT_EQ(Sent(41), (std::vector<QByteArray>{"\"F1.10.C=\"\"1,2,\"\"\"", "F1.10.A.N=Noord",
                                                 "\"F1.10.A.W=\"\"1,\"\"\"", "\"F1.10.A.L=\"\"1,\"\"\"",
                                                 "F1.10.B.O=120", "\"F1.10.B.W=\"\"2,\"\"\""}));
    // The third's water group was only a default mark and never stored, so clearing it asks for no
    // removal.
    EXPECT_EQ(Sent(44), (std::vector<QByteArray>{"F1.10.C.N"})) << "only what was stored and cleared";
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    ASSERT_EQ(map->Surfaces.size(), 3u);
    EXPECT_TRUE(map->Surfaces[0]->Visible);
    EXPECT_EQ(map->Surfaces[0]->Name, QStringLiteral("Noord"));
    EXPECT_EQ(map->Surfaces[1]->Area, 120);
    EXPECT_FALSE(map->Surfaces[2]->Visible) << "neither groups nor a draw order: hidden";
    // Reads the setting back after the save: the old name must not return from the values loaded
    // earlier.
    EXPECT_EQ(map->ReadSetting(QStringLiteral("F1.10.C.N")), QString()) << "and it stays cleared";
    EXPECT_FALSE(map->Lines.empty());
}

// A failed save must leave the operator in the table with the typed texts, since going to the map
// would look like success.
TEST_F(FloormapServer, ARefusedWriteKeepsTheTableWithAMessage)
{
    map->LoadChamber();
    map->SurfaceGridSetText(4, 1, QStringLiteral("Noord"));
    QStringList errors;
    // The handler collects the messages by reference to a local list. It is put back right after
    // OK, before any assertion that could leave the test early and let the handler outlive the
    // list.
    sys::ErrorMessageHandler previous = sys::SetErrorMessageHandler([&](const QString& text) { errors << text; });
    plant.Tables().Refuse(5);
    map->OkClick();
    sys::SetErrorMessageHandler(previous);
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdTable);
    EXPECT_TRUE(map->SurfaceGrid->Visible);
    // The table layer names the server's refusal; the map says what became of the table.
    ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errors[1].contains(QStringLiteral("did not save"))) << errors[1].toStdString();
    EXPECT_EQ(map->Surfaces[0]->Name, QStringLiteral("Noord")) << "the edits stay for another try";
}

// Level 9 may look at the table but not write, level 20 may do both. Showing the map is the way
// out of the table that saves nothing, whatever the level.
TEST_F(FloormapServer, OnlyAUserWhoMayWriteSavesAndShowFloormapWritesNothing)
{
    StoreMap();
    SetLevel(9);
    map->LoadChamber();
    map->TableItemClick();
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdTable);
    EXPECT_FALSE(map->OkButton->Visible);
    ASSERT_NE(map->ShowMapButton, nullptr);
    EXPECT_EQ(map->ShowMapButton->Caption, QStringLiteral("Show floormap"));
    // The menu items are brought up to date when the menu opens, so the popup handler runs before
    // visibility is read.
    map->PopupMenuPopup();
    EXPECT_FALSE(map->TableMenuItem->isVisible()) << "the table is open already";
    server.ClearReceived();
    // The hidden button is bypassed by calling its handler directly: the handler itself must
    // refuse, sending neither writes nor removals and staying in the table.
    map->OkClick();
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
    EXPECT_TRUE(server.ReceivedWith('t', 44).empty());
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdTable);

    SetLevel(20);
    // The level changed while the table was open, so the rights are applied again to bring the OK
    // button back.
    map->ApplyRights();
    EXPECT_TRUE(map->OkButton->Visible);
    map->SurfaceGridSetText(4, 1, QStringLiteral("Noord"));
    map->ShowMapClick();
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
    EXPECT_EQ(map->Surfaces[0]->Name, QStringLiteral("Noord")) << "kept in memory until the next build";
}

// Loading is repeated for the chamber already shown, so it must not throw away edit mode or what
// is in memory. The chamber number decides whether the map is built anew.
TEST_F(FloormapServer, ShowingTheSameChamberAgainKeepsTheMapAndAnotherRebuildsIt)
{
    StoreMap();
    map->LoadChamber();
    ASSERT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    // A mark that is stored nowhere: it survives only if the second load leaves the surfaces
    // alone, and a rebuild replaces it with the empty stored name.
    map->Surfaces[0]->Name = QStringLiteral("in memory");
    map->EditButtonClick();
    map->LoadChamber();
    EXPECT_EQ(map->Surfaces[0]->Name, QStringLiteral("in memory"));
    EXPECT_TRUE(map->EditMode);
    chamber->ChamberNumber = 7;
    map->LoadChamber();
    EXPECT_EQ(map->Surfaces[0]->Name, QString()) << "a changed chamber number rebuilds";
    EXPECT_EQ(map->ChamberNumber, 7);
}

// One click selects a surface and puts the resize frame on it; a drag then moves the surface and
// saves its position without a visit to the table.
TEST_F(FloormapServer, EditModeSelectsASurfaceAndADragStoresItsPosition)
{
    StoreMap();
    map->LoadChamber();
    TFloormapItem* first = map->Surfaces[0];
    // The place given by the automatic layout, as no position is stored. The drag further down
    // starts from these numbers.
    EXPECT_EQ((rtl::TRect{first->GetLeft(), first->GetTop(), first->GetRightEdge(), first->GetBottomEdge()}),
              (rtl::TRect{40, 10, 800, 122}));
    map->EditButtonClick();
    EXPECT_EQ(map->EditButton->Image, GetResourceImage(QStringLiteral("LOCKED_GLYPHS_16x16"), 14, 14));
    Click(Centre(first));
    EXPECT_EQ(map->Resizer->Target, first);
    EXPECT_TRUE(map->Resizer->Visible);
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdMap) << "no graph in edit mode";
    const QImage edit = Grab();
    SavePicture(edit, "floormap-edit");
    // Two pixels inside the surface's corner at 40,10, where the frame draws its handle.
    EXPECT_EQ(edit.pixelColor(42, 12), QColor(Qt::black)) << "a handle at the top left";

    server.ClearReceived();
    const QPoint from = Centre(first);
    // The drag goes 10 right and 5 down, and all four edges move along: 40,10,800,122 becomes
    // 50,15,810,127. The position is kept as left, top, right, bottom with a closing comma, and
    // the whole drag gives a single write.
    window->MouseMove({}, from.x(), from.y());
    window->MouseDown(ui::mbLeft, {}, from.x(), from.y());
    window->MouseMove({}, from.x() + 10, from.y() + 5);
    window->MouseUp(ui::mbLeft, {}, from.x() + 10, from.y() + 5);
    EXPECT_EQ(Sent(41), (std::vector<QByteArray>{"\"F1.10.A.P=50,15,810,127,\""}));
    EXPECT_EQ(map->ReadSetting(QStringLiteral("F1.10.A.P")), QStringLiteral("50,15,810,127,"));

    // Switching edit mode off hides the frame; a click then opens the graph.
    map->EditButtonClick();
    EXPECT_FALSE(map->Resizer->Visible);
    EXPECT_EQ(map->EditButton->Image, GetResourceImage(QStringLiteral("APPFLOORMAP_EDIT"), 14, 14));
}

// The table deletes nothing: Ctrl+Delete, as the X keyboard sends it, takes no row from either
// grid, so OK saves the table whole and the map's edit button selects as before. Edit mode
// outlives the table, so after OK the button shows the lock and its first click ends edit mode.
TEST_F(FloormapServer, CtrlDeleteInTheTableDropsNoRowAndTheEditButtonStillSelectsASurface)
{
    StoreMap();
    map->LoadChamber();
    map->EditButtonClick();
    map->TableItemClick();
    ASSERT_EQ(map->Mode, TScadaAppFloormap::mdTable);
    // The cell is made current and its grid focused first, because the key is sent to the window,
    // which has to pass it on to the focused grid.
    const auto ctrlDelete = [&](bkv::controls::grids::TBrakvelCustomGrid* grid, int col, int row) {
        grid->FocusCell(col, row, true, true);
        grid->SetFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(window.get(), &press);
    };
    // Row 8 is the last light group and row 1 the only row below the count grid's header. Three
    // rounds on each give a grid that drops a row per press ample chance to show it.
    for (int i = 0; i < 3; ++i) {
        ctrlDelete(map->SurfaceGrid, 4, 8);
        ctrlDelete(map->CountGrid, 2, 1);
    }
    EXPECT_EQ(map->SurfaceGrid->RowCount(), 9);
    EXPECT_EQ(map->CountGrid->RowCount(), 2);
    EXPECT_TRUE(Cell(1, 8).startsWith(QStringLiteral("2-"))) << "the last light group is still listed";

    server.ClearReceived();
    map->OkClick();
    ASSERT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    ASSERT_FALSE(Sent(41).empty());
    // The list is the first record OK writes, so a lost surface would show here.
    EXPECT_EQ(Sent(41).front(), QByteArray("\"F1.10.C=\"\"1,2,3,\"\"\""));
    EXPECT_TRUE(map->EditButton->Visible);
    EXPECT_EQ(map->EditButton->Image, GetResourceImage(QStringLiteral("LOCKED_GLYPHS_16x16"), 14, 14));
    const rtl::TRect at = map->EditButton->GetAbsoluteRect();
    const QPoint button((at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2);
    // The button is clicked as the mouse does, through the window.
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton changed, Qt::MouseButtons held) {
        // The held buttons are those after the event, as Qt reports them: the left button is in
        // the press but no longer in the release.
        QMouseEvent event(type, QPointF(button), window->mapToGlobal(QPointF(button)), changed, held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    };
    // Edit mode was switched on before the table opened and is still on, so the first click turns
    // it off and the second turns it on again.
    for (bool on : {false, true}) {
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(map->EditMode, on);
    }
    TFloormapItem* first = map->Surfaces[0];
    Click(Centre(first));
    EXPECT_EQ(map->Resizer->Target, first);
    EXPECT_TRUE(map->Resizer->Visible);
}

// Outside edit mode a click on a surface replaces the map by a graph of the groups serving it, and
// the edit button becomes the way back.
TEST_F(FloormapServer, ASurfaceGraphShowsTheSeriesOfItsLightAndWaterGroups)
{
    StoreMap();
    Store(QStringLiteral("F1.10.A.L"), QStringLiteral("\"1,2,\""));
    Store(QStringLiteral("F1.10.A.W"), QStringLiteral("\"1,\""));
    map->LoadChamber();
    const QPoint at = Centre(map->Surfaces[0]);
    // The second press of the double click that opened the page lands on the surface.
    window->MouseMove({}, at.x(), at.y());
    // A press marked as a double click is ignored. Otherwise opening the page by double click
    // would go straight on to the graph of whatever surface lay under the pointer.
    window->MouseDown(ui::mbLeft, ui::TShiftState{ui::ssDouble}, at.x(), at.y());
    window->MouseUp(ui::mbLeft, {}, at.x(), at.y());
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    EXPECT_EQ(map->Graph, nullptr);

    Click(at);
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdGraph);
    ASSERT_NE(map->Graph, nullptr);
    // The one water group accounts for one series, as the next test shows, which leaves six for
    // the two light groups.
    ASSERT_EQ(map->Graph->Series.size(), 7u);
    // A set of axis pointers counts each shared axis once: the seven series lie on four axes.
    // Colours follow the position in the list instead, so series sharing an axis still differ.
    std::set<const TScadaAxis*> axes;
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(map->Graph->Series[i]->Color, SeriesColorShort(static_cast<std::int32_t>(i))) << i;
        axes.insert(map->Graph->Series[i]->Axis);
    }
    EXPECT_EQ(axes.size(), 4u);
    EXPECT_EQ(map->Graph->Series[6]->GroupDefID, 615);
    EXPECT_EQ(map->Graph->Series[1]->ParID, 135);
    EXPECT_FALSE(map->Surfaces[0]->Visible);
    EXPECT_EQ(map->EditButton->Image, GetResourceImage(QStringLiteral("APPFLOORMAP_BACK"), 14, 14));

    map->EditButtonClick();
    EXPECT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    // The graph is hidden on the way back, not deleted, so the pointer can still be read.
    EXPECT_FALSE(map->Graph->Visible);
    EXPECT_TRUE(map->Surfaces[0]->Visible);
    EXPECT_FALSE(map->EditMode) << "the back button is no edit switch";
}

// A group serves a surface once: a list stored with a number twice gives one line of the graph,
// and a marked cell left as it showed marks nothing again, so OK stores the number once.
TEST_F(FloormapServer, AGroupStoredTwiceOrMarkedAgainServesItsSurfaceOnce)
{
    StoreMap();
    Store(QStringLiteral("F1.10.A.W"), QStringLiteral("\"1,1,\""));
    map->LoadChamber();
    // The double is dropped on loading already, before the graph or the table uses the list.
    EXPECT_EQ(map->Surfaces[0]->WaterGroups, std::vector<std::int32_t>{1});
    Click(Centre(map->Surfaces[0]));
    ASSERT_NE(map->Graph, nullptr);
    EXPECT_EQ(map->Graph->Series.size(), 1u) << "one line of Kring 1's irrigation";

    map->ShowTable(true);
    ASSERT_EQ(Cell(4, 4), QStringLiteral("X"));
    // Types the mark over itself, as leaving an untouched cell does. It must neither add the group
    // a second time nor clear it.
    map->SurfaceGridSetText(4, 4, QStringLiteral("X"));
    server.ClearReceived();
    map->OkClick();
    const std::vector<QByteArray> written = Sent(41);
    // OK writes other records too; the one that matters is the list "1,1," now stored as "1,".
    EXPECT_NE(std::find(written.begin(), written.end(), QByteArray("\"F1.10.A.W=\"\"1,\"\"\"")), written.end());
    EXPECT_EQ(map->Surfaces[0]->WaterGroups, std::vector<std::int32_t>{1});
}

// Two layout rules at once: a stored position too wide for the map is shrunk to fit, and surfaces
// without a position are laid out by draw order, one per order.
TEST_F(FloormapServer, StoredPositionsWiderThanTheMapAreScaledAndEqualDrawOrdersLayOutOnce)
{
    // The width is set before loading, so that the surfaces are placed for it.
    root.SetBounds(rtl::TRect{0, 0, 830, 600});
    StoreMap();
    Store(QStringLiteral("F1.10.A.P"), QStringLiteral("0,0,1600,400,"));
    Store(QStringLiteral("F1.10.B.D"), QStringLiteral("5"));
    Store(QStringLiteral("F1.10.C.D"), QStringLiteral("5"));
    map->LoadChamber();
    const TFloormapItem* a = map->Surfaces[0];
    EXPECT_TRUE(a->Positioned);
    // Both directions shrink by the same factor: 1600 to 800 is a half, so the height of 400
    // becomes 200 and the surface keeps its shape.
    EXPECT_EQ((rtl::TRect{a->GetLeft(), a->GetTop(), a->GetRightEdge(), a->GetBottomEdge()}),
              (rtl::TRect{0, 0, 800, 200}));
    EXPECT_EQ(map->Surfaces[1]->GetLeft(), 40);
    EXPECT_NE(map->Surfaces[2]->GetLeft(), 40) << "the second of the same draw order is not laid out";
}

// A text the database lacks shows as a marked word, nothing or its id.
bool Untranslated(const QString& text)
{
    // The number itself is not used, only whether the whole text reads as one: "Name" passes,
    // while "1204" would be an id shown in place of its text.
    bool isNumber = false;
    text.trimmed().toInt(&isNumber);
    return text.trimmed().isEmpty() || text.startsWith(QLatin1Char('*')) || isNumber;
}

// Captions come from several places, such as grid cells, column headers, buttons and the menu, and
// each has to follow a change of language while the map is open.
TEST_F(FloormapServer, PicturesAndEveryCaptionInBothLanguages)
{
    StoreMap();
    Store(QStringLiteral("F1.10.A.W"), QStringLiteral("\"1,2,\""));
    Store(QStringLiteral("F1.10.B.W"), QStringLiteral("\"2,\""));
    Store(QStringLiteral("F1.10.A.L"), QStringLiteral("\"1,\""));
    Store(QStringLiteral("F1.10.C.L"), QStringLiteral("\"1,\""));
    map->LoadChamber();
    const QImage picture = Grab();
    SavePicture(picture, "floormap-map");
    // Sampled 20 pixels along the line, away from its end.
    EXPECT_EQ(picture.pixelColor(map->Lines[0].X1 + 20, map->Lines[0].Y1), QColor(0, 0, 255)) << "a water line";
    EXPECT_TRUE(map->Surfaces[2]->Caption.endsWith(QStringLiteral(", Surface: 200 m², Amount of drippers: 80")))
        << map->Surfaces[2]->Caption.toStdString();

    // English comes first and Dutch last. The checks after the loop expect the Dutch texts, so the
    // order matters.
    for (const auto& [language, configuration, back, name] :
         {std::tuple{2, "Configuration", "Show floormap", "Name"},
          std::tuple{1, "Configuratie", "Plattegrond tonen", "Naam"}}) {
        ASSERT_TRUE(core->SetLanguage(language));
        // The map keeps its texts, so after the change of language they are fetched again before
        // the table is opened.
        map->ApplyTexts();
        map->TableItemClick();
        EXPECT_EQ(map->CountGridText(1, 1), QString::fromUtf8(configuration));
        EXPECT_EQ(map->ShowMapButton->Caption, QString::fromUtf8(back));
        EXPECT_EQ(map->CountGridText(1, 0), QString::fromUtf8(name));
        QStringList captions{map->CountGridText(1, 0), map->CountGridText(2, 0), map->SurfaceCellText(1, 1, true),
                             map->SurfaceCellText(2, 1, true), map->SurfaceCellText(3, 1, true),
                             map->SurfaceCellText(1, 2, true), map->SurfaceCellText(1, 3, true),
                             map->OkButton->Caption, map->ShowMapButton->Caption};
        for (int i = 1; i <= 2; ++i)
            captions << map->CountGrid->Columns().GetItem(i)->Caption();
        for (const QAction* action : map->Menu->actions())
            captions << action->text();
        for (const QString& caption : captions)
            EXPECT_FALSE(Untranslated(caption)) << "language " << language << ": \"" << caption.toStdString() << '"';
        SavePicture(Grab(), language == 1 ? "floormap-table-nl" : "floormap-table-en");
        // Back to the map, so that the next language opens the table afresh.
        map->ShowMapClick();
    }
    EXPECT_EQ(map->SurfaceText, QStringLiteral("Oppervlak"));
    EXPECT_EQ(map->DrippersText, QStringLiteral("Aantal druppelaars"));
    EXPECT_EQ(map->Menu->actions()[0]->text(), QStringLiteral("Kopieer als plaatje naar klembord"));
}

// The copied picture is compared pixel by pixel with the map on screen. PNG loses nothing, so
// exact colours can be expected.
TEST_F(FloormapServer, CopyAsImagePutsTheHeaderBandAboveTheMap)
{
    StoreMap();
    Store(QStringLiteral("F1.10.A.W"), QStringLiteral("\"1,\""));
    Store(QStringLiteral("F1.10.B.W"), QStringLiteral("\"1,\""));
    map->LoadChamber();
    const QImage shown = Grab();
    ASSERT_FALSE(map->Lines.empty());
    const TFloormapLine line = map->Lines[0];
    ASSERT_EQ(shown.pixelColor(line.X1 + 20, line.Y1), QColor(0, 0, 255));

    FakeClipboard clipboard;
    map->Clipboard = &clipboard;
    // The first menu item is the copy command. It runs after the fake clipboard is in place, so
    // the system's own is left alone.
    map->Menu->actions()[0]->trigger();
    ASSERT_EQ(clipboard.blocks.size(), 1u);
    QImage copied;
    ASSERT_TRUE(copied.loadFromData(clipboard.Data(QStringLiteral("image/png")), "PNG"));
    SavePicture(copied, "floormap-copied");
    // The picture keeps the size of the control although the map in it starts 21 pixels lower.
    EXPECT_EQ(copied.size(), QSize(map->GetWidth(), map->GetHeight()));
    EXPECT_EQ(copied.pixelColor(1, 18), QColor(0x92, 0xC0, 0x1F)) << "the header band";
    EXPECT_EQ(copied.pixelColor(1, 20), QColor(0xC0, 0xC0, 0xC0)) << "the line below it";
    // Band and line take rows 0 to 20, so a point at height Y on screen is found at Y + 21 in the
    // copy.
    EXPECT_EQ(copied.pixelColor(line.X1 + 20, line.Y1 + 21), QColor(0, 0, 255)) << "the map, 21 pixels down";
}

} // namespace
