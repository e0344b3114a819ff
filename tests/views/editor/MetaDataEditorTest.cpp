/*
 * Drives the parameter meta-data dialog against a fake server and checks what reaches the
 * session's records. Serve loads the starting records, Run opens the dialog modally, and the
 * handler installed in SetUp passes the dialog's control to the test's `operate` callback, then
 * closes with `result`. Both must therefore be set before Run, and they keep their values for the
 * next Run in the same test. Afterwards a test reads the outcome through Stored, Writes, the
 * popups and the collected errors. QuantityLimits builds on this fixture for parameters that offer
 * several quantities and get a grid of limits instead of two labels.
 */
#include "tests/views/editor/EditorFixtures.h"

#include "app/core/ModalHost.h"
#include "client/ExBaseDevice.h"
#include "client/ParMetaDataList.h"
#include "client/ServerVersion.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelLabel.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefQuantity.h"
#include "localdb/TableQuantities.h"
#include "platform/sys/ErrorMessage.h"
#include "demo/server/FakeTables.h"
#include "views/editor/EditMetaDataControl.h"
#include "views/editor/QuaMinMaxList.h"
#include "views/editor/ShowMetaDataEditor.h"

#include <QPainter>

using bkv::controls::TBrakvelComboBox;

namespace {

constexpr std::uint32_t GroupDefinition = 300;
constexpr std::uint32_t MetaTerminal = 4; // the fixture's terminal
constexpr std::uint16_t Pressure = 77;
constexpr std::int32_t Bar = 770;
constexpr std::int32_t KiloPascal = 771;

// A parameter meta-data record as the server sends it: keys, then the properties as comma text.
fake::TreeNode MetaNode(std::uint32_t id, std::uint32_t parId, std::uint16_t subKey, const QString& properties)
{
    // The order of the key fields matters, since they are joined as raw bytes. The last one, the
    // sub-key, is a group's instance number, or 0 for a record that covers all instances.
    return fake::TreeNode{1,
                          fake::U32(id) + fake::U32(MetaTerminal) + fake::U32(GroupDefinition) +
                              fake::U32(parId) + fake::U16(subKey),
                          {fake::TreeNode{1, properties.toUtf8(), {}}}};
}

// The dialog on a session whose server keeps table 9 (the parameter meta-data): three groups of
// one group definition, instances 1 to 3; the pressure quantity in bar and kPa.
class MetaDataEditor : public EditorFixture {
protected:
    std::unique_ptr<fake::FakeTables> tables;
    // May stay empty: the dialog then closes with `result` without being touched.
    std::function<void(TEditMetaDataControl&)> operate;
    // The modal result the dialog closes with: mrOk writes the changes, mrCancel drops them.
    int result = mrOk;
    QString title;
    // Texts given to the system error handler, kept apart from core.Popups so that a test can tell
    // a session error from a message of the dialog.
    QStringList errors;
    sys::ErrorMessageHandler previousHandler;

    void SetUp() override
    {
        EditorFixture::SetUp();
        // The handler captures this fixture, so it must not outlive it; TearDown puts the previous
        // one back.
        previousHandler = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
        StartSession();
        std::uint16_t instance = 0;
        // Groups a, b and c become instances 1, 2 and 3 of one definition, so their own records
        // lie under sub-keys 1, 2 and 3.
        for (TImplScadaGroupItem* group : {a, b, c}) {
            group->GroupDefID = GroupDefinition;
            group->InstanceNumber = ++instance;
        }
        AddUnit(Bar, "bar", 1.0);
        // The factor converts to the quantity's base unit: one kPa is 0.01 bar, so a limit of 1
        // bar shows as 100 kPa.
        AddUnit(KiloPascal, "kPa", 0.01);
        auto* quantity = new TDefQuantity();
        quantity->ID = Pressure;
        quantity->FK_UnitID = Bar;
        quantity->FK_ViewUnitID = Bar;
        // Entries go in as TObject pointers because readers of these lists cast them back to that
        // type before a dynamic_cast.
        sysdb->Quantities->InsertSorted(static_cast<rtl::TObject*>(quantity));
        onDialog = [this](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* host = dialog.findChild<BrakvelControls::TBrakvelUIHost*>(QStringLiteral("hostMetaData"));
            EXPECT_NE(host, nullptr);
            // The cast to the control is unchecked, so the host is looked up by its name first. A
            // missing host fails the test and skips `operate`, but the dialog still closes.
            if (host && operate)
                operate(*static_cast<TEditMetaDataControl*>(host->RootControl));
            return result;
        };
    }

    void TearDown() override
    {
        // The base goes first, so an error reported while it shuts down still lands in `errors`
        // and not in the previous handler.
        EditorFixture::TearDown();
        sys::SetErrorMessageHandler(previousHandler);
    }

    void AddUnit(std::int32_t id, const char* text, double factor)
    {
        auto* unit = new TDefUnit();
        unit->ID = id;
        unit->Unit = QString::fromUtf8(text);
        unit->FK_QuantityID = Pressure;
        unit->Factor = factor;
        sysdb->Units->InsertSorted(static_cast<rtl::TObject*>(unit));
    }

    // The server's table 9 as given, loaded into the session.
    void Serve(std::vector<fake::TreeNode> records, std::uint32_t serverVersion = MakeServerVersion(147, 0))
    {
        // The fake tables belong to the fixture because the server must still answer from them
        // during Run, long after Serve has returned.
        tables = std::make_unique<fake::FakeTables>(server);
        tables->SetRecords(TParMetaDataList::MetaDataTableID, std::move(records));
        tables->KeepWrites(TParMetaDataList::MetaDataTableID);
        session->ServerInfo.ServerVersion2 = serverVersion;
        session->ServerInfo.ProtocolVersion = 146; // subscriptions with a filter
        session->ParMetaData->SetLocal(false);
        session->Online = true; // as after a login
        // Handlers are registered before Open, so that the answer to it finds them in place.
        session->ParMetaData->RegisterHandlers(); // as when the terminals are loaded
        session->ParMetaData->Open();

        // The records arrive asynchronously, and a dialog opened before Loaded is set would start
        // from an incomplete list. Below 147.0 there is no wait. A failing ASSERT here leaves
        // Serve but not the calling test.
        if (serverVersion >= MakeServerVersion(147, 0))
            ASSERT_TRUE(PumpUntil([&] { return session->ParMetaData->Loaded; }));
    }

    // A parameter with read level `read` and write level `write`, limits 0 to 100 bar.
    TDefParameter* Levelled(std::uint32_t parId, std::uint8_t read, std::uint8_t write, bool readOnly = false)
    {
        TDefParameter* def = Def(parId, 0x000C, 0, 100, Bar);
        // Both levels share one word, write in the high byte and read in the low one: read 10 and
        // write 20 give 0x140A.
        def->UserPrivilege = static_cast<std::uint16_t>(write << 8 | read);
        def->Options = readOnly ? 1 : 0;
        def->SetViewUnit(Unit(Bar));
        return def;
    }

    // Pairs each group with the same definition, as a selection of one parameter across several
    // groups. ShowMetaDataEditor returns after the dialog has closed, so `operate` has run by
    // then.
    void Run(std::initializer_list<TImplScadaGroupItem*> groups, const TDefParameter* def)
    {
        TParameterInfoList selection;
        for (TImplScadaGroupItem* group : groups)
            selection.Add(group, def);
        ShowMetaDataEditor(session.get(), selection);
        // Without this wait Stored and Writes could look before the server's answers have been
        // handled.
        PumpFor(50); // what the server sends back arrives
    }

    // What the session holds under exactly that sub-key.
    QString Stored(const TDefParameter* def, std::uint16_t subKey, const char* name) const
    {
        // There is no fallback from an instance to sub-key 0. An empty result means either no
        // record or a record without that property; a test that must tell them apart calls Find
        // itself.
        const TParMetaDataRecord* record =
            session->ParMetaData->Find(Terminal, GroupDefinition, def->ParID, subKey);
        return record ? record->Properties.Values(QLatin1String(name)) : QString();
    }

    std::size_t Writes() const
    {
        // Adds up the three kinds of write message, so 0 means that none of them was sent. In the
        // tests below, 6 accompanies a new record and 7 a removed one.
        return server.ReceivedWith('t', 6).size() + server.ReceivedWith('t', 7).size() +
               server.ReceivedWith('t', 41).size();
    }

    static void Select(TBrakvelComboBox* box, std::uint32_t level)
    {
        // Entry 0 is the "Standaard" entry, so the search starts at 1. The level itself is kept as
        // an integer in the entry's object pointer, which makes the match independent of the shown
        // text.
        for (int i = 1; i < box->GetItems().Count(); ++i)
            if (reinterpret_cast<std::uintptr_t>(box->GetItems().Objects(i)) == level) {
                box->SetItemIndex(i);
                return;
            }
        // Fails the test but does not stop it; the box keeps its earlier selection.
        ADD_FAILURE() << "no entry for level " << level;
    }

    static QStringList Entries(TBrakvelComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->GetItems().Count(); ++i)
            texts << box->GetItems()[i];
        return texts;
    }

    // Types into an editable limit label as its in-place editor hands the text over.
    static void TypeLimit(TEditMetaDataControl& control, bkv::controls::TBrakvelLabel* label, const QString& text)
    {
        // The caption must be set before the call, since the handler takes the typed text from the
        // label.
        label->SetCaption(text);
        control.labLimitChange(label);
    }
};

// The stored text holds the write level first, then the read level: write 30 is 1E and read 20 is
// 14, hence "1E14".
TEST_F(MetaDataEditor, LevelsAreStoredAsFourHexDigitsAndTheDefinitionsOwnLevelsRemoveTheProperty)
{
    Serve({});
    TDefParameter* def = Levelled(5, 10, 20);
    operate = [](TEditMetaDataControl& control) {
        Select(control.cboReadLevel, 20);
        Select(control.cboWriteLevel, 30);
    };
    Run({a}, def);
    EXPECT_EQ(Stored(def, 1, "ParLvl"), QStringLiteral("1E14")) << "one group: its own instance";

    operate = [](TEditMetaDataControl& control) {
        // The reopened dialog must show the stored read level 20, whose entry is "#126", and not
        // the definition's 10.
        EXPECT_EQ(control.cboReadLevel->GetItemIndex(), control.cboReadLevel->GetItems().IndexOf(QStringLiteral("#126")));
        Select(control.cboReadLevel, 10);
        Select(control.cboWriteLevel, 20);
    };
    Run({a}, def);
    // Find is used instead of Stored because the whole record must be gone, not just its property.
    EXPECT_EQ(session->ParMetaData->Find(Terminal, GroupDefinition, 5, 1), nullptr);
    EXPECT_EQ(server.ReceivedWith('t', 7).size(), 1u) << "the record's last property went with the record";
    EXPECT_TRUE(core.Popups.empty());
}

// The first Run confirms an untouched dialog, the second changes a level and a limit but cancels.
// One check of Writes at the end covers both.
TEST_F(MetaDataEditor, StandaardOnBothSidesAndCancelWriteNothing)
{
    Serve({MetaNode(1, 5, 1, QStringLiteral("ParMin30=7"))});
    TDefParameter* def = Levelled(5, 10, 20);
    Run({a}, def);
    result = mrCancel;
    operate = [](TEditMetaDataControl& control) {
        Select(control.cboReadLevel, 30);
        TypeLimit(control, control.labMin, QStringLiteral("2"));
    };
    Run({a}, def);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Stored(def, 1, "ParMin30"), QStringLiteral("7"));
}

// A "Standaard" entry stands for the definition's own level: never a byte with bit 7 set, and
// for a read-only parameter a write level no user reaches.
TEST_F(MetaDataEditor, AStandaardSideStoresWhatItStandsFor)
{
    Serve({});
    struct Case {
        const char* name;
        bool readOnly;
        bool changeRead;
        std::uint32_t level;
        const char* stored;
        // Write 30 with the standard read level 10 gives 1E and 0A. For the read-only parameter
        // the standard write side becomes FF, 255, next to the chosen read level 20, which is 14.
        bool writable;
    } cases[] = {{"write changed", false, false, 30, "1E0A", true}, {"read-only, read changed", true, true, 20, "FF14", false}};
    std::uint32_t parId = 40;
    for (const Case& test : cases) {
        // Each case gets its own parameter, 41 and 42, so the record of the first cannot influence
        // the second.
        TDefParameter* def = Levelled(++parId, 10, 20, test.readOnly);
        operate = [&](TEditMetaDataControl& control) {
            if (test.readOnly)
                EXPECT_EQ(control.cboWriteLevel->GetItems()[0], QStringLiteral("Standaard <#1201>"));
            Select(test.changeRead ? control.cboReadLevel : control.cboWriteLevel, test.level);
        };
        Run({a}, def);
        EXPECT_EQ(Stored(def, 1, "ParLvl"), QLatin1String(test.stored)) << test.name;
        // Level 30 is exactly the write level stored in the first case, so writing is just
        // allowed; 255 in the second case stays out of reach.
        session->Session->Level = 30;
        EXPECT_EQ(session->CanWritePar(a, def, false), test.writable) << test.name;
        EXPECT_TRUE(session->CanReadPar(a, def)) << test.name;
        // Raised again before the next dialog opens, because the levels on offer depend on the
        // user's level.
        session->Session->Level = 50;
    }
}

// Changing the scope alone, with the levels left as they are, must move them: out of the records
// of instances 1 to 3 and into one record under sub-key 0.
TEST_F(MetaDataEditor, AScopeChangedToAllInstancesMovesTheLevelsToSubKeyZero)
{
    Serve({MetaNode(1, 5, 1, QStringLiteral("ParLvl=1E14")), MetaNode(2, 5, 2, QStringLiteral("ParLvl=1E14")),
           MetaNode(3, 5, 3, QStringLiteral("ParLvl=1E14,ParMax30=50"))});
    TDefParameter* def = Levelled(5, 10, 20);
    operate = [](TEditMetaDataControl& control) {
        // Scope entry 1 stands for the selected groups and entry 0 for all instances. With several
        // groups entry 1 has a general text; with one group it is that group's caption.
        EXPECT_EQ(control.cboScope->GetItemIndex(), 1);
        EXPECT_EQ(control.cboScope->GetItems()[1], QStringLiteral("#2474"));
        control.cboScope->SetItemIndex(0);
    };
    Run({a, b, c}, def);
    for (std::uint16_t instance : {1, 2, 3})
        EXPECT_EQ(Stored(def, instance, "ParLvl"), QString()) << instance;
    // Instance 3 also holds an upper limit, so its record must survive with that property when the
    // level leaves it.
    EXPECT_EQ(Stored(def, 3, "ParMax30"), QStringLiteral("50"));
    EXPECT_EQ(Stored(def, 0, "ParLvl"), QStringLiteral("1E14"));
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), 1u) << "one record for all instances";
}

TEST_F(MetaDataEditor, TheScopeOpensOnAllInstancesOnlyForOneParameterStoredThere)
{
    Serve({MetaNode(1, 5, 0, QStringLiteral("ParLvl=1E14"))});
    TDefParameter* def = Levelled(5, 10, 20);
    std::vector<int> scopes;
    operate = [&](TEditMetaDataControl& control) {
        scopes.push_back(control.cboScope->GetItemIndex());
        // "#127" is level 30, the 1E of the record. It shows in both runs, so the level stored for
        // all instances is found even when the scope opens on the selected groups.
        EXPECT_EQ(control.cboWriteLevel->GetItems()[control.cboWriteLevel->GetItemIndex()], QStringLiteral("#127"));
    };
    result = mrCancel;
    Run({a}, def);
    Run({a, b}, def);
    // One group opens on entry 0, two groups on entry 1, although the stored record is the same.
    EXPECT_EQ(scopes, (std::vector<int>{0, 1}));
}

TEST_F(MetaDataEditor, TypedLimitsAreCheckedAndOnlyChangedOnesAreWritten)
{
    Serve({MetaNode(1, 5, 1, QStringLiteral("ParMin30=5,ParMax30=60"))});
    TDefParameter* def = Levelled(5, 10, 20);
    struct Typed {
        bool minimum;
        const char* text;
        rtl::TColor color;
    };
    // The entries build on each other. 70 fails against the stored maximum of 60, which is still
    // in force, and 101 exceeds the definition's limit of 100. Only then does 80 replace the 60,
    // and 0 equals the definition's lower limit.
    std::vector<Typed> typed = {{true, "70", TEditMetaDataControl::RejectedColor}, // not below the maximum
                                {false, "101", TEditMetaDataControl::RejectedColor},
                                {false, "abc", TEditMetaDataControl::RejectedColor},
                                {false, "80", TEditMetaDataControl::AcceptedColor},
                                {true, "0", TEditMetaDataControl::AcceptedColor}}; // the definition's own
    operate = [&](TEditMetaDataControl& control) {
        EXPECT_EQ(control.labMin->Caption, QStringLiteral("5"));
        for (const Typed& t : typed) {
            bkv::controls::TBrakvelLabel* label = t.minimum ? control.labMin : control.labMax;
            TypeLimit(control, label, QLatin1String(t.text));
            EXPECT_EQ(label->Color, t.color) << t.text;
        }
        // Rejected texts leave the values alone: FMin and FMax hold the last accepted entries, 0
        // and 80.
        EXPECT_EQ(control.FMin, 0);
        EXPECT_EQ(control.FMax, 80);
    };
    Run({a}, def);
    EXPECT_EQ(Stored(def, 1, "ParMin30"), QString()) << "the definition's own lower limit removes it";
    EXPECT_EQ(Stored(def, 1, "ParMax30"), QStringLiteral("80"));
}

TEST_F(MetaDataEditor, TheViewUnitIsWrittenClearedAndRewritesTheLimitLabels)
{
    Serve({MetaNode(1, 5, 1, QStringLiteral("ParMin30=1,ParMax30=2"))});
    TDefParameter* def = Levelled(5, 10, 20);
    operate = [](TEditMetaDataControl& control) {
        ASSERT_NE(control.cboUnit, nullptr);
        EXPECT_EQ(Entries(control.cboUnit), (QStringList{QStringLiteral("bar"), QStringLiteral("kPa")}));
        EXPECT_EQ(control.cboUnit->GetItemIndex(), 0);
        control.cboUnit->SetItemIndex(1);
        // The change handler is called by hand so that the limit labels are rewritten while the
        // dialog is still open.
        control.cboUnitChange(control.cboUnit);
        EXPECT_TRUE(control.labMin->Caption.startsWith(QStringLiteral("100"))) << control.labMin->Caption.toStdString();
        EXPECT_TRUE(control.labMax->Caption.endsWith(QStringLiteral("kPa"))) << control.labMax->Caption.toStdString();
        // Only the display is converted. The limit stays 1 in bar while its label starts with 100.
        EXPECT_EQ(control.FMin, 1);
    };
    Run({a}, def);
    // The property holds the unit's ID, not its text.
    EXPECT_EQ(Stored(def, 1, "ParViewUnit30"), QStringLiteral("771"));
    EXPECT_EQ(Stored(def, 1, "ParMin30"), QStringLiteral("1")) << "unchanged limits stay";

    operate = [](TEditMetaDataControl& control) {
        EXPECT_EQ(control.cboUnit->GetItemIndex(), 1) << "the stored unit shows";
        // No change handler is called this time: on confirming, the selected index alone decides.
        // Bar is the definition's own view unit, so the property is removed instead of being
        // written as 770.
        control.cboUnit->SetItemIndex(0);
    };
    Run({a}, def);
    EXPECT_EQ(Stored(def, 1, "ParViewUnit30"), QString());
}

TEST_F(MetaDataEditor, TheLayoutNamesTheParameterAndOffersTheLevelsTheUserMayGive)
{
    Serve({});
    AddBoards();
    const TDefAppGroup* app = nullptr;
    // Takes the first app group whose group has a caption, since an empty one would make the later
    // comparison with labGroup prove nothing.
    for (int i = 0; i < sysdb->AppGroups->Count() && !app; ++i)
        if (const auto* g = dynamic_cast<const TDefAppGroup*>(static_cast<rtl::TObject*>(sysdb->AppGroups->Get(i)));
            g && g->Group && !g->Group->Caption.isEmpty())
            app = g;
    ASSERT_NE(app, nullptr);
    a->SetAppGroup(const_cast<TDefAppGroup*>(app));
    // The write level 40 lies above the user's level 20 set below, while the read level 10 lies
    // under it; the two lists are expected to differ for that reason.
    TDefParameter* def = Levelled(5, 10, 40);
    def->Caption = QStringLiteral("Druk");
    def->CaptionCurrent = true;
    session->Session->Level = 20;
    host.LocalLevel = 20;
    operate = [&](TEditMetaDataControl& control) {
        const TExTerminalDevice* terminal = session->Terminals->FindByID(Terminal);
        ASSERT_NE(terminal, nullptr);
        EXPECT_EQ(control.labDevice->Caption, terminal->GetTypeName());
        EXPECT_EQ(control.labGroup->Caption, app->Group->Caption);
        EXPECT_EQ(control.labParameter->Caption, QStringLiteral("(5) Druk"));
        // The standard entry names the definition's read level 10, "#125". The choices end at
        // "#126", the user's own level 20.
        EXPECT_EQ(Entries(control.cboReadLevel),
                  (QStringList{QStringLiteral("Standaard <#125>"), QStringLiteral("#124"), QStringLiteral("#125"),
                               QStringLiteral("#126")}));
        // Six entries are the standard one and five levels. The list reaches past the user's level
        // so that the current value can be shown, yet it cannot be dropped down.
        EXPECT_EQ(Entries(control.cboWriteLevel).size(), 6) << "up to the definition's own write level";
        EXPECT_FALSE(control.cboWriteLevel->DropDownEnabled);
        EXPECT_EQ(control.grdQuantities, nullptr);
        EXPECT_EQ(control.cboScope->GetItems()[1], a->GetCaption());
    };
    result = mrCancel;
    Run({a}, def);
    EXPECT_EQ(title, QStringLiteral("#2471    -    Druk"));
}

TEST_F(MetaDataEditor, ARefusedOrUnsupportedWriteIsToldOnceAndWhatWasStoredStays)
{
    Serve({MetaNode(1, 5, 1, QStringLiteral("ParMin30=5"))});
    TDefParameter* def = Levelled(5, 10, 20);
    operate = [](TEditMetaDataControl& control) {
        Select(control.cboReadLevel, 20);
        TypeLimit(control, control.labMax, QStringLiteral("90"));
    };
    tables->Refuse(100);
    Run({a}, def);
    // One refusal does not undo or stop the rest: the level is missing while the new maximum of 90
    // is stored.
    EXPECT_EQ(Stored(def, 1, "ParLvl"), QString());
    EXPECT_EQ(Stored(def, 1, "ParMax30"), QStringLiteral("90"));
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_EQ(core.Popups[0], QStringLiteral("#2421"));
    EXPECT_EQ(errors.size(), 1) << "the refusal itself is told by the session";

    core.Popups.clear();
    // The version is lowered on the running session, without a new Serve, so the records loaded
    // earlier are still there. `operate` is unchanged, and level 20 is still a change because it
    // was refused before.
    session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 34);
    Run({a}, def);
    EXPECT_EQ(core.Popups.size(), 1u) << "a server without the meta-data feature stores nothing";
}

// Quantities 7 and 12 of their own, each with one unit; a variant parameter offering both.
class QuantityLimits : public MetaDataEditor {
protected:
    void SetUp() override
    {
        MetaDataEditor::SetUp();
        // Each tuple is quantity ID, unit ID, text and standard maximum. Quantity 7 has a standard
        // of 500, whereas quantity 12 has 0 and so no standard to show.
        for (const auto& [id, unitID, text, stdMax] : {std::tuple{7, 700, "W", 500.0}, std::tuple{12, 701, "m3", 0.0}}) {
            auto* unit = new TDefUnit();
            unit->ID = unitID;
            unit->Unit = QString::fromUtf8(text);
            unit->FK_QuantityID = static_cast<std::uint16_t>(id);
            sysdb->Units->InsertSorted(static_cast<rtl::TObject*>(unit));
            auto* quantity = new TDefQuantity();
            quantity->ID = id;
            quantity->FK_UnitID = unitID;
            quantity->FK_ViewUnitID = unitID;
            quantity->StdMax = stdMax;
            quantity->Name = QString::fromUtf8(text);
            quantity->Visible = true;
            sysdb->Quantities->InsertSorted(static_cast<rtl::TObject*>(quantity));
        }
    }

    TDefParameter* Variant(std::vector<std::uint16_t> offered)
    {
        TDefParameter* def = Def(9, 0x1100, -1000, 1000);
        // For this parameter type the selection list holds the IDs of the quantities on offer.
        def->EnumSelection = std::move(offered);
        return def;
    }

    // Valid only while the dialog shows the grid, because FQuantities may be null for a parameter
    // with the simple limits.
    static TQuaMinMaxItem& Row(TEditMetaDataControl& control, int index) { return control.FQuantities->Item(index); }

    static QString CellText(TEditMetaDataControl& control, int row, int column)
    {
        QString text;
        rtl::TColor color = 0;
        // Asks the list the way the grid does, with the row item as the bound object, so the text
        // includes the unit and any standard limit. The colour is dropped here.
        control.FQuantities->GridGetBoundText(control.grdQuantities, control.grdQuantities->Columns().GetItem(column),
                                             &Row(control, row), text, color);
        return text;
    }

    static void Enter(TEditMetaDataControl& control, int row, int column, const QString& text)
    {
        // Takes the same path as text from the grid's cell editor, including its checks and the
        // adjustment of the other limit.
        control.FQuantities->GridSetBoundEditText(control.grdQuantities, control.grdQuantities->Columns().GetItem(column),
                                                 &Row(control, row), text);
    }

    // The fill the grid gets for a cell of the row, on a white cell.
    static QRgb Fill(TEditMetaDataControl& control, int row, int column)
    {
        QImage cell(10, 10, QImage::Format_ARGB32);
        cell.fill(Qt::white);
        QPainter g(&cell);
        rtl::TRect rect{0, 0, 10, 10};
        QColor text;
        bool draw = true;
        control.FQuantities->GridBoundDrawCell(control.grdQuantities, g, control.grdQuantities->Columns().GetItem(column),
                                              &Row(control, row), rect, text, {}, draw);
        // Painting has to end before the pixel is read. A result of 0xFFFFFFFF means the handler
        // left the white cell unfilled.
        g.end();
        return cell.pixel(5, 5);
    }
};

TEST_F(QuantityLimits, WhichQuantitiesGetARow)
{
    Serve({});
    // Counted from the table instead of written as a number, since the database may hold other
    // visible quantities besides 7 and 12.
    int visible = 0;
    for (int i = 0; i < sysdb->Quantities->Count(); ++i)
        if (const auto* q = dynamic_cast<const TDefQuantity*>(static_cast<rtl::TObject*>(sysdb->Quantities->Get(i)));
            q && q->Visible)
            ++visible;
    struct Case {
        std::vector<std::uint16_t> offered;
        // The list with 255 gives one row per visible quantity. 1000 and 4321 add no row, so {7,
        // 12, 1000} leaves two, and {7, 4321} leaves one, which is treated like {7}: a single
        // quantity needs no grid.
        int rows; // 0: the simple limits
    } cases[] = {{{5, 255}, visible}, {{7, 12, 1000}, 2}, {{7}, 0}, {{7, 4321}, 0}};
    result = mrCancel;
    for (const Case& test : cases) {
        operate = [&](TEditMetaDataControl& control) {
            EXPECT_EQ(control.FQuantities ? control.FQuantities->Count() : 0, test.rows);
            EXPECT_EQ(control.grdQuantities != nullptr, test.rows > 0);
            EXPECT_EQ(control.labMin != nullptr, test.rows == 0);
        };
        Run({a}, Variant(test.offered));
    }
}

TEST_F(QuantityLimits, RowsShowStandardLimitsInGreenAndWriteTheirOwnLimitsPerQuantity)
{
    // A Q suffix ties a limit to one quantity, so "ParMax30Q12=8" is the maximum for quantity 12.
    // Without a suffix the limit belongs to the parameter itself.
    Serve({MetaNode(1, 9, 1, QStringLiteral("ParMin30=3,ParMax30Q12=8,ParMin30Q12=2"))});
    TDefParameter* def = Variant({7, 12});
    operate = [](TEditMetaDataControl& control) {
        EXPECT_EQ(Row(control, 0).MinValue, 3) << "the parameter's own minimum shows in every row";
        EXPECT_EQ(CellText(control, 1, 4), QStringLiteral("8 m3"));
        Enter(control, 0, TQuaMinMaxList::MinColumn, QStringLiteral("0")); // both 0: no own limits
        EXPECT_EQ(CellText(control, 0, TQuaMinMaxList::MaxColumn), QStringLiteral("500 W")) << "the standard";
        EXPECT_EQ(Fill(control, 0, TQuaMinMaxList::MinColumn), TQuaMinMaxList::StandardFill);
        EXPECT_EQ(Fill(control, 1, TQuaMinMaxList::MinColumn), 0xFFFFFFFFu) << "own limits keep the grid's fill";
        // The row had both limits at 0, so a minimum of 10 alone would leave the maximum below it;
        // the standard 500 is filled in.
        Enter(control, 0, TQuaMinMaxList::MinColumn, QStringLiteral("10"));
        EXPECT_EQ(Row(control, 0).MaxValue, 500) << "the standard maximum comes along";
        Enter(control, 1, TQuaMinMaxList::InUseColumn, QStringLiteral("0"));
        EXPECT_EQ(Fill(control, 1, TQuaMinMaxList::UnitColumn), TQuaMinMaxList::UnusedFill);
        EXPECT_EQ(Fill(control, 1, TQuaMinMaxList::NameColumn), 0xFFFFFFFFu);
        rtl::TColor color = 0;
        QString text;
        // Called directly because CellText does not return the colour.
        control.FQuantities->GridGetBoundText(control.grdQuantities,
                                             control.grdQuantities->Columns().GetItem(TQuaMinMaxList::MinColumn),
                                             &Row(control, 1), text, color);
        EXPECT_EQ(color, TQuaMinMaxList::ModifiedColor);
        // Starts as true, so the false below can only come from the handler.
        bool allow = true;
        control.FQuantities->GridCanEditModify(control.grdQuantities,
                                              control.grdQuantities->Columns().GetItem(TQuaMinMaxList::UnitColumn),
                                              &Row(control, 0), allow);
        EXPECT_FALSE(allow);
    };
    Run({a}, def);
    EXPECT_EQ(Stored(def, 1, "ParMin30Q7"), QStringLiteral("10"));
    EXPECT_EQ(Stored(def, 1, "ParMax30Q7"), QStringLiteral("500"));
    EXPECT_EQ(Stored(def, 1, "ParMin30Q12"), QStringLiteral("2")) << "a row not in use is still written";
    EXPECT_EQ(Stored(def, 1, "ParMax30Q12"), QStringLiteral("8"));
    // Row 0 started from this minimum, but editing the row writes to Q7 and leaves the parameter's
    // own limit at 3.
    EXPECT_EQ(Stored(def, 1, "ParMin30"), QStringLiteral("3"));

    operate = [](TEditMetaDataControl& control) {
        // Both limits must reach 0 before the row counts as having none of its own; then both Q12
        // properties are removed.
        Enter(control, 1, TQuaMinMaxList::MinColumn, QStringLiteral("0"));
        Enter(control, 1, TQuaMinMaxList::MaxColumn, QStringLiteral("0"));
        Enter(control, 0, TQuaMinMaxList::MaxColumn, QStringLiteral("x")); // refused, told, kept
        EXPECT_EQ(Row(control, 0).MaxValue, 500);
    };
    Run({a}, def);
    EXPECT_EQ(Stored(def, 1, "ParMin30Q12"), QString());
    EXPECT_EQ(Stored(def, 1, "ParMax30Q12"), QString());
    // The popups are not cleared between the two runs, so this also shows that the first run gave
    // no message.
    EXPECT_EQ(core.Popups.size(), 1u);
}

} // namespace
