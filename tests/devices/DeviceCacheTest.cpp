// The device property cache: its items, its tree, and the blob on the server that keeps it
// between runs of the program.
#include "DeviceToolFixture.h"

#include "app/core/PopupMessages.h"
#include "client/ObjectsPerFormList.h"
#include "client/RemoteGraphicObject.h"
#include "devices/tools/DeviceCacheParameter.h"
#include "devices/tools/DeviceConfigCache.h"
#include "model/KPTObject.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

class DeviceCache : public DeviceToolFixture {
protected:
    // The program goes off line and comes back: the session logs in again and reloads what the
    // server keeps.
    bool Reconnect()
    {
        // Waiting for the state to leave StateOnline matters: the next wait tests for StateOnline
        // and could otherwise be satisfied by the old login.
        session->SetOnline(false);
        PumpUntil([&] { return session->LoginState.load() != TScadaConnection::StateOnline; }, 5000);
        answering.start(10);
        session->SetOnline(true);
        // Being logged in is not enough. The names of the cache blobs are kept in the terminal
        // objects, so a tool created before those are reloaded would find no cache to read. The
        // result is false when the wait runs out.
        const bool back = PumpUntil([&] {
            return session->LoginState.load() == TScadaConnection::StateOnline && Record(Bus::ControllerA) &&
                   Record(Bus::ControllerA)->Online && session->Terminals->TerminalObjects->Count() > 0;
        });
        answering.stop();
        return back;
    }
    // The result can be null, so a caller first waits until the record is there.
    TObjectPerFormRecord* TerminalRecord() const
    {
        return session->Terminals->TerminalObjects->GetObject(Bus::ControllerTerminal, false);
    }
};

TEST_F(DeviceCache, ItemsGroupsAndTheirTree)
{
    ASSERT_TRUE(Start());
    TDeviceConfigCache cache(session);
    // Writing entry 5 of a new item grows its list to six. A known entry carries 0x10000 on top of
    // its 16-bit value, so 77 is stored as 65613 and a known 0 stays distinct from the plain 0 of
    // an unknown entry.
    cache.Put(0x19010002, 5, 77);
    const TDeviceCacheParameter* item = cache.Find(0x19010002);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Values, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0x10000 + 77}));
    std::uint16_t value = 0;
    EXPECT_FALSE(cache.Lookup(0x19010002, 4, value)); // known entries only
    EXPECT_FALSE(cache.Lookup(0x19010002, 6, value));
    EXPECT_TRUE(cache.Lookup(0x19010002, 5, value));
    EXPECT_EQ(value, 77);

    cache.Put(0x19010000, 0, 1);
    cache.Put(0x19000003, 0, 3);
    cache.Put(0x19020000, 0, 2);
    // The group is the upper half of the ID: 0x1901 takes away 0x19010000 and 0x19010002 and
    // leaves 0x19000003 and 0x19020000.
    cache.RemoveGroup(0x1901);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < cache.Count(); ++i)
        ids.push_back(cache.ParameterAt(i)->ID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0x19000003, 0x19020000}));

    // An item without entries stays out of the tree; the tree reads back as it was written.
    cache.Find(0x19020000)->Values.clear();
    TKPTObject tree;
    cache.FillKPT(tree);
    ASSERT_EQ(tree.Children().Count(), 1);
    TDeviceConfigCache copy(session);
    copy.Put(0x01000000, 0, 9);
    copy.ReadFromKPT(tree);
    EXPECT_TRUE(copy.Lookup(0x19000003, 0, value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(copy.Lookup(0x01000000, 0, value)); // merged, not replaced

    // Malformed nodes are passed over and lose nothing: a short number, entries of odd length.
    TKPTObject bad;
    bad.AddData(1, "abc", 3);
    const std::uint32_t entries[] = {0x10000 + 4, 0x10000 + 5};
    // Seven bytes hold one whole 32-bit entry and three spare bytes. The whole one replaces the 9
    // stored earlier, the rest is dropped. The node of kind 7 below adds no item.
    bad.AddInt32(1, 0x01000000)->AddData(2, entries, 7);
    bad.AddInt32(7, 0x01000001);
    copy.ReadFromKPT(bad);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Find(0x01000000)->Values, (std::vector<std::uint32_t>{0x10000 + 4}));
}

TEST_F(DeviceCache, OneSaveAfterABurstNamesTheBlobsOfBothDevicesInOneRecord)
{
    ASSERT_TRUE(Start());
    sys::TestClock clock(1000);
    TBaseToolApp& a = Tool(Bus::ControllerA);
    TBaseToolApp& b = Tool(Bus::ControllerB);
    server.ClearReceived();
    std::uint32_t value = 0;
    // Each read puts the save off again. Counted from the first read, a delay of 2500 would have
    // run out during the burst.
    for (std::uint16_t port = 0; port < 3; ++port) {
        ASSERT_EQ(UntilDone([&] { return a.ReadParam32(C::SerialBaud, port, value, 0); }), TBaseToolApp::Done);
        clock.Advance(1000);
    }
    bool idle = true;
    a.Poll(TBaseToolApp::PollOffline, idle); // stopped: the poll only saves
    a.Poll(TBaseToolApp::PollStep, idle);
    // With the 1000 after the last read this makes 2499, one short of the delay; the next step of
    // 1 sets CacheDirty and the following poll saves.
    clock.Advance(1499);
    a.Poll(TBaseToolApp::PollStep, idle);
    EXPECT_FALSE(a.CacheDirty);
    EXPECT_TRUE(server.ReceivedWith('t', 24).empty());
    clock.Advance(1);
    EXPECT_TRUE(a.CacheDirty);
    a.Poll(TBaseToolApp::PollStep, idle);
    EXPECT_FALSE(a.CacheDirty);
    EXPECT_EQ(server.ReceivedWith('t', 24).size(), 1u);
    // No value was read since the save, so more time alone must not cause another.
    clock.Advance(5000);
    a.Poll(TBaseToolApp::PollStep, idle);
    EXPECT_EQ(server.ReceivedWith('t', 24).size(), 1u);

    b.SaveCache();
    // The name for the first device was stored earlier, so waiting for the second one also shows
    // that the later save keeps the earlier name in the record.
    ASSERT_TRUE(PumpUntil([&] {
        const TObjectPerFormRecord* record = TerminalRecord();
        return record && record->Properties.IndexOfName(QStringLiteral("DeviceCache65301")) >= 0;
    }));
    const TObjectPerFormRecord* record = TerminalRecord();
    EXPECT_EQ(record->Properties.Values(QStringLiteral("DeviceCache65300")).toUInt(), a.Cache->Blob->BlobID);
    EXPECT_EQ(record->Properties.Values(QStringLiteral("DeviceCache65301")).toUInt(), b.Cache->Blob->BlobID);
    EXPECT_NE(a.Cache->Blob->BlobID, b.Cache->Blob->BlobID);
}

TEST_F(DeviceCache, ARestartedProgramReadsCachedValuesWithoutTheBus)
{
    ASSERT_TRUE(Start());
    {
        TBaseToolApp& a = Tool(Bus::ControllerA);
        std::uint32_t value = 0;
        ASSERT_EQ(UntilDone([&] { return a.ReadParam32(C::SerialBaud, 1, value, 0); }), TBaseToolApp::Done);
        a.SaveCache();
        ASSERT_NE(a.Cache->Blob->BlobID, 0u);
    }
    // Destroying the tools drops the cache in memory, which leaves the server's blob as the only
    // source for the next tool.
    tools.clear();
    ASSERT_TRUE(Reconnect());
    // Cleared before the new tool exists, so the check for no requests covers its start as well as
    // its reads.
    Controller(Bus::ControllerA).ClearRequests();

    TBaseToolApp& again = Tool(Bus::ControllerA);
    ASSERT_TRUE(RunUntilState(again, 3));
    EXPECT_TRUE(again.CacheReady);
    std::uint32_t value = 0;
    // The cache holds 16-bit entries, so a 32-bit parameter takes two of them: low word 6 and high
    // word 8 give 6 + 65536 * 8 = 524294.
    EXPECT_EQ(again.ReadParam32(C::SerialBaud, 1, value, 0), TBaseToolApp::Pending); // one word per call
    EXPECT_EQ(again.ReadParam32(C::SerialBaud, 1, value, 0), TBaseToolApp::Done);
    EXPECT_EQ(value, 6u + 65536u * 8u);
    EXPECT_TRUE(Controller(Bus::ControllerA).Requests().empty());

    // "Vernieuwen" forgets the cache, also on the server.
    again.TaskClick(TBaseToolApp::TaskRefresh);
    EXPECT_EQ(again.Cache->Count(), 0);
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_EQ(PopupStrip()->Messages().back()->Text, Text(130038));
    // The count above shows only that the memory is empty. A second restart proves that the old
    // values do not come back from the server.
    tools.clear();
    ASSERT_TRUE(Reconnect());
    TBaseToolApp& fresh = Tool(Bus::ControllerA);
    ASSERT_TRUE(RunUntilState(fresh, 3));
    EXPECT_EQ(fresh.Cache->Count(), 0);
}

} // namespace
