/*
 * Checks the input/output list report from single cells up to whole text and workbook exports. The
 * generator tests run Build over a group list and a map of device types, then compare the gathered
 * records, links and boards, or the rows written from them. The other tests call the stream
 * writers, row writers and link functions directly on small hand-made data. A key of the device
 * map holds the board in its high byte and the connection in its low byte, so 0x0002 is board 0 on
 * connection 2.
 */
#include "platform/xlsx/ExcelAutomation.h"
#include "foundation/DecimalWords.h"
#include "reports/iolist/IOListGathering.h"
#include "reports/iolist/IOListTables.h"
#include "reports/iolist/StreamWriterExcel.h"
#include "reports/iolist/StreamWriterText.h"
#include "tests/reports/IOListFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

using bkv::output::StreamWriter;
using bkv::output::StreamWriter_Excel;
using bkv::output::StreamWriter_Text;

namespace {

using Cells = std::map<std::pair<std::int32_t, std::int32_t>, QString>;

// Flattens a sheet to (row, column) and text, both counted from 1. Number cells go through
// QString::number, so a cell written as the integer 7 compares equal to "7" and one expected map
// serves both kinds of cell.
Cells CellsOf(const xlsx::ExcelSheet& sheet)
{
    Cells cells;
    for (const auto& [at, cell] : sheet.Cells)
        cells[at] = cell.IsText ? cell.Text : QString::number(cell.Number);
    return cells;
}

// Runs each call sequence once against the text writer and once against the workbook writer, so
// the two forms cannot drift apart. For the workbook the final cursor is compared too, because
// later calls continue from it.
TEST(IOListStreamWriters, TextAndWorkbookFormsOfTheSameCalls)
{
    // The row and column are where the workbook cursor stands after the calls. In WriteText and
    // WriteInt the flag decides whether the cursor moves on to the next cell; in WriteRow it
    // decides whether the line ends. A row of n fields moves n columns even without a line end, so
    // "Print\tDeviceType" leaves column 3, and "x\t" does as well because its empty second field
    // counts.
    const struct {
        const char* name;
        std::function<void(StreamWriter&)> calls;
        QString text;
        Cells cells;
        std::int32_t row, column;
    } cases[] = {
        {"cells and a line end",
            [](StreamWriter& w) {
                w.WriteText(QStringLiteral("a"), true);
                w.WriteInt(7, true);
                w.WriteInt(8, false);
                w.NextLine();
            },
            QStringLiteral("a\t7\t8\n"), {{{1, 1}, "a"}, {{1, 2}, "7"}, {{1, 3}, "8"}}, 2, 1},
        {"a header row", [](StreamWriter& w) { w.WriteRow(QStringLiteral("Print\tDeviceType"), true); },
            QStringLiteral("Print\tDeviceType\n"), {{{1, 1}, "Print"}, {{1, 2}, "DeviceType"}}, 2, 1},
        {"a row without line end", [](StreamWriter& w) { w.WriteRow(QStringLiteral("Print\tDeviceType"), false); },
            QStringLiteral("Print\tDeviceType"), {{{1, 1}, "Print"}, {{1, 2}, "DeviceType"}}, 1, 3},
        {"an empty field is skipped", [](StreamWriter& w) { w.WriteRow(QStringLiteral("a\t\tb"), true); },
            QStringLiteral("a\t\tb\n"), {{{1, 1}, "a"}, {{1, 3}, "b"}}, 2, 1},
        {"a trailing TAB counts", [](StreamWriter& w) { w.WriteRow(QStringLiteral("x\t"), false); },
            QStringLiteral("x\t"), {{{1, 1}, "x"}}, 1, 3},
        {"an empty row only ends the line", [](StreamWriter& w) { w.WriteRow(QString(), true); },
            QStringLiteral("\n"), {}, 2, 1},
        {"an empty text still advances", [](StreamWriter& w) { w.WriteText(QString(), true); },
            QStringLiteral("\t"), {}, 1, 2},
        {"a negative number stays in its cell", [](StreamWriter& w) { w.WriteInt(-5, false); },
            QStringLiteral("-5"), {{{1, 1}, "-5"}}, 1, 1},
        {"separators inside a cell become blanks",
            [](StreamWriter& w) { w.WriteText(QStringLiteral("a\tb\r\nc"), true); },
            QStringLiteral("a b  c\t"), {{{1, 1}, "a b  c"}}, 1, 2},
    };
    for (const auto& c : cases) {
        QString text;
        // The writer appends to the string it was given, so the string has to outlive it. Other
        // tests rely on this too: they clear the string and go on with the same writer.
        StreamWriter_Text textWriter(text);
        c.calls(textWriter);
        EXPECT_EQ(text, c.text) << c.name;

        ExcelAutomation session;
        // A new workbook for each case keeps cells of the previous case out of the comparison,
        // which covers the whole sheet.
        session.NewHiddenWorkbook();
        ASSERT_TRUE(session.SelectSheet(1));
        StreamWriter_Excel excel(session);
        c.calls(excel);
        EXPECT_EQ(CellsOf(*session.Sheet), c.cells) << c.name;
        EXPECT_EQ(excel.Row, c.row) << c.name;
        EXPECT_EQ(excel.Column, c.column) << c.name;
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class IOListTables : public IOListFixture {};

TEST_F(IOListTables, CellTexts)
{
    // The arguments are connection, board and channel. A board of 255 or -1 means no board and
    // drops out of the address, while board 0 is a real board and is printed.
    EXPECT_EQ(IOListAddressText(3, 255, 12), QStringLiteral("3.12"));
    EXPECT_EQ(IOListAddressText(3, 0, 12), QStringLiteral("3.0.12"));
    EXPECT_EQ(IOListAddressText(3, -1, -4), QStringLiteral("3.-4"));
    EXPECT_EQ(IOKindText(1), QStringLiteral("Ana Inp"));
    // The units checked in these tests follow unit minus 155: 156 gives kind 1, 157 gives 2 and
    // 159 gives 4. The neighbours 155 and 160 fall outside and give kind 0 with an empty text.
    EXPECT_EQ(IOKindFromUnitID(159), (IOListEnum{4, QStringLiteral("Dig Out")}));
    EXPECT_EQ(IOKindFromUnitID(160), (IOListEnum{0, QString()}));
    EXPECT_EQ(IOKindFromUnitID(155), (IOListEnum{0, QString()}));

    // The nine numbers are all different, so that a swapped column shows up in the row below.
    IOListRecordEx r = MakePointRecord<IOListRecordEx>(4, 3, 255, 12, {2, 0, 3}, {{4, {}}, {0, {}}, {2, "Dig Inp"}},
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {{"12.5", ""}, {"12.5", "V"}}, "Pump", "", 0, -1);
    QString text;
    StreamWriter_Text w(text);
    WriteInputRow(r, w);
    // The first two fields are skipped. With Flags[1] at 0 the online state is unknown: the cell
    // reads n/a, the address is added to the description and the 13 setting columns stay empty.
    // Their TABs are still written, so that the order numbers added later land in their own
    // columns.
    EXPECT_EQ(text.section(u'\t', 2), QStringLiteral("2 Dig Inp\tPump: 3.12\tyes\tn/a\t") + QString(13, u'\t'));
    text.clear();
    // A known online state, even "no", fills the settings. A flag of 2 reads yes, while 1 and also
    // 3 read no, as the clipping cell shows for Flags[2]. The numbers are not written in storage
    // order: the interval is Numbers[5], and Numbers[7] comes before Numbers[6], hence "8" and
    // then "7" at the end. Numbers[8], here 9, is not printed.
    r.Flags[1] = 1;
    WriteInputRow(r, w);
    EXPECT_EQ(text.section(u'\t', 2), QStringLiteral(
        "2 Dig Inp\tPump\tyes\tno\t4 \t0 \t6\t1\t2\t3\t4\tno\t5\t12.5\t12.5 V\t8\t7\t"));
}

TEST_F(IOListTables, ContinuationRows)
{
    IOListRecordEx r = MakePointRecord<IOListRecordEx>(0, 1, 0, 2, {0, 0, 0}, {{}, {}, {}},
        std::vector<std::int32_t>(9, 0), {{}, {}}, "", "", 0, -1);
    // The first link belongs to the record's main row, so continuation rows start with the second.
    // The suborder is the link's position counted from 1, and a skipped link still uses up its
    // number: the rows get 2 and 4, not 2 and 3.
    r.Links = {{0, -1}, {0, 12}, {-1, 0}, {0, 3}};
    QString text;
    StreamWriter_Text w(text);
    WriteInputLinkRows({InputLeadingColumns, *groups}, r, 5, w);
    // No groups: every link points past them and has an empty text; the negative one is skipped.
    const QString row = QStringLiteral("\t\t\t") + QString(16, u'\t') + QStringLiteral("5\t");
    EXPECT_EQ(text, row + "2\n" + row + "4\n");

    IOListDoubtRecord d = MakeDoubtRecord(13, 1, 0, 2, 286, "", "", 0, 1);
    // MakeDoubtRecord already stored the first link, so this second one gives the single
    // continuation row with suborder 2.
    d.Links.push_back({0, 2});
    text.clear();
    WriteDoubtLinkRows({DoubtLeadingColumns, *groups}, d, 1, w);
    EXPECT_EQ(text, QStringLiteral("\t\t\t\t\t\t\t1\t2\n"));
}

TEST_F(IOListTables, PlaceholderKinds)
{
    // On this board analog input channel 5 still has a kind and 9 has none; for digital inputs
    // channel 2 is the last one with a kind. A channel past the end keeps its address text but
    // gets an empty kind cell.
    const IOListBoardType board{20, 6, 2, 1, 2, 8, 4, 8, 0};
    const struct {
        std::int32_t kind, channel;
        const char* text;
    } cases[] = {{1, 5, "I/R"}, {1, 9, ""}, {1, 1, "I/V/R"}, {2, 2, "Dig"}, {2, 3, ""}};
    for (const auto& c : cases) {
        // Board 255 leaves the board out of the address, so channel 5 reads 1.5. Both state cells
        // are n/a because no group stands behind a placeholder.
        const auto p = MakePlaceholderRecord<IOListRecordEx>(20, 1, 255, c.kind, c.channel, "Term - IOin", "", {-1, -1});
        QString text;
        StreamWriter_Text w(text);
        WritePlaceholderRow(p, w, board);
        EXPECT_EQ(text.section(u'\t', 2, 5), QStringLiteral("%1\tTerm - IOin: 1.%2\tn/a\tn/a").arg(c.text).arg(c.channel))
            << c.kind << " " << c.channel;
    }
    const auto out = MakePlaceholderRecord<IOListRecord>(20, 1, 255, 3, 2, "x", "", {-1, -1});
    QString text;
    StreamWriter_Text w(text);
    WritePlaceholderRow(out, w, board);
    EXPECT_EQ(text.section(u'\t', 2, 2), QString()) << "channel 2 above the one analog output";
    // The 14 closing TABs step over the columns from OutputType to Interval Timer, so that
    // PrintOrder, column 20 counted from 0, still falls into place.
    EXPECT_TRUE(text.endsWith(QString(14, u'\t')));
}

// Adds nothing to the fixture; it names the suite of the tests that run the generator.
class IOListGathering : public IOListFixture {};

// A device in the map is not enough for a board entry: without a group or a reference on one of
// its points, the board lists stay empty as well.
TEST_F(IOListGathering, NoIOGroupsGivesEmptyLists)
{
    Group(1, 0, "Plain");
    IOListGenerator generator(*groups, {{0x0001, 4}});
    generator.Build();
    EXPECT_TRUE(generator.Inputs.empty() && generator.Outputs.empty() && generator.Doubts.empty());
    EXPECT_TRUE(generator.InputBoards.empty() && generator.OutputBoards.empty() && generator.DoubtBoards.empty());
}

TEST_F(IOListGathering, InputGroupSettings)
{
    // The first group carries one setting of each sort that needs converting; the groups after it
    // cover a wrong value type, address 0.0 and a missing value list.
    TImplScadaGroupItem* g = Input(1, 0, 3, 6);
    Set(g, 1, Int(5));
    Set(g, 7, Int(0));
    Set(g, 10, Real(12.7));
    Set(g, 11, Real(-12.7));
    Set(g, 9, Int(5, bkv::parvalue::pvst_dtime_min16));
    Set(g, 18, TParValue3{}); // not valid
    // This overwrites the IO word that Input has just set, leaving a plain integer under parameter
    // 3.
    Input(2, 0, 1, 1)->Values->GetOrAddItem(3)->Value = Int(4); // not an IO word: no record
    TImplScadaGroupItem* zero = Group(31, 0, "Zero");
    Set(zero, 3, IO(0, 0, 4));
    // Build has to pass over a group without a value list.
    Group(31, 2, "Third")->Values = nullptr;

    IOListGenerator generator(*groups, {{0x0001, 4}});
    generator.Build();
    ASSERT_EQ(generator.Inputs.size(), 2u);
    const IOListRecordEx& r = generator.Inputs[0];
    EXPECT_EQ(r.DeviceType, 4);
    EXPECT_EQ(r.Channel, 3);
    // The flags distinguish three states: 2 for yes, 1 for no, 0 for not known. Here the online
    // value 1 gives 2 and the clipping value 0 gives 1.
    EXPECT_EQ(r.Flags, (std::vector<std::int32_t>{2, 2, 1}));
    EXPECT_EQ(r.Enums[0].first, 6);
    EXPECT_EQ(r.Enums[2], (IOListEnum{2, "Dig Inp"})) << "input type 6 is digital";
    EXPECT_FALSE(IsAnalogIOPoint(r));
    // Fractions are cut off towards zero, not rounded: 12.7 gives 12 and -12.7 gives -12, where
    // rounding would give 13 and -13.
    EXPECT_EQ(r.Numbers[0], 12);
    EXPECT_EQ(r.Numbers[1], -12);
    EXPECT_EQ(r.Numbers[5], 300) << "minutes become seconds";
    EXPECT_EQ(r.Numbers[6], 0) << "a value that is not valid stays empty";
    EXPECT_EQ(r.Numbers[8], 0) << "the group's index";
    // A record made from a group starts with a link to that group itself: the group's index in the
    // list and -1 in place of a parameter ID.
    EXPECT_EQ(r.Links, (std::vector<IOListLink>{{0, -1}}));
    EXPECT_EQ(generator.Inputs[1].DeviceType, 0) << "a group on address 0.0 still gives a record";
    ASSERT_EQ(generator.InputBoards.size(), 2u);
    // The boards do not follow the order of the records: the board at 0.0 comes first although its
    // record is the second.
    EXPECT_EQ(generator.InputBoards[0].Type.DeviceType, 0);
    EXPECT_EQ(generator.InputBoards[0].Type.DigitalInputs, 0);
    EXPECT_EQ(generator.InputBoards[1].Type.DigitalInputs, 3);
}

TEST_F(IOListGathering, ReferencesAndLinks)
{
    Def(50, 156, "Analog ref");
    Def(51, 157, "Digital ref");
    Def(52, 159, "Out ref");
    // The group indices used in the links below follow the order of creation: 0 and 1 for these
    // two inputs, then 2, 3 and 4 for the Ctrl groups. Two groups on the same point give two
    // records.
    Input(1, 0, 2, 6);  // digital input, input type 6
    Input(1, 0, 2, 4, "Twin");
    TImplScadaGroupItem* a = Group(1, 0, "Ctrl");
    Set(a, 51, IO(1, 0, 2));  // digital reference: linked to the first digital input
    Set(a, 50, IO(1, 0, 2));  // analog reference: a record of its own
    TImplScadaGroupItem* b = Group(1, 0, "Ctrl2");
    Set(b, 51, IO(1, 0, 2));
    // The same absent point is referenced from two groups, so that a repeated reference is shown
    // to create nothing either.
    Set(b, 50, IO(9, 0, 1));  // no device there: no record, and none later
    TImplScadaGroupItem* c = Group(1, 0, "Ctrl3");
    Set(c, 50, IO(9, 0, 1));
    Set(c, 52, IO(1, 0, 5));  // an output reference to a point without group

    IOListGenerator generator(*groups, {{0x0001, 4}});
    generator.Build();
    ASSERT_EQ(generator.Inputs.size(), 3u);
    EXPECT_EQ(generator.Inputs[0].Links, (std::vector<IOListLink>{{0, -1}})) << "a counter takes no digital reference";
    // The counter at index 0 comes first on the point but refuses the digital reference, so both
    // references go to the twin with type item 4.
    EXPECT_EQ(generator.Inputs[1].Links, (std::vector<IOListLink>{{1, -1}, {2, 51}, {3, 51}}));
    // The analog reference found no analog record on the point and got one of its own, which
    // starts with the link to the referencing group 2. It is in use but its online state is
    // unknown, and -1 as the last number says that it has no group of its own.
    const IOListRecordEx& made = generator.Inputs[2];
    EXPECT_EQ(made.Links, (std::vector<IOListLink>{{2, 50}}));
    EXPECT_EQ(made.Flags, (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(made.Enums[2], (IOListEnum{1, "Ana Inp"}));
    EXPECT_EQ(made.Numbers.back(), -1);
    EXPECT_EQ(made.ParameterCaption, "Analog ref");
    EXPECT_EQ(made.Description, "Ctrl");
    ASSERT_EQ(generator.Outputs.size(), 1u);
    EXPECT_EQ(generator.Outputs[0].Enums[1], (IOListEnum{4, "Dig Out"}));

    // The arguments after the records are device type, connection, board, channel, IO kind, group
    // index and parameter ID. Group 2 with parameter 51 is already linked, so the call returns
    // false and the list keeps its three links.
    EXPECT_FALSE(AddInputLink(generator.Inputs, 4, 1, 0, 2, 2, 2, 51)) << "a pair is attached once";
    EXPECT_EQ(generator.Inputs[1].Links.size(), 3u);
}

// An input's scaled range is shown in the unit of the quantity its value carries, whatever the
// parameter's definition says: each input of one group definition its own unit.
TEST_F(IOListGathering, OutputRangeInTheUnitOfItsValuesQuantity)
{
    // Both definitions have unit 0 and are shared by all four inputs, so the different units
    // expected below can only come from the values.
    for (std::uint32_t par : {12u, 13u}) {
        Def(par, 0);
        definitions.defs[par]->Typedef = 4352; // a variant
        definitions.defs[par]->Typed = true;
    }
    const auto variant = [](std::uint16_t quantity, double x) {
        TParValue3 v{};
        TParValue3::create_from_variant_word(bkv::parvalue::pvst_variant, 0, 0, &v, 1.0, TVariant32::Make(quantity, x));
        return v;
    };
    // The quantity also sets the decimals: 43 shows one, 60 and 61 show none here. Quantity 0 has
    // no unit and leaves no blank after the number.
    const struct {
        std::uint16_t quantity;
        double minimum, maximum;
        const char *low, *high;
    } cases[] = {{43, -40, 60, "-40.0 \u00B0C", "60.0 \u00B0C"}, {60, 0, 40, "0 m/s", "40 m/s"},
        {61, 0, 250, "0 cm", "250 cm"}, {0, 0, 1, "0", "1"}};
    for (const auto& c : cases) {
        // The group count is read before Input adds its group, so the channels run 1, 2, 3, 4 and
        // no two inputs share a point.
        TImplScadaGroupItem* g = Input(1, 1, 1 + static_cast<std::int32_t>(groups->Count()), 1);
        Set(g, 12, variant(c.quantity, c.minimum));
        Set(g, 13, variant(c.quantity, c.maximum));
    }
    IOListGenerator generator(*groups, {{0x0101, 4}});
    generator.Build();
    // Fatal on purpose, because the loop below indexes the records by case number.
    ASSERT_EQ(generator.Inputs.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QString text;
        StreamWriter_Text w(text);
        WriteInputRow(generator.Inputs[i], w);
        const QStringList cells = text.split(u'\t');
        // Columns 15 and 16, counted from 0, are Output Min and Output Max. QStringList::value
        // returns an empty string for a missing column, so a short row fails the comparison and
        // does not stop the program.
        EXPECT_EQ(cells.value(15), QString::fromUtf8(cases[i].low)) << cases[i].quantity;
        EXPECT_EQ(cells.value(16), QString::fromUtf8(cases[i].high)) << cases[i].quantity;
    }
}

// Which references a record takes: digital ones only on input type 4, output type 2 and, for type
// item 0 or one beyond the enumeration, the digital IO kinds; analog ones on every other record.
TEST(IOListLinks, ClassOfEachTypeItem)
{
    // A known type item settles the class alone: item 6 stays non-digital although its kind is 2.
    // Only items outside the enumeration fall back to the kind, and -1 counts as outside. Inputs
    // know the items 1 to 7 and outputs 1 to 3, so item 4 is a known type for an input but falls
    // back for an output.
    const struct {
        std::int32_t item, kind;
        bool digital;
    } inputs[] = {{1, 1, false}, {2, 1, false}, {3, 1, false}, {4, 2, true}, {5, 1, false}, {6, 2, false},
        {7, 2, false}, {0, 0, false}, {0, 1, false}, {0, 2, true}, {0, 4, true}, {0, 5, false}, {0, 6, false},
        {8, 2, true}, {9, 1, false}, {-1, 2, true}},
      outputs[] = {{1, 3, false}, {2, 4, true}, {3, 4, false}, {0, 0, false}, {0, 3, false}, {0, 4, true},
        {0, 2, true}, {0, 5, false}, {0, 7, false}, {4, 4, true}, {5, 3, false}};
    for (const auto& c : inputs) {
        std::vector<IOListRecordEx> records{MakePointRecord<IOListRecordEx>(4, 1, 1, 3, {2, 2, 0},
            {{c.item, {}}, {0, {}}, {c.kind, {}}}, std::vector<std::int32_t>(9, 0), {{}, {}}, "In", "", 0, -1)};
        EXPECT_EQ(IsDigitalForLink(records[0]), c.digital) << "input " << c.item << " kind " << c.kind;
        // A digital and an analog reference are offered in turn and exactly one may be accepted,
        // so the record ends up with two links: its own and the accepted one.
        EXPECT_EQ(AddInputLink(records, 4, 1, 1, 3, 2, 5, 51), c.digital) << "input " << c.item << " kind " << c.kind;
        EXPECT_EQ(AddInputLink(records, 4, 1, 1, 3, 1, 5, 50), !c.digital) << "input " << c.item << " kind " << c.kind;
        EXPECT_EQ(records[0].Links.size(), 2u);
    }
    for (const auto& c : outputs) {
        // An output record keeps its IO kind in Enums[1] and has 12 numbers, where an input record
        // has the kind in Enums[2] and 9 numbers.
        std::vector<IOListRecord> records{MakePointRecord<IOListRecord>(14, 5, 255, 2, {2, 2},
            {{c.item, {}}, {c.kind, {}}}, std::vector<std::int32_t>(12, 0), {{}, {}}, "Out", "", 0, -1)};
        EXPECT_EQ(AddOutputLink(records, 14, 5, 255, 2, 4, 5, 52), c.digital) << "output " << c.item << " kind " << c.kind;
        EXPECT_EQ(AddOutputLink(records, 14, 5, 255, 2, 3, 5, 53), !c.digital) << "output " << c.item << " kind " << c.kind;
    }
}

// With the counter alone on the point, the digital reference is dropped altogether: it is not
// linked, and no second record is made for it. An analog reference to such a point does get its
// own record, as ReferencesAndLinks shows.
TEST_F(IOListGathering, DigitalReferenceToACounterIsNotAttached)
{
    Def(51, 157, "Digital ref");
    Input(1, 0, 2, 6, "Counter");
    TImplScadaGroupItem* a = Group(1, 0, "Ctrl");
    Set(a, 51, IO(1, 0, 2));
    IOListGenerator generator(*groups, {{0x0001, 4}});
    generator.Build();
    ASSERT_EQ(generator.Inputs.size(), 1u);
    EXPECT_EQ(generator.Inputs[0].Links, (std::vector<IOListLink>{{0, -1}}));
}

TEST_F(IOListGathering, Doubts)
{
    Def(60, 283, "Sensor");
    Def(61, 286, "Other");
    Def(62, 284, "Exempt");
    TImplScadaGroupItem* g = Group(1, 0, "Ctrl");
    Set(g, 60, IO(1, 0, 1)); // unit 283 on type 20: not a doubt
    Set(g, 61, IO(1, 0, 2)); // unit 286 on type 20: a doubt
    Set(g, 62, IO(2, 0, 1)); // unit 284 on type 21: a doubt
    TImplScadaGroupItem* h = Group(1, 0, "Ctrl2");
    Set(h, 61, IO(1, 0, 2)); // the same point again: a further link
    Set(h, 62, IO(3, 0, 1)); // no device: nothing
    // References held by groups of segment 31 add no doubts, whether the group is an input or not:
    // channels 7 and 8 are missing from the two records expected below.
    TImplScadaGroupItem* third = Group(31, 2, "Third");
    Set(third, 61, IO(1, 0, 7));
    TImplScadaGroupItem* in = Input(1, 0, 4, 4);
    Set(in, 61, IO(1, 0, 8));

    // Whether a unit is doubtful depends on the device type found at the point, hence two types
    // here. Connection 3 is left out of the map, so the reference to it gives nothing.
    IOListGenerator generator(*groups, {{0x0001, 20}, {0x0002, 21}});
    generator.Build();
    ASSERT_EQ(generator.Doubts.size(), 2u);
    EXPECT_EQ(generator.Doubts[0].UnitID, 286);
    // One record stands for the point; the group indices 0 and 1 are the two Ctrl groups that
    // refer to it with parameter 61.
    EXPECT_EQ(generator.Doubts[0].Links, (std::vector<IOListLink>{{0, 61}, {1, 61}}));
    EXPECT_EQ(generator.Doubts[0].ParameterCaption, "Other");
    EXPECT_EQ(generator.Doubts[1].DeviceType, 21);
    EXPECT_EQ(generator.Doubts[1].UnitID, 284);
    ASSERT_EQ(generator.DoubtBoards.size(), 2u);
    EXPECT_EQ(generator.DoubtBoards[0].Type.DeviceType, 20);
}

TEST_F(IOListGathering, CircuitBoardViewListsEveryChannel)
{
    Input(1, 0, 2, 6, "Door");     // digital input type 6: shown at digital channel 2
    Input(1, 0, 1, 1, "Temp");     // analog channel 1
    Input(1, 0, 3, 1, "Beyond");   // analog channel 3 of a board with 4: shown
    Input(1, 0, 0, 1, "Zero");     // channel 0: never shown on a board
    // Connection 2 has a device but no input group, so it must not add rows to the view.
    IOListGenerator generator(*groups, {{0x0001, 20}, {0x0002, 13}});
    generator.Build();

    QString text;
    StreamWriter_Text w(text);
    generator.WriteInputsByCircuitBoard(generator.Inputs, generator.InputBoards, w, false);
    QStringList rows = text.split(u'\n');
    // The text ends with a line end, so the split leaves an empty last element.
    rows.removeLast();
    // Two header rows, then four analog and two digital channels of the one board. Channels
    // without a group get a placeholder row.
    ASSERT_EQ(rows.size(), 2 + 6);
    const auto cell = [&](int row, int column) { return rows[row].split(u'\t')[column]; };
    const char* expected[] = {"Temp", "Term7 - IOin: 1.0.2", "Beyond", "Term7 - IOin: 1.0.4", "Term7 - IOin: 1.0.1", "Door"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cell(2 + i, 3), QString::fromUtf8(expected[i])) << i;
        // The print order runs on from the analog to the digital channels: Door is digital channel
        // 2 but gets number 6.
        EXPECT_EQ(cell(2 + i, 19), QString::number(i + 1)) << i;
    }

    text.clear();
    generator.WriteInputsByConnection(generator.Inputs, false, w);
    rows = text.split(u'\n');
    // This view lists records only, without placeholders, so channel 0 appears here. The kind
    // sorts before the channel: Door on channel 2 comes after Beyond on channel 3.
    EXPECT_EQ(rows[2].split(u'\t')[3], "Zero");
    EXPECT_EQ(rows[5].split(u'\t')[3], "Door") << "analog records first, then digital";

    // Cleared after Build, which shows that the placeholder texts take the terminal name at the
    // time of writing.
    groups->TerminalName.clear();
    text.clear();
    generator.WriteInputsByCircuitBoard(generator.Inputs, generator.InputBoards, w, false);
    EXPECT_EQ(text.split(u'\n')[3].split(u'\t')[3], " - IOin: 1.0.2") << "no terminal name";
}

TEST_F(IOListGathering, TextReportOfEmptyLists)
{
    // Without devices and groups only titles and headers are left, so the whole report can be
    // compared as one string.
    IOListGenerator generator(*groups, {});
    generator.Build();
    QString text;
    ASSERT_TRUE(generator.WriteTextReport(text));
    const QString in = QStringLiteral(
        "Print\tDeviceType\tIO-Type\tDescription\tIsInUse\tIsOnline\tInputType\tSubtype\tInterval\tFull Input Min\t"
        "Full Input Max\tUsed Input Min\tUsed Input Max\tClippingOn\tMeasured\tOutput Min\tOutput Max\tGeneric Index\t"
        "Calibration Timer\tPrintOrder\tSubOrder\n"
        "[n.n]\t[type]\t[text]\t[text]\t[y/n]\t[y/n]\t[text]\t[text]\t[sec]\t[int]\t[int]\t[int]\t[int]\t[y/n]\t[value]\t"
        "[value, unit]\t[value, unit]\t[int]\t[sec]\t[int]\t[int]\n");
    // Both output header rows end with two line ends, so a blank line follows each of them; the
    // input and doubt headers have one each.
    const QString out = QStringLiteral(
        "Print\tDeviceType\tIO-Type\tDescription\tIsInUse\tIsOnline\tOutputType\tOutputInterval\tInput Min\tInput Max\t"
        "Output Min\tOutput Max\tOutput Value\tOutput Time\tGeneric Index\tErrorCount\tTimer\tInterruptFlag\t"
        "Index DeviceType\tInterval Timer\tPrintOrder\tSubOrder\n\n"
        "[n.n]\t[type]\t[text]\t[text]\t[y/n]\t[y/n]\t[text]\t[int]\t[value, unit]\t[value, unit]\t[int]\t[int]\t[int]\t"
        "[int]\t[int]\t[int]\t[int]\t[int]\t[int]\t[int]\t[int]\t[int]\n\n");
    const QString doubt = QStringLiteral(
        "Print\tDeviceType\tIO-Type\tDescription\tIsInUse\tIsOnline\tUnitID\tPrintOrder\tSubOrder\n"
        "[n.n]\t[type]\t[text]\t[text]\t[y/n]\t[y/n]\t[int]\t[int]\t[int]\n");
    const QString gap = QStringLiteral("\n\n\n");
    // Doubts have only the view by connection, and the report closes with a single line end, not
    // with the gap that separates the other sections.
    EXPECT_EQ(text, "Inputs-by-Connection\t" + gap + in + gap + "Inputs-by-CircuitBoard\t" + gap + in + gap
                        + "Outputs-by-Connection\t" + gap + out + gap + "Outputs-by-CircuitBoard\t" + gap + out + gap
                        + "Doubts-by-Connection\t" + gap + doubt + "\n");
}

TEST_F(IOListGathering, WorkbookSheetsAlignmentsAndPanes)
{
    // One sheet is too few for the five views and seven are more than needed, so both adding
    // sheets and leaving spare ones alone are covered.
    for (std::int32_t sheets : {1, 7}) {
        IOListGenerator generator(*groups, {});
        generator.Build();
        ExcelAutomation session;
        EXPECT_FALSE(generator.ExportToExcel(session)) << "no workbook open";
        session.NewHiddenWorkbook();
        ASSERT_EQ(session.EnsureSheetCount(sheets, 2, 0), sheets);
        ASSERT_TRUE(generator.ExportToExcel(session));
        // Exporting again into the same workbook has to reuse the five sheets. The alignment lists
        // must not grow either: 21, 22 and 9 are the column counts of the three headers, not twice
        // that.
        ASSERT_TRUE(generator.ExportToExcel(session));
        EXPECT_EQ(generator.InputAlignments.size(), 21u);
        EXPECT_EQ(generator.OutputAlignments.size(), 22u);
        EXPECT_EQ(generator.DoubtAlignments.size(), 9u);
        ASSERT_EQ(session.Sheets->Count(), std::max(sheets, 5));
        const QStringList names{"Inputs-by-Connection", "Inputs-by-CircuitBoard", "Outputs-by-Connection",
            "Outputs-by-CircuitBoard", "Doubts-by-Connection"};
        for (std::int32_t i = 1; i <= 5; ++i) {
            const xlsx::ExcelSheet* sheet = session.Sheets->Item(i);
            EXPECT_EQ(sheet->Name, names[i - 1]);
            EXPECT_TRUE(sheet->Frozen);
            // The two header rows and the first three columns stay in view while scrolling.
            EXPECT_EQ(sheet->SplitRow, 2);
            EXPECT_EQ(sheet->SplitColumn, 3);
            EXPECT_EQ(sheet->Cells.at({1, 1}).Text, "Print");
            EXPECT_EQ(sheet->Cells.at({2, 2}).Text, "[type]");
            // With empty lists nothing is written below the two header rows.
            EXPECT_EQ(sheet->Cells.count({3, 1}), 0u);
        }
        // The extra line end of the output headers appears in the text report only and must not
        // get into the last cell of the row.
        EXPECT_EQ(session.Sheets->Item(3)->Cells.at({1, 22}).Text, "SubOrder") << "no line feed inside the cell";
        EXPECT_EQ(session.Sheets->Item(3)->Cells.at({2, 22}).Text, "[int]");
        if (sheets == 7) {
            EXPECT_TRUE(session.Sheets->Item(6)->Cells.empty());
        }
        // The export moves through five sheets but has to leave the first one active.
        EXPECT_EQ(session.Sheets->Active(), session.Sheets->Item(1));
    }
}

} // namespace
