/*
 * Opens the value editor's change history on one parameter and checks the entries it builds from
 * the records a fake server's table holds. The tests pack each change as raw table bytes and
 * register the records under the filter the editor asks with, before the editor opens. Loading
 * runs through the event loop, so they pump it until the list or its entries have arrived. They
 * then compare the entries' text, rectangles and scroll range. The last test instead lets the
 * history load and reload inside the running dialog.
 */
#include "tests/views/editor/PickingFixture.h"

#include "app/mainwindow/PaintBox.h"
#include "client/ParChangesList.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTimeFormat.h"
#include "demo/server/FakeTables.h"

#include <QScrollBar>

#include <bit>

using bkv::parvalue::TParValue3;
using fake::TreeNode;

namespace {

// The history of one parameter as table 16 serves it: the records the subscription's 12-byte
// filter (terminal, scada group, ParID) names.
class ChangeHistory : public PickingFixture {
protected:
    // Created in SetUp and not with the fixture, because it takes the server that the base class
    // has set up by then.
    std::unique_ptr<fake::FakeTables> tables;
    // Days with the time of day as the fraction, so .25 is 06:00. Entries show it in local time.
    static constexpr double ChangeTime = 46000.25; // universal time

    void SetUp() override
    {
        PickingFixture::SetUp();
        tables = std::make_unique<fake::FakeTables>(server);
        session->Tables->Users->SetLocal(true);
        // Records name their user by number: 1 finds bert here, while 17 finds nobody and ends up
        // as the UserID text.
        auto* bert = new TUserRecord();
        bert->Name = QStringLiteral("bert");
        session->Tables->Users->AddRecord(bert); // local id 1
    }

    // For plain numbers: both values become 8-byte doubles. Fields that hold something else go
    // through the byte array overload.
    static TreeNode Change(std::uint32_t user, double before, double after, const QString& reason = {})
    {
        return Change(user, fake::F64(before), fake::F64(after), reason);
    }
    // Lays a record out as id, user, a zero word, time, before and after. With 4-byte words and
    // 8-byte values, before starts at byte 20 and after at byte 28, so both arrays must be 8 bytes
    // long.
    static TreeNode Change(std::uint32_t user, const QByteArray& before, const QByteArray& after,
                           const QString& reason = {})
    {
        // Counts on over all tests of the process, so no two records share an id and no test can
        // expect a certain one.
        static std::uint32_t id = 1;
        TreeNode record{1, fake::U32(id++) + fake::U32(user) + fake::U32(0) + fake::F64(ChangeTime) + before + after, {}};
        // The reason travels as a child node in UTF-8. Without one there is no child at all, which
        // leaves the entry's ReasonRect empty.
        if (!reason.isEmpty())
            record.children.push_back(TreeNode{1, reason.toUtf8(), {}});
        return record;
    }

    // Serves these records for the parameter and opens its editor's history.
    std::unique_ptr<TfrmParsValueEdit> History(TDefParameter* def, std::vector<TreeNode> records)
    {
        // Captured by value below, because the table keeps the lambda after this method has
        // returned.
        const QByteArray filter = fake::U32(Terminal) + fake::U32(a->GroupID()) + fake::U32(def->ParID);
        tables->SetRecords(TParChangesList::ParChangesTableID, std::move(records),
                           [filter](const TreeNode&, const QByteArray& asked) { return asked.left(12) == filter; });
        auto frame = Frame({{a, def}});
        frame->OpenChangeHistory();
        // The wait is bounded: if the list never loads, the test goes on and fails at its own
        // count of entries.
        PumpUntil([&] { return frame->FParChanges->Loaded; }, 2000);
        // Lets work still queued when Loaded turned true run before a test reads the entries.
        PumpFor(20);
        return frame;
    }

    // Makes the same conversion to local time as the entries need, so the expected text holds in
    // any time zone.
    static QString TimeText() { return rtl::DateTimeToStr(UniversalToLocalTime(ChangeTime)); }
};

// The five records cover a known user, an unknown one, the numbers 0 and 0xFFFFFFFF, which leave
// the name blank, and a known user with a reason. Entries keep the order in which the records were
// served.
TEST_F(ChangeHistory, EntryTextsUsersAndReasons)
{
    TDefParameter* def = Def(100, 0x0000, 0, 1000);
    SetValue(a, def, 1);
    const auto frame = History(def, {Change(1, 2, 3), Change(17, 3, 4), Change(0, 4, 5), Change(0xFFFFFFFF, 5, 6),
                                     Change(1, 6, 7, "Tom & Jerry\nwant it warmer")});
    const TParChangesItemsList& items = frame->ChangeItems();
    ASSERT_EQ(items.size(), 5u);
    // Formats through the editor's own ParValueText, so the expectation does not depend on how a
    // number is written.
    const auto number = [&](double x) {
        TParValue3 value{};
        TParValue3::create_numeric(def->GetContentType(), 0, 1, &value, 1.0, x);
        return frame->ParValueText(def, value, false);
    };
    const QString head = number(2) + " #2426 " + number(3) + " : " + TimeText() + " ";
    EXPECT_EQ(items[0].Text, head + "bert");
    EXPECT_TRUE(items[1].Text.endsWith(" <UserID: 17>"));
    EXPECT_TRUE(items[2].Text.endsWith(" : " + TimeText() + " "));
    EXPECT_TRUE(items[3].Text.endsWith(" : " + TimeText() + " "));

    // Entries follow each other 2 pixels apart, a reason 2 pixels under its text and indented.
    EXPECT_EQ(items[0].Background, (rtl::TRect{2, 2, 321 - 18, 102}));
    EXPECT_EQ(items[0].ReasonRect, rtl::TRect{});
    EXPECT_EQ(items[1].Background.Top, items[0].TextRect.Bottom + 2);
    EXPECT_EQ(items[4].ReasonRect.Left, 10);
    EXPECT_EQ(items[4].ReasonRect.Top, items[4].TextRect.Bottom + 2);
    // The reason contains a line break, so its rectangle must be taller than the one-line text of
    // the first entry.
    EXPECT_GT(items[4].ReasonRect.Bottom - items[4].ReasonRect.Top, items[0].TextRect.Bottom - items[0].TextRect.Top);
    EXPECT_FALSE(frame->ScrollBar1->isEnabled());
    EXPECT_EQ(frame->ScrollBar1->maximum(), 0);
}

// Serves one record more than the limit. The first 1000 stay, indexes 0 to 999, and the last one
// is dropped.
TEST_F(ChangeHistory, AtMostAThousandEntriesScrolledByPixels)
{
    TDefParameter* def = Def(101, 0x0000, 0, 1000);
    SetValue(a, def, 1);
    std::vector<TreeNode> records;
    for (int i = 0; i < 1001; ++i)
        records.push_back(Change(0, i, i + 1));
    const auto frame = History(def, records);
    const TParChangesItemsList& items = frame->ChangeItems();
    ASSERT_EQ(items.size(), 1000u);
    EXPECT_EQ(items.front().Record, frame->FParChanges->ChangeAt(0));
    EXPECT_EQ(items.back().Record, frame->FParChanges->ChangeAt(999));
    // The range is the height that does not fit: a total of 16400 in a box of 400 would give a
    // range of 16000 and a page step of 1000.
    const int total = items.back().TextRect.Bottom + 2;
    const int range = total - frame->boxHistory->height();
    EXPECT_EQ(frame->ScrollBar1->maximum(), range);
    EXPECT_EQ(frame->ScrollBar1->pageStep(), range / 16);
    EXPECT_TRUE(frame->ScrollBar1->isEnabled());

    // A reload while scrolled starts at the top again.
    frame->ScrollBar1->setValue(500);
    frame->OnParChangesUpdate(frame->FParChanges.get());
    EXPECT_EQ(frame->ScrollBar1->value(), 0);

    // A notice from another list takes the observer off that list and leaves the history alone.
    TParChangesList other(session.get());
    other.RegisterNotify(TListNotifyMethod(frame.get(), &TfrmParsValueEdit::OnParChangesUpdate));
    frame->OnParChangesUpdate(&other);
    EXPECT_EQ(frame->ChangeItems().size(), 1000u);
    other.Clear(); // would call the observer again were it still registered
    EXPECT_EQ(frame->ChangeItems().size(), 1000u);
}

TEST_F(ChangeHistory, ValueFieldsByContentType)
{
    // A variant change: the packed word in the first four bytes, whatever the other four hold.
    TDefParameter* variant = Def(102, 0x1100, -1e9, 1e9);
    TParValue3 start{};
    TParValue3::create_variant(7, 1000, &start, 1);
    double receivedAt = 45000.0 + ++valueMessages;
    StoreParValue(*a->Values, variant->ParID, start, {receivedAt, receivedAt, NextReceiveOrder()});
    TParValue3 packed{};
    TParValue3::create_variant(7, 1, &packed, 21.5);
    const std::uint32_t word = TParValue3::as_variant_word(&packed);
    // Both fields carry the same word with different filler, so they must read alike. Taken as
    // 8-byte doubles they would differ.
    auto frame = History(variant, {Change(0, fake::U32(word) + fake::U32(0xDEADBEEF), fake::U32(word) + fake::U32(7))});
    ASSERT_EQ(frame->ChangeItems().size(), 1u);
    const QString shown = frame->ParValueText(variant, packed, true);
    EXPECT_TRUE(frame->ChangeItems()[0].Text.startsWith(shown + " #2426 " + shown + " : "))
        << frame->ChangeItems()[0].Text.toStdString();

    // A reference: the double 65537.0 stands for the 64 bits of 65537.
    TDefParameter* reference = Def(103, 0x0D00);
    TParValue3 refStart{};
    TParValue3::set_reference_parts(&refStart, 38, 0, 0, 1, 0, 0, 1000);
    receivedAt = 45000.0 + ++valueMessages;
    StoreParValue(*a->Values, reference->ParID, refStart, {receivedAt, receivedAt, NextReceiveOrder()});
    frame = History(reference, {Change(0, 65537.0, 2.0)});
    TParValue3 expected{};
    // The bit_cast yields a double whose raw bits are the integer 65537, which is not the number
    // 65537.0. The editor has to turn the served number into an integer before it takes the bits.
    TParValue3::create_from_double(38, 0, 0, &expected, 1, 1.0, std::bit_cast<double>(std::uint64_t{65537}));
    ASSERT_EQ(frame->ChangeItems().size(), 1u);
    EXPECT_TRUE(frame->ChangeItems()[0].Text.startsWith(frame->ParValueText(reference, expected, false) + " #2426 "));

    // A factor of 0 shows values as a factor of 1 would.
    TDefParameter* unscaled = Def(104, 0x0000, 0, 1000);
    unscaled->Factor = 0;
    SetValue(a, unscaled, 1);
    frame = History(unscaled, {Change(0, 12, 13)});
    ASSERT_EQ(frame->ChangeItems().size(), 1u);
    TParValue3 twelve{};
    TParValue3::create_numeric(unscaled->GetContentType(), 0, 1, &twelve, 1.0, 12);
    EXPECT_TRUE(frame->ChangeItems()[0].Text.startsWith(frame->ParValueText(unscaled, twelve, false) + " "));

    // Wide integers and links never get entries.
    for (const std::uint16_t typedefWord : {std::uint16_t{0x0008}, std::uint16_t{0x0B0A}}) {
        TDefParameter* wide = Def(105, typedefWord);
        SetValue(a, wide, 0);
        EXPECT_TRUE(History(wide, {Change(0, 1, 2)})->ChangeItems().empty()) << typedefWord;
    }
}

TEST_F(ChangeHistory, RefreshedWhileTheDialogIsOpen)
{
    TDefParameter* def = Def(106, 0x0000, 0, 1000);
    SetValue(a, def, 1);
    const QByteArray filter = fake::U32(Terminal) + fake::U32(a->GroupID()) + fake::U32(def->ParID);
    const auto pick = [filter](const TreeNode&, const QByteArray& asked) { return asked.left(12) == filter; };
    tables->SetRecords(TParChangesList::ParChangesTableID, {Change(1, 1, 2)}, pick);
    selection = TParameterInfoList();
    selection.Add(a, def);
    TfrmParsValueEdit frame(nullptr, &selection, session.get());
    // Both start at 0, so the checks at the end also fail if the dialog never ran.
    std::size_t first = 0;
    std::size_t second = 0;
    onDialog = [&](QDialog&) {
        // The first load must be complete before the second table is sent, or the entry count of 1
        // might never be seen.
        PumpUntil([&] { return frame.ChangeItems().size() == 1; }, 2000);
        first = frame.ChangeItems().size();
        // The change is logged: the server sends the table again.
        server.Send(fake::FakeTables::Content(frame.FParChanges->OwnerWord, TParChangesList::ParChangesTableID, 0, 0,
                                              {Change(1, 2, 3, "logged"), Change(1, 1, 2)}));
        PumpUntil([&] { return frame.ChangeItems().size() == 2; }, 2000);
        second = frame.ChangeItems().size();
        return mrCancel;
    };
    frame.Execute();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
}

} // namespace
