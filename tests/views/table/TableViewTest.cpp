// The parameter table opened on the demo installation's table form: layout, texts, live values,
// painting and the colour settings.
#include "TableFixtures.h"
#include "tests/support/PaintCounter.h"

#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "app/core/XmlSettings.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "views/table/GridRowInfo.h"
#include "views/table/TableSubGrid.h"

#include <QDir>
#include <QMenu>

namespace {

constexpr unsigned WM_CONTENT_RECT = sys::WM_APP + 520;
constexpr unsigned WM_VIEW_HAS_CONTENT = sys::WM_APP + 532;
constexpr unsigned WM_VALUES_UPDATED = sys::WM_APP + 517;
constexpr unsigned WM_CONNECTION_CLOSED = sys::WM_APP + 518;

using TableView = TableFixture;

TEST_F(TableView, OpensTheFormIntoGroupColumnsAndParameterRows)
{
    OpenTableForm();
    // Three fixed columns, then one per group of the form in its order.
    ASSERT_EQ(Grid()->ColCount(), 6);
    EXPECT_EQ(Grid()->GetColumn(1)->Caption(), QStringLiteral("ParID"));
    EXPECT_EQ(Grid()->GetColumn(2)->Caption(), QStringLiteral("Description"));
    EXPECT_EQ(Grid()->GetColumn(3)->Caption(), QStringLiteral("Kas 1 A"));
    EXPECT_EQ(Grid()->GetColumn(4)->Caption(), QStringLiteral("Kas 1 B"));
    EXPECT_EQ(Grid()->GetColumn(5)->Caption(), QStringLiteral("Kas 2 A"));
    EXPECT_EQ(Grid()->RowCount(), 1 + 9);
    // The rows in the form's order, each a parameter row of the form.
    const std::vector<std::uint32_t> order{9, 1, 14, 6, 12, 31, 33, 3, 2};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(table->RowList().GetRow(i)->Kind, rkPPF);
        EXPECT_EQ(CellText(1, i + 1), QString::number(order[static_cast<std::size_t>(i)])) << i;
    }
    // The host was told once that the table has content, and asked for its size.
    EXPECT_EQ(panel.Count(WM_VIEW_HAS_CONTENT), 1);
    EXPECT_GE(panel.Count(WM_CONTENT_RECT), 1);
    EXPECT_FALSE(table->FirstFillPending());
    EXPECT_EQ(table->PrintTitle(), QStringLiteral("Klimaat kas 1"));
    // The exact size: the columns and rows with their grid lines, two pixels of border.
    const rtl::TRect wanted = panel.rects.back();
    int width = 0;
    for (int c = 0; c < Grid()->ColCount(); ++c)
        width += Grid()->GetColWidth(c) + 1;
    EXPECT_EQ(wanted.Right - wanted.Left, width);
    // Each terminal's group list is watched once.
    EXPECT_EQ(table->WatchedGroupLists().size(), 2u);

    // The same record again keeps the lists and the layout.
    TTable2ViewInfoItem* info = table->ViewInfo();
    TViewOpenRecord record;
    record.Session = session.get();
    record.Caption = QStringLiteral("Again");
    record.FormRecord = info->Form();
    SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    EXPECT_EQ(table->ViewInfo(), info);
    EXPECT_EQ(table->PrintTitle(), QStringLiteral("Again"));
    EXPECT_EQ(table->RowList().Count(), 9);
}

TEST_F(TableView, AFormWithoutGroupsFitsItsFixedColumnsAndWaitsForGroups)
{
    TViewOpenRecord record;
    record.Session = session.get();
    record.FormRecord =
        static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(fake::DemoInstallation::GraphFormID));
    ASSERT_NE(record.FormRecord, nullptr);
    SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    ASSERT_TRUE(PumpUntil([&] { return panel.Count(WM_VIEW_HAS_CONTENT) == 1; }, 3000));
    // The column count is left as it was; the panel is fitted to the fixed columns alone.
    EXPECT_EQ(Grid()->ColCount(), 5);
    EXPECT_EQ(panel.rects.back().Right - panel.rects.back().Left, (13 + 1) + (40 + 1) + (244 + 1));
    EXPECT_TRUE(table->InitialFill());
    EXPECT_EQ(table->RowList().Count(), 0);
    EXPECT_EQ(Grid()->RowCount(), 2);
    // The host's size question changes nothing while there is nothing to show.
    SendFormMessage(table, sys::WM_APP + 520, 0, 0);
    EXPECT_TRUE(table->InitialFill());
}

TEST_F(TableView, CellsShowValuesWithUnitsAndParIDsOrPNs)
{
    OpenTableForm();
    // Row 3 is ParID 14 in group 1 of terminal 1: the cell shows that group's value with its
    // unit, as the group formats it.
    TImplScadaGroupItem* kas = Group(1, 1);
    ASSERT_NE(kas, nullptr);
    const TDefParameter* def = kas->GetDefParameter(14);
    QString expected;
    kas->FormatParValue(def, expected);
    EXPECT_TRUE(expected.endsWith(QStringLiteral("°C"))) << expected.toStdString();
    EXPECT_EQ(CellText(3, 3), expected);
    // A value the installation sends as not a number shows the formatter's text for it.
    EXPECT_FALSE(CellText(3, 1).isEmpty());
    // The fixed description column gets no text of its own: the painter draws it.
    EXPECT_TRUE(CellText(2, 1).isEmpty());

    // PN instead of ParID: the column caption follows.
    table->SetShowParID(false);
    EXPECT_EQ(Grid()->GetColumn(1)->Caption(), QStringLiteral("PN"));
    EXPECT_EQ(CellText(1, 3), QString::number(def->PN));
    table->SetShowParID(true);
    EXPECT_EQ(Grid()->GetColumn(1)->Caption(), QStringLiteral("ParID"));
}

TEST_F(TableView, ValuesOfItsSessionRepaintAndAnnounceOnlyWhileActive)
{
    OpenTableForm();
    const QString before = CellText(3, 2);
    const fake::DemoPlant::Group* kas = plant.Plant().FindGroup(1, 1);
    ASSERT_NE(kas, nullptr);
    plant.Plant().Write(*kas, 1, 4321);
    TImplScadaGroupItem* group = Group(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return CellText(3, 2) != before; }, 3000)) << before.toStdString();
    QString now;
    group->FormatParValue(group->GetDefParameter(1), now);
    EXPECT_EQ(CellText(3, 2), now);

    // Announcements go to the main window only while the host reports the view active.
    auto count = [&](unsigned message) {
        int n = 0;
        for (const auto& m : mainWindow->received)
            n += m.Message == message ? 1 : 0;
        return n;
    };
    const int quiet = count(WM_VALUES_UPDATED);
    NotifyEvent(7, 2, 1, 1);
    EXPECT_EQ(count(WM_VALUES_UPDATED), quiet);
    SendFormMessage(table, sys::WM_APP + 516, 1, 0);
    NotifyEvent(7, 2, 1, 1);
    EXPECT_EQ(count(WM_VALUES_UPDATED), quiet + 1);
    // Another session's events are ignored, whatever they say.
    NotifyEvent(8, 2, 1, 1);
    NotifyEvent(8, 2, 3, 0);
    EXPECT_EQ(count(WM_VALUES_UPDATED), quiet + 1);
    EXPECT_EQ(count(WM_CONNECTION_CLOSED), 0);
    EXPECT_TRUE(table->ViewInfo()->SessionUsable);
    // A closed connection of its own session clears the usable flag and is announced.
    NotifyEvent(7, 2, 3, 0);
    EXPECT_FALSE(table->ViewInfo()->SessionUsable);
    EXPECT_EQ(count(WM_CONNECTION_CLOSED), 1);
    SendFormMessage(table, sys::WM_APP + 516, 0, 0);
    NotifyEvent(7, 2, 3, 0);
    EXPECT_EQ(count(WM_CONNECTION_CLOSED), 1);
}

TEST_F(TableView, ALostLinkGreysTheValuesUntilTheSessionIsReadyAgain)
{
    OpenTableForm();
    plant.PushIntervalMs = 3600 * 1000;
    // Dark text and the grey of values that are not current, over the whole table.
    struct Inks {
        int dark = 0;
        int grey = 0;
    };
    const auto inks = [&](const char* name) {
        const QImage picture = Picture(name);
        Inks found;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                const bool neutral = std::abs(qRed(pixel) - qBlue(pixel)) < 8 && std::abs(qGreen(pixel) - qBlue(pixel)) < 8;
                found.dark += neutral && qGray(pixel) < 90 ? 1 : 0;
                found.grey += neutral && qGray(pixel) > 110 && qGray(pixel) < 150 ? 1 : 0;
            }
        return found;
    };
    const auto server = static_cast<std::uint32_t>(session->ServerID());
    const Inks live = inks("table_values_live");
    NotifyEvent(server, 2, 3, 0);
    const Inks lost = inks("table_values_lost");
    // The captions stay dark; the values of the group columns turn grey.
    EXPECT_LT(lost.dark, live.dark - 100);
    EXPECT_GT(lost.grey, live.grey + 100);
    NotifyEvent(server, 2, 2, 0);
    const Inks back = inks("table_values_back");
    EXPECT_EQ(back.dark, live.dark);
}

// The ParID column follows the user's stored choice each time the settings are applied again
// (here by a rights change), its header always naming what its cells show.
TEST_F(TableView, TheParIDColumnsHeaderNamesWhatItsCellsShowWhateverTheUserStored)
{
    const QString user = session->UserName;
    ASSERT_FALSE(user.isEmpty());
    rtl::Variant none;
    ASSERT_FALSE(ReadUserSetting(user, QStringLiteral("ShowParID"), none)) << "a fresh user without settings";
    OpenTableForm();
    // Row 3 is ParID 14 of group 1 of terminal 1.
    const TDefParameter* def = Group(1, 1) ? Group(1, 1)->GetDefParameter(14) : nullptr;
    ASSERT_NE(def, nullptr);
    struct TCase {
        const char* name;
        const char* other; // a setting written first: the user's key then exists
        int stored;        // the stored ShowParID; -1 none
        bool parID;
    };
    const TCase cases[] = {
        {"no key", nullptr, -1, true},
        {"a key without the value", "Other", -1, false},
        {"stored ParID", nullptr, 1, true},
        {"stored PN", nullptr, 0, false},
        {"stored ParID again", nullptr, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other)
            WriteUserSetting(user, QLatin1String(c.other), rtl::Variant(1));
        if (c.stored >= 0)
            WriteUserSetting(user, QStringLiteral("ShowParID"), rtl::Variant(c.stored == 1));
        NotifyEvent(0, 1, 2, 0);
        EXPECT_EQ(table->ShowParID(), c.parID);
        EXPECT_EQ(Grid()->GetColumn(1)->Caption(), c.parID ? QStringLiteral("ParID") : QStringLiteral("PN"));
        EXPECT_EQ(CellText(1, 3), QString::number(c.parID ? def->ParID : def->PN));
    }
}

TEST_F(TableView, DisplayOptionsSwitchEveryOpenTable)
{
    OpenTableForm();
    TFrameViewTable2 second(&panel);
    NotifyEvent(0, 1, 14, 0);
    EXPECT_FALSE(table->ShowParID());
    EXPECT_FALSE(second.ShowParID());
    EXPECT_EQ(Grid()->GetColumn(1)->Caption(), QStringLiteral("PN"));
    NotifyEvent(0, 1, 14, 1);
    EXPECT_TRUE(table->ShowParID());
    EXPECT_TRUE(second.ShowParID());
}

// A reload hands the program new records and keeps the old ones alive: an open table told that
// the definitions changed shows the text of the record the lists hold now, not of the old one.
TEST_F(TableView, AnOpenTableFollowsTheDefinitionsTheListsHoldAfterAChange)
{
    OpenTableForm();
    TParPerFormRecordEx* row = table->ViewInfo()->ParsList->GetFilteredItem(0);
    ASSERT_NE(row, nullptr);
    const TDefParameter* before = row->Definition;
    ASSERT_NE(before, nullptr);
    SysDB->LoadLists();
    std::int32_t count = 0;
    auto* current = const_cast<TDefParameter*>(SysDB->FindDefParameter(row->ScadaGroupID, row->ParID, count));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current, before) << "the reload made new records";
    current->Caption = QStringLiteral("Nieuwe omschrijving");
    current->CaptionCurrent = true;
    NotifyEvent(0, 1, 20, 0);
    EXPECT_EQ(table->PrintRowCaption(table->RowList().GetRow(0)), QStringLiteral("Nieuwe omschrijving"));
    EXPECT_EQ(table->ViewInfo()->ParsList->GetFilteredItem(0)->Definition, current);
}

// A changed text reaches a shown table at once: the rows it rebinds are drawn again, though
// their number stays the same.
TEST_F(TableView, AShownTableDrawsATextChangedInTheDefinitionsAtOnce)
{
    OpenTableForm();
    plant.PushIntervalMs = 3600 * 1000;
    Picture("table_before_text_change");
    TParPerFormRecordEx* row = table->ViewInfo()->ParsList->GetFilteredItem(0);
    ASSERT_NE(row, nullptr);
    SysDB->LoadLists();
    std::int32_t count = 0;
    auto* current = const_cast<TDefParameter*>(SysDB->FindDefParameter(row->ScadaGroupID, row->ParID, count));
    ASSERT_NE(current, nullptr);
    current->Caption = QStringLiteral("Nieuwe omschrijving");
    current->CaptionCurrent = true;
    const int rows = Grid()->RowCount();
    PumpFor(50);
    PaintCounter paints;
    table->UIHost()->installEventFilter(&paints);
    NotifyEvent(0, 1, 20, 0);
    EXPECT_EQ(Grid()->RowCount(), rows);
    EXPECT_TRUE(PumpUntil([&] { return paints.count > 0; }, 3000)) << "the table was not drawn again";
    table->UIHost()->removeEventFilter(&paints);
}

// A settings group of a newer version includes the general group's parameters; its table's rows
// name the general group. Editing an included parameter's text for the settings group makes a
// record of the settings group's own (the general group's stays as it was): the open table shows
// the text its groups now hold, as their value editor does.
TEST_F(TableView, AnOpenTableFollowsAnEditOfAParameterShownFromAnIncludedGroup)
{
    constexpr std::uint32_t General = fake::DemoPlant::GeneralGroup;
    constexpr std::uint32_t Settings = fake::DemoPlant::SettingsGroup;
    OpenTableForm();
    // The form's columns stand for settings groups: two of the version that includes the general
    // group (the demo's terminals have none), the third of the older one, without those parameters.
    const std::unique_ptr<IParameterList> including = SysDB->CreateListParameters();
    including->SetFilter(Settings, 0x00710000);
    including->Refresh();
    const std::unique_ptr<IParameterList> older = SysDB->CreateListParameters();
    older->SetFilter(Settings, 0x00640000);
    older->Refresh();
    // The groups get their own definitions back however the test ends.
    struct Kept {
        TImplScadaGroupItem* group;
        std::uint32_t definition;
        IParameterList* parameters;
    };
    struct Restore {
        std::vector<Kept> kept;
        ~Restore()
        {
            for (const Kept& k : kept) {
                k.group->GroupDefID = k.definition;
                k.group->DefParameters = k.parameters;
            }
        }
    } restore;
    for (const auto& [terminal, id] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
        TImplScadaGroupItem* group = Group(terminal, id);
        ASSERT_NE(group, nullptr);
        restore.kept.push_back({group, group->GroupDefID, group->DefParameters});
        group->GroupDefID = Settings;
        group->DefParameters = terminal == 2 ? older.get() : including.get();
    }
    NotifyEvent(0, 1, 20, 0);
    const auto rowOf = [&](std::uint32_t parID) -> const TGridRowInfo* {
        for (int r = 0; r < table->RowList().Count(); ++r)
            if (const TGridRowInfo* row = table->RowList().GetRow(r); row->Record && row->Record->ParID == parID)
                return row;
        return nullptr;
    };
    ASSERT_NE(rowOf(9), nullptr);
    auto* shared = const_cast<TDefParameter*>(including->FindByParID(9));
    ASSERT_EQ(shared->FK, static_cast<std::int32_t>(General)) << "included, not the settings group's own";
    EXPECT_EQ(table->PrintRowCaption(rowOf(9)).toStdString(), shared->GetCaption().toStdString());

    // What the definitions editor stores for the settings group, as the lists hold it after (the
    // program's database is read-only here).
    auto* own = new TDefParameter;
    own->Assign(*shared);
    own->ID = 900001;
    own->FK = static_cast<std::int32_t>(Settings);
    own->SetGroup(static_cast<TDefGroup*>(SysDB->Groups->FindByID(static_cast<std::int32_t>(Settings))));
    own->Caption = QStringLiteral("Nieuwe omschrijving");
    own->CaptionCurrent = true;
    SysDB->Parameters->InsertSorted(own);
    including->Refresh();
    ASSERT_EQ(including->FindByParID(9), own);
    NotifyEvent(0, 1, 20, 0);

    const TGridRowInfo* row = rowOf(9);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(table->PrintRowCaption(row).toStdString(), "Nieuwe omschrijving");
    EXPECT_EQ(row->Record->ScadaGroupID, General) << "the stored row names the general group still";
    EXPECT_NE(shared->GetCaption(), QStringLiteral("Nieuwe omschrijving"));
}

TEST_F(TableView, PaintsCaptionsUnitsAndValues)
{
    OpenTableForm();
    const QImage picture = Picture("table-view");
    // The header row carries the grid's green; the value cells hold dark text.
    auto ink = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
        return n;
    };
    const rtl::TRect description = Grid()->CellRect(2, 1);
    const rtl::TRect value = Grid()->CellRect(3, 3);
    EXPECT_GT(ink(QRect(description.Left + 2, description.Top + 2, 120, description.Bottom - description.Top - 4)), 10);
    EXPECT_GT(ink(QRect(value.Left + 2, value.Top + 2, value.Right - value.Left - 4, value.Bottom - value.Top - 4)), 10);
}

// A settings file with the "TableView" section given.
class ColorSettings : public TableFixture {
protected:
    void Write(const QByteArray& section)
    {
        QDir().mkpath(folder.filePath("xml"));
        QFile file(folder.filePath("xml/ZurArovoViewer.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<ZurArovoViewer><TableView>" + section + "</TableView></ZurArovoViewer>");
    }
};

TEST_F(ColorSettings, ReadsHatchFillsAndClassColours)
{
    struct Case {
        QByteArray xml;
        std::uint16_t hatch;
        bool solidWrite;
        rtl::TColor measured;
        rtl::TColor settings;
    };
    const std::vector<Case> cases = {
        {"", 3, false, 0, 0},
        {"<HatchStyle>52</HatchStyle><ColorMeasured>16711680</ColorMeasured>", 52, false, 0x0000FF, 0},
        {"<HatchStyle>53</HatchStyle><ColorSettings>$00FF00</ColorSettings>", 3, false, 0, 0x00FF00},
        {"<HatchStyle>70000</HatchStyle><SolidWrite> TRUE </SolidWrite>", 3, true, 0, 0},
        {"<HatchStyle>-1</HatchStyle><SolidWrite>Waar</SolidWrite>", 3, true, 0, 0},
        {"<HatchStyle>65546</HatchStyle><SolidWrite>yes</SolidWrite>", 10, false, 0, 0},
        {"<ColorMeasured>-1</ColorMeasured>", 3, false, 0xFFFEFF, 0},
    };
    for (const Case& c : cases) {
        Write(c.xml);
        table->LoadColorSettings();
        EXPECT_EQ(table->HatchStyle(), c.hatch) << c.xml.toStdString();
        EXPECT_EQ(table->SolidWrite(), c.solidWrite) << c.xml.toStdString();
        EXPECT_EQ(table->ClassColor(1), c.measured) << c.xml.toStdString();
        EXPECT_EQ(table->ClassColor(0), c.settings) << c.xml.toStdString();
    }
    EXPECT_EQ(TFrameViewTable2::ClassColorSlot(0x20), -1);
    EXPECT_EQ(TFrameViewTable2::ClassColorSlot(0x71), 2);
    EXPECT_EQ(TFrameViewTable2::ClassColorSlot(0x92), 7);
}

TEST(TableRows, SharedGroupListsReleaseTheirSubGridsWithTheLastReference)
{
    auto* list = new TGroupsPerRowList;
    auto* shared = new TTableSubGrid(nullptr);
    shared->RefCount = 2;
    auto* own = new TTableSubGrid(nullptr);
    list->Add({});
    list->Add(shared);
    list->Add(own);
    list->AddRef();
    list->Release();
    EXPECT_EQ(list->RefCount, 1);
    TGridRowInfo row;
    row.Kind = rkGroup;
    row.Groups = list;
    TSubGridIterator it;
    it.Init(&row);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Current(), shared);
    EXPECT_EQ(it.Index(), 1);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Current(), own);
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.GetAt(0), nullptr);
    list->Release();
    // The shared sub-grid lost one reference; the other went with the list.
    EXPECT_EQ(shared->RefCount, 1);
    delete shared;
}

// Rows are found wherever the last search stopped: in any order, after moves and after the list
// shrank below where the last one was found.
TEST(TableRows, IndexOfFindsEveryRowFromWhereverTheLastSearchStopped)
{
    TGridRowInfoList list;
    std::vector<TGridRowInfo*> rows;
    for (int i = 0; i < 6; ++i)
        list.Add(rows.emplace_back(new TGridRowInfo));
    for (int i : {5, 0, 3, 3, 1, 4, 2})
        EXPECT_EQ(list.IndexOf(rows[static_cast<std::size_t>(i)]), i);
    list.Move(0, 5);
    EXPECT_EQ(list.IndexOf(rows[0]), 5);
    EXPECT_EQ(list.IndexOf(rows[1]), 0);
    list.Delete(5);
    list.Delete(4);
    EXPECT_EQ(list.IndexOf(rows[4]), 3);
    EXPECT_EQ(list.IndexOf(rows[1]), 0);
    TGridRowInfo stranger;
    EXPECT_EQ(list.IndexOf(&stranger), -1);
    list.Clear();
    EXPECT_EQ(list.IndexOf(rows[1]), -1);
}

} // namespace
