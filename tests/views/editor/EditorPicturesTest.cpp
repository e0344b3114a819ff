/*
 * Opens the editor and the meta-data dialog in Dutch and English, with real texts from a
 * TVuskCore, and saves a picture of each. A test stores values in the groups where the dialog
 * needs them, sets onDialog and runs the frame's Execute or ShowMetaDataEditor. The callback shows
 * the dialog, lets events run, grabs the image and cancels. The checks on the image follow after
 * the call returns. Language and texts are switched before a frame is built, so that its captions
 * are made in the new language.
 */
#include "tests/views/editor/EditorFixtures.h"

#include "app/core/CoreGlobals.h"
#include "app/core/HostedPanel.h"
#include "app/core/ModalHost.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskPopupHost.h"
#include "controls/VuskSimpleMenu.h"
#include "localdb/EnumRecords.h"
#include "platform/sys/Registry.h"
#include "client/ParChangesList.h"
#include "client/ServerVersion.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "localdb/DefQuantity.h"
#include "localdb/TableQuantities.h"
#include "demo/server/FakeTables.h"
#include "tests/support/LayoutFaults.h"
#include "views/editor/ShowMetaDataEditor.h"

#include <QDir>
#include <QLabel>
#include <QAbstractItemView>
#include <QPlainTextEdit>

using bkv::parvalue::TParValue3;

namespace {

// The number editor for three pressures, with the unit box, the limits, the increment, the reason
// and two users to choose from, as the operator sees it in each language; the grabs are written
// beside the test program for a person to look at.
class EditorPictures : public EditorFixture {
protected:
    // The registry folders are redirected into the temporary folder before the core starts, so
    // that the core's settings stay out of the real ones. The core exists before the session, and
    // from then on EditorCore::GetText takes its texts from the core.
    void SetUp() override
    {
        EditorFixture::SetUp();
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        vuskCore = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        StartSession();
    }
    // Undoes SetUp: first the core, then its unit, then the registry redirection. The base class
    // comes last and closes the session and the database.
    void TearDown() override
    {
        vuskCore.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
        EditorFixture::TearDown();
    }
    std::unique_ptr<TVuskCore> vuskCore;
};

TEST_F(EditorPictures, NumberEditorInBothLanguages)
{
    // QImage::save does not create folders, so the folder must exist first. mkpath also succeeds
    // when it is already there.
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    TDefParameter* def = Def(1, 0x000C, 0, 10, 1);
    TParameterInfoList selection;
    for (TImplScadaGroupItem* g : {a, b, c}) {
        SetValue(g, def, 2.5);
        selection.Add(g, def);
    }
    // The language numbers are the core's own: 1 gives the Dutch texts and 2 the English ones. The
    // name only goes into the file name and the failure message.
    for (const auto& [language, name, title] :
         {std::tuple{1, "nl", "Parameter(s) wijzigen"}, std::tuple{2, "en", "Edit parameter(s)"}}) {
        // The session keeps only the users that logged in; a second one is offered for each run.
        if (session->UsersClient->Sessions.size() < 2)
            AddStationUser(8, QStringLiteral("bert"));
        // Anna is the current user. Bert has the same level and rights, so both can be offered,
        // and the callback expects the selector to be visible.
        session->Session = session->UsersClient->Sessions.front().get();
        ASSERT_TRUE(vuskCore->SetLanguage(language));
        // Loads the texts of the language just set. The frame is made after this, and its labels
        // are compared with the core's texts further down.
        vuskCore->ReloadTexts();
        QString seenTitle;
        QImage picture;
        std::string layout;
        // The runner replaces the dialog's own loop, so nothing is on screen until show() is
        // called here. The pause lets layout and painting finish before the title, the layout
        // faults and the picture are taken.
        onDialog = [&](QDialog& dialog) {
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtReason"))->setPlainText(QStringLiteral("Seizoen"));
            dialog.show();
            PumpFor(50);
            seenTitle = dialog.windowTitle();
            auto* users = dialog.findChild<QWidget*>(QStringLiteral("panUserSelector"));
            // The dialog is really shown at this point, so isVisible can be used instead of
            // isVisibleTo.
            EXPECT_TRUE(users && users->isVisible());
            picture = dialog.grab().toImage();
            layout = LayoutFaultText(&dialog);
            return mrCancel;
        };
        TfrmParsValueEdit frame(nullptr, &selection, session.get());
        frame.Execute();
        EXPECT_EQ(layout, "") << name;
        // The three groups share one definition, so its caption follows the translated title after
        // the separator; only the part up to there is checked.
        EXPECT_TRUE(seenTitle.startsWith(QString::fromUtf8(title) + QStringLiteral("    -    "))) << seenTitle.toStdString();
        EXPECT_EQ(frame.labIncr->text(), vuskCore->GetText(2459));
        EXPECT_FALSE(frame.labWaarde->text().startsWith('*'));
        // The image stays null if Execute returned without running a dialog, so this also proves
        // that the editor opened.
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/number-editor-%1.png").arg(name)));
    }
}

TEST_F(EditorPictures, PickingAndTimeEditorsInBothLanguages)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    TEnumRecord* modes = sysdb->Enums->CreateEnum();
    modes->Name = QStringLiteral("PICTURE_MODES");
    TEnumRecord* bits = sysdb->Enums->CreateEnum();
    bits->Name = QStringLiteral("PICTURE_BITS");
    // Item IDs follow the position in the list, starting at 0, so the value 1 used for the "list"
    // editor below is "Manual".
    for (const auto& [enumeration, names] :
         {std::pair{modes, QStringList{"Auto", "Manual", "Off"}}, std::pair{bits, QStringList{"None", "Pump", "Fan", "Valve"}}})
        for (int i = 0; i < names.size(); ++i) {
            auto* item = new TEnumItemRecord();
            item->ID = i;
            item->EnumID = enumeration->ID;
            item->Text = names[i];
            enumeration->Items.InsertSorted(item);
        }
    // One row for each kind of editor: the typedef word selects the editor and value fills in the
    // parameter's value. An empty touch means that the editor is pictured as it opens.
    struct Editor {
        const char* name;
        std::uint16_t typedefWord;
        std::function<void(TParValue3&)> value;
        std::function<void(TfrmParsValueEdit&)> touch;
    };
    const std::vector<Editor> editors = {
        {"list", 0x0200, [&](TParValue3& v) { TParValue3::assign_enum(&v, modes->ID, 1000, &v, 1); }, {}},
        {"bits", 0x0600, [&](TParValue3& v) { TParValue3::create_binary(bits->ID, 1000, &v, 0x0005); }, {}},
        {"colours", 0x1200, [](TParValue3& v) { TParValue3::create_numeric(46, 0, 1000, &v, 1.0, 0x03E0); }, {}},
        {"time", 0x0300, [](TParValue3& v) { TParValue3::create_numeric(28, 0, 1000, &v, 1.0, 1345); }, {}},
        {"date", 0x0400, [](TParValue3& v) { TParValue3::create_numeric(29, 0, 1000, &v, 1.0, 365); }, {}},
        {"durations", 0x0F02, [](TParValue3& v) { TParValue3::create_numeric(31, 0, 1000, &v, 1.0, 90061); },
         [](TfrmParsValueEdit& f) { f.txtValueHours->setText(QStringLiteral("24")); }},
    };
    for (const auto& [language, code] : {std::pair{1, "nl"}, std::pair{2, "en"}}) {
        ASSERT_TRUE(vuskCore->SetLanguage(language));
        vuskCore->ReloadTexts();
        for (const Editor& editor : editors) {
            // Every round makes a new definition with the same ParID 60. The group's list returns
            // the last one made, so each editor sees its own typedef; the fixture releases them
            // all at the end.
            TDefParameter* def = Def(60, editor.typedefWord, 0, 1000000);
            def->FK_EnumID = editor.typedefWord == 0x0600 ? bits->ID : modes->ID;
            TParValue3 value{};
            editor.value(value);
            // SetValue can only store numbers, so the value is stored directly. All rows use the
            // same ParID, and each value counts as received one message later than the one before,
            // so it comes after the previous row's value and not before it.
            const double receivedAt = 45000.0 + ++valueMessages;
            StoreParValue(*a->Values, def->ParID, value, {receivedAt, receivedAt, NextReceiveOrder()});
            TParameterInfoList selection;
            selection.Add(a, def);
            TfrmParsValueEdit frame(nullptr, &selection, session.get());
            QImage picture;
            QImage extra;
            onDialog = [&](QDialog& dialog) {
                // Opening the calendar runs a second dialog through this same callback while the
                // first call is still active. The type of the dialog tells the two apart: the
                // popup is grabbed into extra and closed, and then the outer call goes on.
                if (dynamic_cast<TfrmVuskPopupHost*>(&dialog)) {
                    dialog.show();
                    PumpFor(400); // the calendar slides to the edited month
                    extra = dialog.grab().toImage();
                    return mrCancel;
                }
                dialog.show();
                if (editor.touch)
                    editor.touch(frame);
                PumpFor(50);
                picture = dialog.grab().toImage();
                // The duration captions each end before the next begins.
                const QLabel* captions[] = {frame.labDay, frame.labHour, frame.labMinute, frame.labSeconds};
                // Four captions give three pairs, and a pair with a hidden caption is skipped. The
                // end is measured from the drawn text and not from the label's box, which may be
                // wider or narrower than its text.
                for (std::size_t i = 0; i + 1 < std::size(captions); ++i)
                    if (captions[i]->isVisible() && captions[i + 1]->isVisible())
                        EXPECT_LE(captions[i]->x() + captions[i]->fontMetrics().horizontalAdvance(captions[i]->text()),
                                  captions[i + 1]->x())
                            << captions[i]->text().toStdString();
                if (editor.typedefWord == 0x1200) {
                    // The open list is a window of its own and would be missing from a grab of the
                    // dialog, so the view's window is grabbed instead.
                    frame.cboValue->SetDroppedDown(true);
                    PumpFor(50);
                    extra = frame.cboValue->view()->window()->grab().toImage();
                    frame.cboValue->SetDroppedDown(false);
                } else if (editor.typedefWord == 0x0400) {
                    // The editor's own picture has already been taken here; this call returns once
                    // the callback has cancelled the calendar.
                    frame.cboDateDropDown();
                }
                return mrCancel;
            };
            frame.Execute();
            ASSERT_FALSE(picture.isNull()) << editor.name;
            EXPECT_TRUE(picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/%1-editor-%2.png").arg(editor.name, code)));
            // Only the colours and the date fill the second image; for the other editors it stays
            // null and no file is written.
            if (!extra.isNull())
                EXPECT_TRUE(extra.save(QStringLiteral(ZUR_PICTURE_FOLDER "/%1-open-%2.png").arg(editor.name, code)));
        }
    }
}

TEST_F(EditorPictures, AddressEditorsInBothLanguages)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    // Gives terminal 4 the devices that the address values below refer to, such as 0xFF0C for node
    // 12.
    AddBoards();
    a->Name = QStringLiteral("Kas 1 A");
    b->Name = QStringLiteral("Kas 1 B");
    c->Name = QStringLiteral("Ventilatie");
    c->GroupDefID = 300;
    c->InstanceNumber = 3;
    // Switches the editor to the second entry of its input menu. The index is set first, because
    // the click handler is called directly, without a real click.
    const auto pageInput = [](TfrmParsValueEdit& f) {
        f.mnuInputSelection->SetSelectedIndex(1);
        f.mnuInputSelectionClick();
    };
    struct Editor {
        const char* name;
        std::uint16_t typedefWord;
        std::function<void(TParValue3&)> value;
        std::function<void(TfrmParsValueEdit&)> touch;
        // Number of groups selected, counted from a; at most three, the size of the groups array
        // below.
        int parameters;
    };
    // The "io" value packs two words into one number: 0xFF0C in the upper 16 bits and 5 in the
    // lower, which makes 4278976517. The factor is a double because the product does not fit in a
    // 32-bit int. The two link rows hold the same value and differ only in the input page shown.
    const std::vector<Editor> editors = {
        {"io", 0x0102, [](TParValue3& v) { TParValue3::create_numeric(35, 0, 1000, &v, 1.0, 5 + 0xFF0C * 65536.0); },
         {}, 3},
        {"link-selection", 0x0B0A,
         [](TParValue3& v) { TParValue3::set_link_parts(&v, 42, 1, 4, 2, 1, 12, 255, 1000); }, {}, 1},
        {"link-input", 0x0B0A, [](TParValue3& v) { TParValue3::set_link_parts(&v, 42, 1, 4, 2, 1, 12, 255, 1000); },
         pageInput, 1},
        {"reference", 0x0D00, [](TParValue3& v) { TParValue3::set_reference_parts(&v, 38, 0, 0, 3, 255, 255, 1000); },
         {}, 2},
    };
    for (const auto& [language, code] : {std::pair{1, "nl"}, std::pair{2, "en"}}) {
        ASSERT_TRUE(vuskCore->SetLanguage(language));
        vuskCore->ReloadTexts();
        for (const Editor& editor : editors) {
            // The upper limit is 2^32 - 1, so that a packed address such as 4278976517 still lies
            // within the limits.
            TDefParameter* def = Def(70, editor.typedefWord, 0, 4294967295.0);
            // The same number as the GroupDefID given to group c above, so the definition refers
            // to a kind of group that the terminal has.
            def->RefGroupDefID = 300;
            TParValue3 value{};
            editor.value(value);
            TParameterInfoList selection;
            TImplScadaGroupItem* groups[] = {a, b, c};
            for (int i = 0; i < editor.parameters; ++i) {
                const double receivedAt = 45000.0 + ++valueMessages;
                StoreParValue(*groups[i]->Values, def->ParID, value, {receivedAt, receivedAt, NextReceiveOrder()});
                selection.Add(groups[i], def);
            }
            TfrmParsValueEdit frame(nullptr, &selection, session.get());
            QImage picture;
            onDialog = [&](QDialog& dialog) {
                dialog.show();
                if (editor.touch)
                    editor.touch(frame);
                PumpFor(50);
                picture = dialog.grab().toImage();
                return mrCancel;
            };
            frame.Execute();
            ASSERT_FALSE(picture.isNull()) << editor.name;
            EXPECT_TRUE(picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/%1-editor-%2.png").arg(editor.name, code)));
        }
    }
}

TEST_F(EditorPictures, HistoryAndVariantEditorsInBothLanguages)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    fake::FakeTables tables(server);
    session->Tables->Users->SetLocal(true);
    auto* bert = new TUserRecord();
    bert->Name = QStringLiteral("bert");
    session->Tables->Users->AddRecord(bert);
    std::uint32_t id = 1;
    // Builds one change record as the server sends it, with the old and the new value; the reason
    // is a child node and is left out when empty. The calls below run from newest to oldest: 18.5
    // to 19, 18 to 18.5, 20 to 18 and so on, each old value being the next record's new one. The
    // first ends at 19, the value that the "history" editor shows.
    const auto change = [&](double before, double after, const char* reason) {
        fake::TreeNode record{1, fake::U32(id++) + fake::U32(1) + fake::U32(0) + fake::F64(46000.4 - id) +
                                     fake::F64(before) + fake::F64(after), {}};
        if (*reason)
            record.children.push_back(fake::TreeNode{1, QByteArray(reason), {}});
        return record;
    };
    // Changes are logged for the temperature (ParID 80) only.
    tables.SetRecords(TParChangesList::ParChangesTableID,
                      {change(18.5, 19, "Teelt vraagt warmer & vochtiger"), change(18, 18.5, ""),
                       change(20, 18, "Nachtverlaging\nvoor de winter"), change(21, 20, ""), change(19, 21, "Proef")},
                      [](const fake::TreeNode&, const QByteArray& filter) {
                          // The ParID is read from bytes 8 to 11 of the filter. The variant rows
                          // use ParIDs 88 and 140, so no changes are returned for them.
                          return filter.size() >= 12 && filter.mid(8, 4) == fake::U32(80);
                      });
    // Power in W with the k prefix; a yes/no value of quantity 59.
    auto* watt = new TDefUnit();
    watt->ID = 70;
    watt->Unit = QStringLiteral("W");
    watt->Prefixes = 1u << 16 | 1u << 19;
    watt->Factor = 1.0;
    sysdb->Units->InsertSorted(static_cast<rtl::TObject*>(watt));
    // Quantity 7 refers to the watt unit by its ID 70; quantity 59 has no unit, which -1 marks.
    for (const auto& [quantityID, unit] : {std::pair{7, 70}, std::pair{59, -1}}) {
        auto* quantity = new TDefQuantity();
        quantity->ID = quantityID;
        quantity->Dimension = quantityID == 7 ? 1 : 0;
        quantity->FK_UnitID = quantity->FK_ViewUnitID = unit;
        quantity->Visible = true;
        sysdb->Quantities->InsertSorted(static_cast<rtl::TObject*>(quantity));
    }
    sysdb->Quantities->MaxQuantityID = 100;
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);

    struct Editor {
        const char* name;
        std::uint16_t typedefWord;
        // 0 stands for a plain number; any other value is the quantity of a variant.
        std::uint16_t quantity;
        double number;
        std::function<void(TfrmParsValueEdit&)> touch;
    };
    const std::vector<Editor> editors = {
        {"history", 0x000C, 0, 19, {}},
        {"variant-kw", 0x1100, 7, 2500,
         [](TfrmParsValueEdit& f) {
             // The stored 2500 is in W. The second entry is chosen first and then 2,5 is typed,
             // the same power in kW, since 2500 / 1000 = 2.5.
             f.cboQuantities->SetItemIndex(1);
             f.cboQuantitiesClick();
             f.txtValue->setText(QStringLiteral("2,5"));
         }},
        {"variant-yes-no", 0x1100, 59, 1, {}},
    };
    for (const auto& [language, code] : {std::pair{1, "nl"}, std::pair{2, "en"}}) {
        ASSERT_TRUE(vuskCore->SetLanguage(language));
        vuskCore->ReloadTexts();
        for (const Editor& editor : editors) {
            // The plain number gets ParID 80, the one with logged changes, and system unit 6. The
            // variants get 81 plus their quantity, so 88 and 140, and no system unit, because the
            // quantity travels with the value.
            TDefParameter* def = Def(editor.quantity ? 81 + editor.quantity : 80, editor.typedefWord, -1e6, 1e6,
                                     editor.quantity ? 0 : 6);
            TParValue3 value{};
            if (editor.quantity)
                TParValue3::create_variant(editor.quantity, 1000, &value, editor.number);
            else
                TParValue3::create_numeric(def->GetContentType(), 0, 1000, &value, 1.0, editor.number);
            const double receivedAt = 45000.0 + ++valueMessages;
            StoreParValue(*a->Values, def->ParID, value, {receivedAt, receivedAt, NextReceiveOrder()});
            TParameterInfoList selection;
            selection.Add(a, def);
            TfrmParsValueEdit frame(nullptr, &selection, session.get());
            QImage picture;
            onDialog = [&](QDialog& dialog) {
                dialog.show();
                // The changes arrive from the server while the dialog is open, so the picture
                // waits until they are loaded, for at most two seconds. A single parameter is
                // selected, which is what the history needs.
                PumpUntil([&] { return frame.FParChanges->Loaded; }, 2000);
                if (editor.touch)
                    editor.touch(frame);
                PumpFor(50);
                picture = dialog.grab().toImage();
                return mrCancel;
            };
            frame.Execute();
            // One item for each record made above. The frame outlives its dialog, so its list can
            // still be read after Execute.
            if (editor.typedefWord == 0x000C)
                EXPECT_EQ(frame.ChangeItems().size(), 5u);
            ASSERT_FALSE(picture.isNull()) << editor.name;
            EXPECT_TRUE(picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/%1-editor-%2.png").arg(editor.name, code)));
        }
    }
}

} // namespace

namespace {

// The meta-data dialog as the operator sees it: a pressure parameter with its simple limits, and a
// variant parameter with its quantity grid, in each language.
TEST_F(EditorPictures, MetaDataDialogInBothLanguages)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    a->GroupDefID = 300;
    a->InstanceNumber = 1;
    // Both definitions are made once and serve both languages; only the texts around them change.
    TDefParameter* pressure = Def(1, 0x000C, 0, 10, 1);
    pressure->Caption = QStringLiteral("Toevoerdruk");
    pressure->CaptionCurrent = true;
    pressure->UserPrivilege = 0x1E0A;
    TDefParameter* variant = Def(2, 0x1100, -1000, 1000);
    variant->EnumSelection = {255};
    for (const auto& [language, code] : {std::pair{1, "nl"}, std::pair{2, "en"}}) {
        ASSERT_TRUE(vuskCore->SetLanguage(language));
        vuskCore->ReloadTexts();
        // The second part of each pair only names the picture file; the form of the dialog follows
        // from the definition's typedef.
        for (const auto& [def, kind] : {std::pair{pressure, "simple"}, std::pair{variant, "quantities"}}) {
            QImage picture;
            QString seenTitle;
            // ShowMetaDataEditor runs its dialog through the same runner as the value editor, so
            // this callback receives it too.
            onDialog = [&](QDialog& dialog) {
                dialog.show();
                PumpFor(50);
                seenTitle = dialog.windowTitle();
                picture = dialog.grab().toImage();
                return mrCancel;
            };
            // No value is stored for either definition in this test; the dialog is opened for the
            // definition and its group alone.
            TParameterInfoList selection;
            selection.Add(a, def);
            ShowMetaDataEditor(session.get(), selection);
            // Compared with the core's text in the language just loaded; whatever the dialog adds
            // after it is left free.
            EXPECT_TRUE(seenTitle.startsWith(vuskCore->GetText(2471))) << seenTitle.toStdString();
            ASSERT_FALSE(picture.isNull());
            EXPECT_TRUE(
                picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/metadata-%1-%2.png").arg(QLatin1String(kind), QLatin1String(code))));
        }
    }
}

} // namespace
