/*
 * Exercises the editor for variant parameters, whose value carries its own quantity. The fixture
 * fills the definitions database with three quantities and their units, and Variant stores a value
 * for group a, after which a frame is laid out and its boxes are read. The first two tests look at
 * the offered units, representations and positions. The last two run the whole dialog through a
 * callback and compare the word sent to the server, and in one case the meta-data written, with
 * the expected ones.
 */
#include "tests/views/editor/PickingFixture.h"

#include "client/ParMetaDataList.h"
#include "client/ServerVersion.h"
#include "localdb/DefQuantity.h"
#include "localdb/TableQuantities.h"
#include "views/editor/ChoiceListItems.h"
#include "demo/server/FakeTables.h"

using bkv::parvalue::TParValue3;

namespace {

// Quantity 7 (power, dimension 1) in W with the prefixes none and k; quantity 12 in m3 without any
// prefix bit; quantity 59 without a view unit of its own (the fallback unit stands in).
class VariantEditor : public PickingFixture {
protected:
    void SetUp() override
    {
        PickingFixture::SetUp();
        AddQuantity(7, 1, AddUnit(70, "W", 1u << 16 | 1u << 19));
        AddQuantity(12, 1, AddUnit(71, "m3", 0));
        AddQuantity(59, 0, -1);
        // Selections may name quantities beyond this, such as 200 below, and those must be left
        // out.
        sysdb->Quantities->MaxQuantityID = 100;
        // Keeps the meta-data local for most tests; the one about storing switches this off again.
        session->ParMetaData->SetLocal(true);
        // The lowest version used here that still offers a choice of representation; 146.34
        // further down does not.
        session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);
    }

    // Returns the id it was given, so that a unit can be created inside the call that adds its
    // quantity.
    std::int32_t AddUnit(std::int32_t id, const char* text, std::uint32_t prefixes)
    {
        auto* unit = new TDefUnit();
        unit->ID = id;
        unit->Unit = QString::fromUtf8(text);
        unit->Prefixes = prefixes;
        unit->Factor = 1.0;
        sysdb->Units->InsertSorted(static_cast<rtl::TObject*>(unit));
        return id;
    }

    void AddQuantity(std::int32_t id, std::uint8_t dimension, std::int32_t unit)
    {
        auto* quantity = new TDefQuantity();
        quantity->ID = id;
        quantity->Dimension = dimension;
        quantity->FK_UnitID = unit;
        quantity->FK_ViewUnitID = unit;
        quantity->Visible = true;
        sysdb->Quantities->InsertSorted(static_cast<rtl::TObject*>(quantity));
    }

    // Records a representation for the parameter in the meta-data, under the terminal, the group
    // definition of a and the parameter's id. It has to be called before the frame is laid out,
    // and GroupDefID must not change in between, or the record is filed under another key.
    void UnitType(const TDefParameter* def, int type)
    {
        auto* record = new TParMetaDataRecord();
        record->ObjectKind = Terminal;
        record->ObjectID = a->GroupDefID;
        record->Key = def->ParID;
        record->Properties.Add(QStringLiteral("UnitType=%1").arg(type));
        session->ParMetaData->AddRecord(record);
    }

    // The limits of plus and minus 1e9 lie far outside the numbers used here, so range checks play
    // no part. The value goes to group a only; a frame for another group would find none.
    TDefParameter* Variant(std::uint32_t parId, std::uint16_t quantity, double number,
                           std::vector<std::uint16_t> selection = {})
    {
        TDefParameter* def = Def(parId, 0x1100, -1e9, 1e9);
        def->EnumSelection = std::move(selection);
        TParValue3 value{};
        TParValue3::create_variant(quantity, 1000, &value, number);
        Store(a, def, value);
        return def;
    }

    // Reads the code attached to each item, in list order, as the counterpart of Texts: the code
    // tells apart entries whose texts depend on the unit.
    static QList<std::int32_t> Codes(const TVuskComboBox* box)
    {
        QList<std::int32_t> codes;
        for (int i = 0; i < box->Items().Count(); ++i)
            codes << ChoiceObject(box, i);
        return codes;
    }
};

TEST_F(VariantEditor, UnitsPrefixesAndTheirPlaces)
{
    // Without a selection the value box, widened, stands alone with the units right beside it.
    auto frame = Frame({{a, Variant(90, 7, 2)}});
    // Both codes are quantity 7: the remainder 6610 stands for no prefix and 6910 for k, exponent
    // 3.
    EXPECT_EQ(Codes(frame->cboQuantities), (QList<std::int32_t>{76610, 76910}));
    EXPECT_EQ(Texts(frame->cboQuantities), (QStringList{"W", "kW"}));
    EXPECT_EQ(frame->cboQuantities->GetItemIndex(), 0);
    EXPECT_FALSE(frame->cboValue->isVisibleTo(frame->panValue));
    EXPECT_EQ(frame->txtValue->width(), 81 + 75 + 1);
    EXPECT_EQ(frame->cboQuantities->x(), frame->txtValue->x() + frame->txtValue->width());
    EXPECT_EQ(frame->cboQuantities->y(), frame->txtValue->y());
    EXPECT_EQ(frame->txtValue->text(), "2");
    EXPECT_EQ(frame->FInputControl, frame->txtValue);

    // Offered quantities follow the value's own; the current one, one above the highest and a
    // unit without prefixes add nothing. Codes come as the selection names them, 1255 ending them.
    frame = Frame({{a, Variant(91, 7, 2, {7, 200, 12, 1001, 1255, 1002})}});
    // The selection names 200, which lies above MaxQuantityID, and 12, whose unit has no prefix
    // bit, so the list is the same as without a selection.
    EXPECT_EQ(Codes(frame->cboQuantities), (QList<std::int32_t>{76610, 76910}));
    const QList<std::int32_t> codes = Codes(frame->cboValue);
    ASSERT_FALSE(codes.isEmpty());
    // Entry 1001 yields code 1. Code 2 may appear only once, although 1002 is still named after
    // the closing 1255.
    EXPECT_EQ(codes.front(), 1);
    EXPECT_EQ(codes.count(2), 1);
    EXPECT_TRUE(frame->cboValue->isVisibleTo(frame->panValue));
    EXPECT_FALSE(frame->txtValue->hasFrame());
    EXPECT_EQ(frame->cboQuantities->x(), frame->cboValue->x() + frame->cboValue->width());

    // Every visible quantity: the others follow, each once.
    frame = Frame({{a, Variant(92, 7, 2, {255})}});
    const QList<std::int32_t> every = Codes(frame->cboQuantities);
    EXPECT_EQ(every.mid(0, 2), (QList<std::int32_t>{76610, 76910}));
    // 59 times 10000 with choice 0. Quantity 12 would appear as 120000 by the same rule.
    EXPECT_TRUE(every.contains(590000));
    EXPECT_FALSE(every.contains(120000)); // m3 has no prefix to offer
}

TEST_F(VariantEditor, EnumerationQuantityByUnitTypeLevelAndServer)
{
    // The sample database's PE_BOOL_T: 0 Off, 1 On.
    TDefParameter* shown = Variant(93, 59, 1);
    auto frame = Frame({{a, shown}});
    EXPECT_FALSE(frame->txtValue->isVisibleTo(frame->panValue));
    ASSERT_GE(frame->cboValue->GetItemIndex(), 0);
    EXPECT_EQ(frame->cboValue->Items()[frame->cboValue->GetItemIndex()], "On");
    // One quantity in three representations, the last digit being the choice. This parameter has
    // no meta-data record and starts at choice 1, so its value 1 is shown as the enumeration text.
    EXPECT_EQ(Codes(frame->cboQuantities), (QList<std::int32_t>{590000, 590001, 590002}));
    EXPECT_EQ(frame->cboQuantities->GetItemIndex(), 1);

    TDefParameter* plain = Variant(94, 59, 2);
    // An explicit type 0 turns the same quantity into a plain number, entered in the text box and
    // listed as choice 0.
    UnitType(plain, 0);
    frame = Frame({{a, plain}});
    EXPECT_TRUE(frame->txtValue->isVisibleTo(frame->panValue));
    EXPECT_EQ(frame->txtValue->text(), "2");
    EXPECT_EQ(Texts(frame->cboQuantities).front(), "#2497");
    EXPECT_EQ(frame->cboQuantities->GetItemIndex(), 0);

    // Below level 30, or on a server that does not store the representation, only the own one.
    session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 34);
    EXPECT_EQ(Codes(Frame({{a, shown}})->cboQuantities), (QList<std::int32_t>{590001}));
    // The version is put back before the level is lowered, so that the single code expected next
    // comes from the level alone. It is 590000 this time because plain has type 0 as its own
    // representation.
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);
    host.LocalLevel = 20;
    session->Session = nullptr;
    EXPECT_EQ(Codes(Frame({{a, plain}})->cboQuantities), (QList<std::int32_t>{590000}));
}

TEST_F(VariantEditor, KilowattsReachTheServerInWatts)
{
    AnswerChangeSets(13);
    TDefParameter* def = Variant(95, 7, 1);
    selection = TParameterInfoList();
    selection.Add(a, def);
    TfrmParsValueEdit frame(nullptr, &selection, session.get());
    // The callback plays the user while Execute has the dialog open. Setting an item index is
    // followed by the click handler, called by hand, and the text is entered after the unit has
    // changed so that the 2 counts as kilowatts.
    onDialog = [&](QDialog&) {
        frame.cboQuantities->SetItemIndex(1);
        frame.cboQuantitiesClick();
        frame.txtValue->setText(QStringLiteral("2"));
        return mrOk;
    };
    frame.Execute();
    TParValue3 expected{};
    // 2 kW with exponent 3 is 2000 in the base unit, which is what has to travel.
    TParValue3::create_variant(7, 1000, &expected, 2000);
    // Words are keyed by group number, 10 being that of a. A group absent from the change set
    // would read as 0.
    EXPECT_EQ(SentWords()[10], Wire(expected));
}

TEST_F(VariantEditor, AChangedRepresentationIsStoredInTheMetaDataTable)
{
    fake::FakeTables tables(server);
    // The table starts empty and keeps what is written to it, so any record seen later comes from
    // this dialog.
    tables.SetRecords(TParMetaDataList::MetaDataTableID, {});
    tables.KeepWrites(TParMetaDataList::MetaDataTableID);
    session->ParMetaData->SetLocal(false);
    a->GroupDefID = 300; // meta-data of group definition 0 are never written
    AnswerChangeSets(13);
    // Created before the frame, so that the list of enumerations can include it.
    Enum(QStringLiteral("THREE"), {{0, "a"}, {1, "b"}, {2, "c"}});
    TDefParameter* def = Variant(96, 59, 1);
    selection = TParameterInfoList();
    selection.Add(a, def);
    TfrmParsValueEdit frame(nullptr, &selection, session.get());
    onDialog = [&](QDialog&) {
        frame.cboQuantities->SetItemIndex(2); // any enumeration
        frame.cboQuantitiesClick();
        // The list shows an enumeration by its joined item texts, not by its name, so the position
        // is looked up by "a, b, c". The order matters: representation first, then enumeration,
        // then value, as each choice decides what the next box offers.
        frame.cboEnums->SetItemIndex(static_cast<int>(Texts(frame.cboEnums).indexOf(QStringLiteral("a, b, c"))));
        frame.cboEnumsClick();
        frame.cboValue->SetItemIndex(2);
        frame.VariantChoiceClick();
        return mrOk;
    };
    EXPECT_EQ(frame.Execute().Applied, 2);
    QStringList stored;
    // A write may carry its data in the stream or, when that is empty, in the payload.
    for (const fake::Frame& write : server.ReceivedWith('t', 41))
        stored << QString::fromUtf8(write.stream.isEmpty() ? write.payload : write.stream);
    EXPECT_TRUE(stored.join('|').contains(QStringLiteral("UnitType=2"))) << stored.join('|').toStdString();
    EXPECT_TRUE(core.Popups.empty());
    // The enumeration is stored by name, next to the type 2 that matches code 590002.
    EXPECT_TRUE(stored.join('|').contains(QStringLiteral("EnumName=THREE"))) << stored.join('|').toStdString();
    TParValue3 expected{};
    // The third item, "c", has id 2, and that id is the number sent.
    TParValue3::create_variant(59, 1, &expected, 2);
    EXPECT_EQ(SentWords()[10], Wire(expected));
}

} // namespace
