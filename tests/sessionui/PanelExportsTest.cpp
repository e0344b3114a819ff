/*
 * Drives the session panel in mode 4 against a fake server and checks each export request byte by
 * byte, then the saving of the answers. Each test calls Start first, which opens the panel and
 * keeps the two calendar dates that the payloads are compared with. Generate picks a choice,
 * presses the button and returns the newest matching request. For an answer the server sends a
 * stream, the panel asks its host for a file name, and the test reads that file back.
 */
#include "tests/sessionui/PanelFixtures.h"

#include "sessionui/SpecialCsvExports.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskComboBox.h"
#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"

#include <QFile>
#include <QPushButton>

namespace {

using fake::Message;

constexpr std::uint16_t Terminal = 6;

class PanelExports : public PanelFixture {
protected:
    void Start()
    {
        Link();
        AddOnlineTerminal(Terminal);
        MakeReady();
        Open(4);
        // Read after opening, so the expected period follows what the calendars hold and not the
        // day on which the test runs.
        start = panel->calStart->SelectedDate();
        end = panel->calEnd->SelectedDate();
    }
    // Presses Generate for the choice and returns the request (null payload when none went out).
    fake::Frame Generate(std::int32_t code, char letter, std::uint8_t messageCode)
    {
        // Each item keeps its code as an integer in the object pointer, so it is compared as a
        // number and never dereferenced. An unknown code leaves the former selection standing.
        const rtl::TStringList& items = panel->cboRepairMethods->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (reinterpret_cast<std::intptr_t>(items.Objects(i)) == code)
                panel->cboRepairMethods->SetItemIndex(i);
        // Codes 1002 to 1006 all send 'L' 21, so a new request shows as a higher count, not by
        // mere presence.
        const std::size_t before = server.ReceivedWith(letter, messageCode).size();
        panel->cmdGenerateClick();
        if (!PumpFor([&] { return server.ReceivedWith(letter, messageCode).size() > before; }, 5000))
            return {};
        return server.ReceivedWith(letter, messageCode).back();
    }
    static const std::uint8_t* Bytes(const fake::Frame& f) { return reinterpret_cast<const std::uint8_t*>(f.payload.constData()); }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    double start = 0, end = 0;
};

TEST_F(PanelExports, TheChoicesOfModeFour)
{
    Start();
    const rtl::TStringList& items = panel->cboRepairMethods->Items();
    ASSERT_EQ(items.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(items.Objects(i)), 1001 + i);
        EXPECT_FALSE(items.Strings(i).isEmpty());
    }
    EXPECT_EQ(items.Strings(0), Text(1635));
    EXPECT_EQ(items.Strings(3), "COPAlgemeen kW Electrisch");
    EXPECT_FALSE(panel->cmdGenerate->isHidden());
    EXPECT_TRUE(panel->cmdRepair->isHidden());
    EXPECT_TRUE(panel->cboWellSystems->isHidden());
}

TEST_F(PanelExports, EachRequestAsLaidOut)
{
    Start();
    // The green-label report: 28 bytes, local dates.
    fake::Frame f = Generate(1001, 'L', 19);
    ASSERT_EQ(f.payload.size(), 28);
    EXPECT_EQ(GetU16(Bytes(f) + 6), Terminal);
    EXPECT_EQ(GetF64(Bytes(f) + 8), start);
    EXPECT_EQ(GetF64(Bytes(f) + 16), end);
    EXPECT_EQ(GetU32(Bytes(f) + 24), 1u);

    // Table C: one column whose name is cut to 30 bytes, followed directly by its unit.
    f = Generate(1004, 'L', 21);
    // The header takes 38 bytes and each column 54: a word at 38, a double at 40, the name at 48,
    // the unit at 78 and four bytes at 88, ending at 92.
    ASSERT_EQ(f.payload.size(), 38 + 54);
    EXPECT_EQ(GetU32(Bytes(f) + 6), Terminal);
    EXPECT_EQ(GetF64(Bytes(f) + 10), start);
    // Steps are fractions of a day: 1/24 is one hour, and 1/288 is 1440 / 288 = 5 minutes.
    EXPECT_EQ(GetF64(Bytes(f) + 26), 1.0 / 24);
    EXPECT_EQ(GetU32(Bytes(f) + 34), 1u);
    EXPECT_EQ(GetU16(Bytes(f) + 38), 22415);
    EXPECT_EQ(GetF64(Bytes(f) + 40), 1.0);
    EXPECT_EQ(f.payload.mid(48, 32), QByteArray("Totaal opgenomen electrisch vekW"));
    EXPECT_EQ(f.payload.mid(78, 10), QByteArray("kW\0\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(f.payload.mid(88, 4), QByteArray::fromHex("01000001"));

    // Table E: degrees in the system code page, five minutes for table B.
    f = Generate(1006, 'L', 21);
    ASSERT_EQ(f.payload.size(), 38 + 54 * 10);
    // The first column's unit lies 40 bytes into its record. The literal is split because the C
    // would otherwise count as another hex digit of the escape, and the length 3 keeps the closing
    // zero in the comparison.
    EXPECT_EQ(f.payload.mid(38 + 40, 3), QByteArray("\xB0" "C\0", 3));
    f = Generate(1003, 'L', 21);
    ASSERT_EQ(f.payload.size(), 38 + 54 * 3);
    EXPECT_EQ(GetF64(Bytes(f) + 26), 1.0 / 288);
    f = Generate(1002, 'L', 21);
    EXPECT_EQ(f.payload.size(), 38 + 54 * 28);

    // Code 1005: the columns as a tree, the period in UTC.
    f = Generate(1005, 'L', 21);
    // The length of the stream at 2, a zero byte at 6 and doubles at 7, 15 and 23 make 31 bytes;
    // the columns travel in the stream.
    ASSERT_EQ(f.payload.size(), 31);
    ASSERT_TRUE(f.hasStream);
    EXPECT_EQ(GetU32(Bytes(f) + 2), static_cast<std::uint32_t>(f.stream.size()));
    EXPECT_EQ(f.payload[6], 0);
    EXPECT_EQ(GetF64(Bytes(f) + 7), LocalToUniversalTime(start));
    EXPECT_EQ(GetF64(Bytes(f) + 15), LocalToUniversalTime(end));
    EXPECT_EQ(GetF64(Bytes(f) + 23), 1.0 / 288);
    TKPTObject tree;
    tree.LoadFromBytes(f.stream);
    ASSERT_EQ(tree.Children().Count(), 22);
    const TKPTNode* first = tree.Children()[0];
    ASSERT_EQ(first->Size(), 13u);
    EXPECT_EQ(GetU32(first->Data()), Terminal);
    EXPECT_EQ(GetU32(first->Data() + 4), 29u);
    EXPECT_EQ(GetU32(first->Data() + 8), 11u);
    EXPECT_EQ(first->Data()[12], 2);
    ASSERT_EQ(first->Children().Count(), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first->Children()[1]->Data()), first->Children()[1]->Size()),
              QByteArray("\xB0" "C"));

    // Equal dates send nothing.
    panel->calEnd->SetSelectedDate(start);
    EXPECT_TRUE(Generate(1004, 'L', 21).payload.isEmpty());
}

TEST_F(PanelExports, EachAnswerIsSavedThroughItsOwnDialog)
{
    Start();
    ASSERT_FALSE(Generate(1002, 'L', 21).payload.isEmpty());
    ASSERT_FALSE(Generate(1002, 'L', 21).payload.isEmpty()); // the handler is registered once
    const QString first = folder.filePath("first.csv"), second = folder.filePath("second.csv");
    // Names are handed out in queue order. A handler registered twice would ask twice for the
    // first answer and use up both names.
    panelHost.ChosenFiles = {first, second};
    server.SendWithStream(Message('L', 21, QByteArray(4, 0)), "a;b\r\n1;2\r\n");
    ASSERT_TRUE(PumpUntil([this] { return panelHost.FileAsks.size() == 1; }, 3000));
    server.SendWithStream(Message('L', 21, QByteArray(4, 0)), "c;d\r\n");
    ASSERT_TRUE(PumpUntil([this] { return panelHost.FileAsks.size() == 2; }, 3000));
    EXPECT_EQ(panelHost.FileAsks[0].Filter, "Text file (*.csv)|*.csv");
    EXPECT_EQ(panelHost.FileAsks[0].DefaultExtension, ".csv");
    EXPECT_EQ(ReadAll(first), "a;b\r\n1;2\r\n");
    EXPECT_EQ(ReadAll(second), "c;d\r\n");
    // A message of another length, or without content, is no answer.
    server.Send(Unsolicited(Message('L', 21, QByteArray(6, 0))));
    server.SendWithStream(Message('L', 21, QByteArray(4, 0)), QByteArray());
    PumpFor(200);
    EXPECT_EQ(panelHost.FileAsks.size(), 2u);
    // After the panel has gone, an answer finds no handler.
    panel.reset();
    server.SendWithStream(Message('L', 21, QByteArray(4, 0)), "late");
    PumpFor(200);
    // The host records an ask before it looks at its queue, so a stray one would still raise the
    // count with no names left.
    EXPECT_EQ(panelHost.FileAsks.size(), 2u);
}

} // namespace
