// The strategy editor opened on the demo installation's lights: what it shows, and the strategy
// written back to the controller in the order, bytes and waits the controller expects; every
// refusal sends nothing and keeps the editor open.
#include "DemoStrategyFixture.h"

#include "demo/server/FakeChangeSets.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "tests/apps/strategy/StrategyFileDialogs.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/StrategyTexts.h"
#include "apps/strategy/StrategyTimeout.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/GroupImplRegistry.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "model/KPTObject.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "tests/apps/strategy/StrategyFixtures.h"
#include "tests/controls/Pictures.h"
#include "tests/support/EventPump.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <mutex>

using bkv::parvalue::TParValue3;

namespace {

// Codes that answer a 'P' frame. They do not hold for 'B' frames, where 12 means that the read
// worked and 11 that it failed.
constexpr std::uint8_t Accepted = 13;
constexpr std::uint8_t Refused = 12;
// Row of the grid that holds a point's value, below the time in row 1.
constexpr int GridValueRow = 2;

using fake::ChangesOf;
using fake::SentChange;

// Hands everything to the station's core and keeps the popups shown.
class PopupRecorder : public IClientCore {
public:
    // Keeps only the address of the core it stands in front of, so that core has to outlive the
    // recorder. TearDown reads it back from here to restore it.
    explicit PopupRecorder(IClientCore* next) : next(next) {}
    void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) override
    {
        next->SubscribeEvent(channel, callback, data);
    }
    void UnsubscribeEvents(void* data) override { next->UnsubscribeEvents(data); }
    void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument) override
    {
        next->NotifyEvent(source, channel, code, argument);
    }
    QString GetText(std::int32_t textId) const override { return next->GetText(textId); }
    // The one call that is not passed on: the text is stored, and the station's core never gets to
    // show it.
    void ShowPopupMessage(const QString& text, int, const QString&) override { Popups.push_back(text); }

    std::vector<QString> Popups;
    IClientCore* next;
};

// Fixture for tests that open the editor and write to a simulated controller. SetUp installs
// handlers that answer sets, requests for points groups and reads of device words, and the members
// below steer those answers. The flags are atomic and the device words locked, because the
// handlers read them while a test changes them. A test usually opens the editor, clears the
// received frames, applies, and then compares what was sent.
class StrategyEditor : public DemoStrategy {
protected:
    // The meta-data table keeps what the editor writes to it.
    void PreparePlant() override
    {
        // The table starts empty, so a test that finds stored wording knows that it was written
        // during that test.
        plant.Tables().SetRecords(TParMetaDataList::MetaDataTableID, {});
        plant.Tables().KeepWrites(TParMetaDataList::MetaDataTableID);
    }
    void SetUp() override
    {
        DemoStrategy::SetUp();
        // The editor needs the lights with all their points and the target group, and both arrive
        // over the connection, so nothing below may run before they are there.
        ASSERT_TRUE(WaitOnline([&] { return Lights() && Lights()->PointCount == 6 && Group(12); }));
        // Every set is taken and recorded, so that the tests read what was sent in order.
        server.On('P', 17, [this](fake::FakeServer& s, const fake::Frame& f) {
            // refuseSet counts from 1: with 3, the first two sets are accepted, the third is
            // refused and later ones are accepted again. When it is 0 the condition stops before
            // it counts, which is why the next statement counts instead; either way a set is
            // counted once.
            const bool refuse = refuseSet > 0 && ++setCount == refuseSet;
            if (refuseSet == 0)
                ++setCount;
            s.Answer(f, fake::Message('P', refuse ? Refused : Accepted, QByteArray(4, 0)));
        }, this);
        // A points group asked for is made as group 25, the third of the chain.
        server.On('P', 15, [this](fake::FakeServer& s, const fake::Frame& f) {
            if (refuseGroups) {
                s.Answer(f, fake::Message('P', Refused, QByteArray(4, 0)));
                return;
            }
            // The answer has one node for terminal 1, and each record of the request gets an entry
            // in it.
            TKPTObject answer;
            TKPTNode* terminal = answer.AddInt32(1, 1);
            TKPTObject request;
            request.LoadFromBytes(f.stream);
            for (const TKPTNode* t : request.Children())
                for (const TKPTNode* record : t->Children()) {
                    const QByteArray bytes(reinterpret_cast<const char*>(record->Data()), int(record->Size()));
                    // Four numbers of four bytes, so 16 in all: the one found at byte 16 of the
                    // request's record, sent back unchanged, then the new group 25, its place 2 in
                    // the chain counted from 0, and 0.
                    const QByteArray entry = fake::U32(fake::U32At(bytes, 16)) + fake::U32(25) + fake::U32(2) + fake::U32(0);
                    terminal->AddData(13, entry.constData(), 16);
                }
            s.AnswerWithStream(f, fake::Message('P', Accepted, QByteArray(4, 0)), answer.SaveToBytes());
        }, this);
        server.On('B', 1, [this](fake::FakeServer& s, const fake::Frame& f) {
            QByteArray answer = fake::Message('B', failReads ? 11 : 12, QByteArray(17, 0));
            std::uint16_t word = 0;
            {
                std::lock_guard lock(wordsGuard);
                // Queued words are handed out one for each read. When they are used up, stuckWord
                // answers every further read, so a test can let a controller hang on one value.
                word = deviceWords.empty() ? stuckWord : deviceWords.front();
                if (!deviceWords.empty())
                    deviceWords.erase(deviceWords.begin());
            }
            // The word is sent high byte first, in bytes 11 and 12: a word of 5 becomes 0 and 5.
            answer[11] = static_cast<char>(word >> 8);
            answer[12] = static_cast<char>(word & 0xFF);
            s.Answer(f, answer);
        }, this);
        // Made only now, because it has to wrap the core that the base fixture has put in place.
        recorder = std::make_unique<PopupRecorder>(ClientCore());
        SetClientCore(recorder.get());
        target = Group(12);
        definition = target->GetDefParameter(1);
        ASSERT_NE(definition, nullptr);
    }
    void TearDown() override
    {
        SetDialogRunner({});
        // A test's tick source refers to a local variable of that test, so it must not stay
        // installed once the test has ended.
        TStrategyTimeout::TickSource = nullptr;
        // SetUp can stop at a failed assertion before the recorder exists, and TearDown runs all
        // the same.
        if (recorder)
            SetClientCore(recorder->next);
        // The station's core is back in place by now, so closing the session no longer goes
        // through the recorder.
        DemoStrategy::TearDown();
        server.Withdraw(this); // the session has gone: its handlers go before the members they read
    }
    // Opens the editor on the light group's parameter; `inside` acts on it while it is shown.
    bool OpenEditor(const std::function<void(QDialog&, TStrategyControl&)>& inside)
    {
        // The runner takes the place of the modal loop: it calls inside and hands back the
        // dialog's result at once, so no one has to press a button. The result is 0 while the
        // editor is still open, 1 after OK and 2 after going back.
        SetDialogRunner([&](QDialog& dialog) {
            inside(dialog, *Lights()->EditorControl);
            return dialog.result();
        });
        // One selected parameter, taken from target and definition at the moment of the call.
        // Tests replace definition beforehand to open the editor on another parameter or on none.
        TParameterInfoList selection;
        selection.Add(target, definition, 0);
        return Lights()->EditParameters(selection);
    }
    // The sets sent since the last call, in order, with the reads of device words between them.
    std::vector<QString> Sent()
    {
        std::vector<QString> order;
        // Names the frames by letter and code: P17 is a set, P15 a request for a points group and
        // B1 a read of a device word. Other traffic of the session is left out, as it would make
        // the order impossible to compare.
        for (const fake::Frame& f : server.Received())
            if (f.is('P', 17) || f.is('P', 15) || f.is('B', 1))
                order.push_back(QStringLiteral("%1%2").arg(QChar(f.letter())).arg(f.code()));
        return order;
    }
    std::vector<fake::Frame> Sets() const { return server.ReceivedWith('P', 17); }
    // A strategy of `n` points, one an hour from 01:00, on days 0 to 6.
    static void FillPoints(TStrategy& s, int n)
    {
        s.ClearPoints();
        // Point k switches at 60 * (k + 1) minutes with the value 10 + k, so point 8 is at 540
        // with 18. Beyond 23 points the times would reach 1440, the length of an ordinary day.
        for (int k = 0; k < n; ++k)
            s.AddPointWithDays(0, 6, false, TStrategyControl::MakeValueFromDouble(s, 10 + k),
                               static_cast<std::uint16_t>(60 * (k + 1)));
        // Only a changed strategy is written, so without this mark applying would send nothing.
        s.Modified = 1;
    }

    TImplScadaGroupItem* target = nullptr;
    const TDefParameter* definition = nullptr;
    // Number of the set to refuse, counted from 1; 0 refuses none. setCount has to be put back to
    // 0 before it is used again.
    std::atomic<int> refuseSet = 0;
    std::atomic<int> setCount = 0;
    std::atomic<bool> refuseGroups = false;
    std::atomic<bool> failReads = false;
    // Replaces words that are still waiting, so a test does not inherit the rest of an earlier
    // queue.
    void SetDeviceWords(std::vector<std::uint16_t> words)
    {
        std::lock_guard lock(wordsGuard);
        deviceWords = std::move(words);
    }
    std::mutex wordsGuard;
    std::vector<std::uint16_t> deviceWords;
    std::uint16_t stuckWord = 1;
    std::unique_ptr<PopupRecorder> recorder;
};

// Nine points do not fit into the two groups the lights have, at four points each, so this write
// also has to create a third group.
TEST_F(StrategyEditor, OpensOnTheLightsWithTheirPointsAndWritesNineBackInThreeGroups)
{
    server.ClearReceived();
    QString title;
    int shownPoints = -1;
    const bool ok = OpenEditor([&](QDialog& dialog, TStrategyControl& control) {
        title = dialog.windowTitle();
        ASSERT_EQ(control.Strategies.size(), 1u);
        TStrategy& s = *control.Strategies[0];
        shownPoints = s.GetPointCount();
        EXPECT_EQ(s.Colour, 0xFF0000u); // white for its target, red as the editor's own
        EXPECT_TRUE(control.OkButton()->Visible);
        FillPoints(s, 9);
        s.GetPoint(8)->DayFrom = 6; // a Saturday, written as 7
        // Cleared again inside the editor, so that the traffic of opening it is not counted as
        // part of the write.
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(title, QStringLiteral("Edit the strategy."));
    EXPECT_EQ(shownPoints, 6);
    // Version 4.26: settings, the new third group, points, off, count and first group, run.
    EXPECT_EQ(Sent(), (std::vector<QString>{"P17", "P15", "P17", "P17", "P17", "P17"}));
    const std::vector<fake::Frame> sets = Sets();
    // One fewer than the frames above, because the request for the group is not a set.
    ASSERT_EQ(sets.size(), 5u);
    EXPECT_EQ(ChangesOf(sets[0]), (std::vector<SentChange>{{20, 2, 1}, {20, 6, 1}, {20, 40, 7}, {20, 92, 0}}));
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> points;
    for (const SentChange& c : ChangesOf(sets[1]))
        points[{c.group, c.parID}] = c.value;
    // Nine points of four parameters each and two links make 38. The size is checked first because
    // reading the map with square brackets adds a missing entry; for the same reason absence is
    // checked with count.
    EXPECT_EQ(points.size(), 2u + 9 * 4);
    // Each group names the next; the last one's link is left alone.
    EXPECT_EQ(points[std::pair(21u, 1u)], 2);
    // Links count the groups from 1, so group 21 names 2 and group 22 names 3.
    EXPECT_EQ(points[std::pair(22u, 1u)], 3);
    EXPECT_EQ(points.count(std::pair(25u, 1u)), 0u);
    // Days 0 to 6 stored as 1 to 7; point 8 in the third group's parameters 2 to 5.
    EXPECT_EQ(points[std::pair(21u, 2u)], 1);
    EXPECT_EQ(points[std::pair(21u, 3u)], 7);
    EXPECT_EQ(points[std::pair(21u, 4u)], 60);
    // Point 8 is the first of its group, since 8 / 4 = 2 leaves nothing over. It therefore starts
    // at parameter 2, with Saturday stored as 6 + 1 = 7 and its time of 9 * 60 = 540 in parameter
    // 4.
    EXPECT_EQ(points[std::pair(25u, 2u)], 7);
    EXPECT_EQ(points[std::pair(25u, 4u)], 540);
    EXPECT_EQ(points.count(std::pair(25u, 5u)), 1u);
    EXPECT_EQ(ChangesOf(sets[2]), (std::vector<SentChange>{{20, 1, 0}}));
    // The count and the first group are sent only after the strategy is switched off, so the
    // controller does not run on points that are half replaced.
    EXPECT_EQ(ChangesOf(sets[3]), (std::vector<SentChange>{{20, 3, 9}, {20, 7, 1}}));
    EXPECT_EQ(ChangesOf(sets[4]), (std::vector<SentChange>{{20, 1, 2}}));
}

TEST_F(StrategyEditor, WithoutTheRightToWriteThereIsNoOkAndBackCloses)
{
    // Works on a copy, as the definition itself belongs to the group and is used elsewhere.
    TDefParameter locked;
    definition->AssignTo(&locked);
    locked.Options |= 1; // read-only
    definition = &locked;
    // Both start at -1, which no check accepts, so the test also fails if the editor is never
    // opened.
    int okButtons = -1;
    int result = -1;
    const bool ok = OpenEditor([&](QDialog& dialog, TStrategyControl& control) {
        EXPECT_FALSE(control.OkButton()->Visible);
        okButtons = 0;
        // The dialog is never really shown here, so isVisible would be false for every button.
        // isVisibleTo tells whether a button would appear along with the dialog.
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&dialog) && button->text() == QStringLiteral("OK"))
                ++okButtons;
        control.ClickBack();
        result = dialog.result();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(okButtons, 0);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(Sets().empty());
}

TEST_F(StrategyEditor, AnOldControllerIsWaitedForAndRestartedWithOne)
{
    // The old version number makes the write take the path that asks the controller about its
    // state between the steps.
    Group(20)->SFVersion = 100;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        // Word 26 reads busy once, then stopped; word 4 then names the first group.
        SetDeviceWords({5, 0, 1});
        FillPoints(*control.Strategies[0], 2);
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
    });
    // After the off command come two reads, busy with 5 and stopped with 0. The count and the
    // first group follow, one read confirms the first group as 1, and only then is the strategy
    // started.
    EXPECT_EQ(Sent(), (std::vector<QString>{"P17", "P17", "P17", "B1", "B1", "P17", "B1", "P17"}));
    // The old controller is restarted with 1, where the newer one above gets 2.
    EXPECT_EQ(ChangesOf(Sets().back()), (std::vector<SentChange>{{20, 1, 1}}));

    // A controller that never answers as hoped is waited for 15 s on the clock, then passed.
    std::int64_t now = 0;
    TStrategyTimeout::TickSource = [&now] { return now += 1000; };
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        {
            std::lock_guard lock(wordsGuard);
            // 9 is neither the stopped state nor the number of the first group, so both waits run
            // until their time is up.
            stuckWord = 9;
        }
        FillPoints(*control.Strategies[0], 2);
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
    });
    const std::vector<QString> sent = Sent();
    EXPECT_EQ(sent.back(), QStringLiteral("P17"));
    // Given as a range, because every look at the clock moves it on: the number of reads depends
    // on how often the waiting loop looks.
    EXPECT_GE(std::count(sent.begin(), sent.end(), QStringLiteral("B1")), 8);
    EXPECT_LE(std::count(sent.begin(), sent.end(), QStringLiteral("B1")), 16);

    // A read that fails ends its wait at once, and the write goes on.
    failReads = true;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        FillPoints(*control.Strategies[0], 2);
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
    });
    // One read for each of the two waits, in place of the repeated reads above, and no step of the
    // write is missing.
    EXPECT_EQ(Sent(), (std::vector<QString>{"P17", "P17", "P17", "B1", "P17", "B1", "P17"}));
    // Neither a wait that ran out nor a failed read is reported to the user.
    EXPECT_TRUE(recorder->Popups.empty());
}

TEST_F(StrategyEditor, RefusalsSendNothingAndFailuresNameTheStepAndTheState)
{
    // One way a write can fail. refuseSet is the set to refuse, counted from 1, with 0 for none;
    // setsSent includes the refused set, and says is a part of the single message expected.
    struct Case {
        const char* what;
        std::function<void(TStrategy&)> prepare;
        int refuseSet;
        std::size_t setsSent;
        std::size_t groupRequests;
        const char* says;
    };
    // Nine points need a third group, so this is the case that reaches the creation of groups; two
    // points fit into what is there.
    const auto nine = [this](TStrategy& s) {
        FillPoints(s, 9);
        refuseGroups = true;
    };
    const std::vector<Case> cases = {
        {"no points", [](TStrategy& s) { s.ClearPoints(); s.Modified = 1; }, 0, 0, 0, "has no points"},
        {"no right", [this](TStrategy& s) { FillPoints(s, 2); Lights()->MetaGroup = nullptr; }, 0, 0, 0, "may not change"},
        {"settings refused", [](TStrategy& s) { FillPoints(s, 2); }, 1, 1, 0, "failed at the settings. The strategy was not"},
        {"points refused", [](TStrategy& s) { FillPoints(s, 2); }, 2, 2, 0, "failed at the points. The strategy was not"},
        {"off refused", [](TStrategy& s) { FillPoints(s, 2); }, 3, 3, 0, "at switching the strategy off. The strategy was not"},
        {"count refused", [](TStrategy& s) { FillPoints(s, 2); }, 4, 4, 0, "the number of points. The strategy is switched off"},
        {"restart refused", [](TStrategy& s) { FillPoints(s, 2); }, 5, 5, 0, "at restarting the strategy. The strategy is switched off"},
        // A refused creation leaves its group waiting in the terminal's list, asked for again by
        // the next write: only the refusal of parameter 7, found before anything is sent, follows.
        {"groups refused", nine, 0, 1, 1, "failed at creating the points groups. The strategy was not"},
        // Last: the group's parameter 7 stays unknown.
        {"no first group", [this](TStrategy& s) { FillPoints(s, 2); Group(20)->Values->GetOrAddItem(7)->Value = TParValue3{}; },
         0, 0, 0, "holds no first points group (parameter 7)"},
    };
    // The cases share one session and run in the order listed, because the last two leave
    // something behind that later cases would trip over.
    for (const Case& c : cases) {
        refuseSet = c.refuseSet;
        setCount = 0;
        // Cleared before prepare runs, which may set it again for its own case.
        refuseGroups = false;
        std::vector<QString> popups;
        int result = -1;
        OpenEditor([&](QDialog& dialog, TStrategyControl& control) {
            c.prepare(*control.Strategies[0]);
            server.ClearReceived();
            Lights()->OnStrategyEditorApply(nullptr);
            result = dialog.result();
        });
        // Takes the messages out and leaves the recorder empty, so each case sees only its own.
        popups = std::exchange(recorder->Popups, {});
        EXPECT_EQ(Sets().size(), c.setsSent) << c.what;
        EXPECT_EQ(server.ReceivedWith('P', 15).size(), c.groupRequests) << c.what;
        // A result of 0 means the dialog was neither accepted nor closed, so the user's changes
        // are still there to try again.
        EXPECT_EQ(result, 0) << c.what << ": the editor stays open";
        ASSERT_EQ(popups.size(), 1u) << c.what;
        EXPECT_TRUE(popups[0].contains(QLatin1String(c.says))) << popups[0].toStdString();
    }
}

TEST_F(StrategyEditor, AHistoryEntryWithoutRecordsBeforeItIsReported)
{
    std::vector<QString> popups;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        TStrategy& s = *control.Strategies[0];
        const int before = s.GetPointCount();
        // These two entries exist only in the strategy. The plant has logged nothing for them, so
        // the search for earlier values has to come back empty.
        s.AddChange(0, 46000.0);
        s.AddChange(0, 45000.0);
        // The list was filled when the editor opened and does not notice entries added by hand.
        control.FillHistoryCombo(&s);
        control.HistoryCombo()->SetItemIndex(1);
        control.HistoryChange(nullptr);
        // The rebuild has only begun: HistoryChange returns at its first step, and the outcome
        // arrives with the server's answer, which the next line waits for.
        EXPECT_EQ(control.HistoryStep(), 1);
        EXPECT_TRUE(PumpUntil([&] { return !recorder->Popups.empty(); }, 5000));
        // A rebuild that fails must leave the points as they were, not emptied or half replaced.
        EXPECT_EQ(s.GetPointCount(), before);
        popups = recorder->Popups;
    });
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], QStringLiteral("*Building history data failed in step Process...ChkOptions: NULL when ParIdx=2"));
}

TEST_F(StrategyEditor, AChangedUnitTypeIsStoredAsMetaDataBeforeTheSettings)
{
    session->ParMetaData->SetLocal(false);
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        TStrategy& s = *control.Strategies[0];
        FillPoints(s, 2);
        s.UnitType = 2;
        s.EnumName = QStringLiteral("PE_BOOL_T");
        // This mark, and not the new unit type itself, asks for the storing; the second write
        // below is made without it.
        s.UnitTypeChanged = 1;
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
    });
    std::vector<QString> order;
    QString stored;
    // Both kinds of frames go into one list, since the question is which comes first.
    for (const fake::Frame& f : server.Received()) {
        if (f.is('t', 41)) {
            order.push_back(QStringLiteral("t41"));
            // The text may travel in the frame's stream or in its payload. The bar keeps the texts
            // of separate frames from running together.
            stored += QString::fromUtf8(f.stream.isEmpty() ? f.payload : f.stream) + QLatin1Char('|');
        } else if (f.is('P', 17)) {
            order.push_back(QStringLiteral("P17"));
        }
    }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), QStringLiteral("t41"));
    EXPECT_EQ(order.back(), QStringLiteral("P17"));
    EXPECT_TRUE(stored.contains(QStringLiteral("UnitType=2"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("EnumName=PE_BOOL_T"))) << stored.toStdString();
    EXPECT_TRUE(recorder->Popups.empty());

    // Unchanged, nothing is stored.
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        FillPoints(*control.Strategies[0], 2);
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
    });
    // The points were changed and written here as well, so this shows that writing points alone
    // does not touch the meta-data.
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
}

TEST_F(StrategyEditor, PartnersTakeTheirTargetsColourOrTheNextOfTheTable)
{
    // Partners whose targets are parameters 12 (blue by the pair table), 50 and 51 (no colour of
    // their own): the main strategy's target by link has none either.
    std::vector<std::unique_ptr<TDefParameter>> targets;
    Lights()->RelatedStrategies.clear();
    // Each target is a copy of the real definition with only its number changed. They are held by
    // pointer because RelatedStrategies keeps their addresses, which must not move when the vector
    // grows.
    for (std::uint32_t parID : {12u, 50u, 51u}) {
        targets.push_back(std::make_unique<TDefParameter>());
        definition->AssignTo(targets.back().get());
        targets.back()->ParID = parID;
        Lights()->RelatedStrategies.emplace_back(Lights(), targets.back().get());
    }
    // EditParameters would set the target and its group from the selection. ShowEditor is called
    // directly here, so both are set by hand.
    Lights()->TargetParameter = definition;
    Lights()->MetaGroup = target;
    std::vector<std::uint32_t> colours;
    SetDialogRunner([&](QDialog& dialog) {
        for (const TStrategy* s : Lights()->EditorControl->Strategies)
            colours.push_back(s->Colour);
        Lights()->EditorControl->ClickBack();
        return dialog.result();
    });
    EXPECT_FALSE(Lights()->ShowEditor(true));
    // In the order main strategy, then targets 12, 50 and 51. Blue is in the highest byte:
    // 0xFF0000 is blue, 0x008000 green and 0x000080 dark red.
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0xFF0000, 0xFF0000, 0x008000, 0x000080}));
    EXPECT_TRUE(Sets().empty());

    // Of the strategies shown only the last was changed: it alone is written, and OK is the result.
    int result = -1;
    SetDialogRunner([&](QDialog& dialog) {
        FillPoints(*Lights()->EditorControl->Strategies.back(), 2);
        server.ClearReceived();
        Lights()->OnStrategyEditorApply(nullptr);
        result = dialog.result();
        return result;
    });
    // Set once more for the second opening, which again goes past EditParameters.
    Lights()->TargetParameter = definition;
    EXPECT_TRUE(Lights()->ShowEditor(true));
    EXPECT_EQ(result, 1);
    // Five sets are the write of one strategy that needs no new group; writing all four would send
    // several times as many.
    EXPECT_EQ(Sets().size(), 5u);
    // The entries point at the local targets, so they are removed before those are destroyed at
    // the end of the test.
    Lights()->RelatedStrategies.clear();
    Lights()->TargetParameter = nullptr;
}

TEST_F(StrategyEditor, TheNowMarkerFollowsTheClockOnTheServerChannel)
{
    TImplScadaGroupItem* clock = Group(24);
    ASSERT_NE(clock, nullptr);
    // Writes straight into the client's values, which does not announce anything. The marker moves
    // only with the NotifyEvent that follows.
    const auto setClock = [clock](std::uint32_t parID, double x) {
        clock->Values->GetOrAddItem(parID)->Value = Number(x);
    };
    std::vector<std::pair<int, int>> markers;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        // Opened on the demo's clock: a 1,440-minute day, counted from the user group's start 0.
        const std::int64_t count = clock->GetParValueAsInt(13, 0);
        EXPECT_EQ(control.NowMarker(), std::pair(int(count / 1440 % 7), int(count % 1440)));
        // A 1,200-minute clock: the last minute of day 9 and the first of day 10, of seven.
        setClock(11, 1200);
        // 1200 * 9 + 1199 is the last minute of day 9, and 9 % 7 = 2 gives the marker (2, 1199).
        // One minute more is 12000, or day 10, which gives (3, 0).
        setClock(13, 1200 * 9 + 1199);
        // The arguments are the server, the channel, the code and the terminal. Those of this
        // session are 7, 2, 1 and 1, and each refused call below differs in one of them.
        NotifyEvent(7, 2, 1, 1);
        markers.push_back(control.NowMarker());
        setClock(13, 1200 * 10);
        NotifyEvent(7, 2, 1, 1);
        markers.push_back(control.NowMarker());
        // Another terminal's or another server's news, another code, and a clock without day
        // length leave the marker.
        setClock(13, 1200 * 10 + 5);
        // The clock is five minutes further by now, so accepting any of these three would show as
        // (3, 5).
        NotifyEvent(7, 2, 1, 2);
        NotifyEvent(8, 2, 1, 1);
        NotifyEvent(7, 2, 2, 1);
        markers.push_back(control.NowMarker());
        // A day of 0 minutes would mean dividing by zero, so the marker stays where it was.
        setClock(11, 0);
        NotifyEvent(7, 2, 1, 1);
        markers.push_back(control.NowMarker());
    });
    EXPECT_EQ(markers, (std::vector<std::pair<int, int>>{{2, 1199}, {3, 0}, {3, 0}, {3, 0}}));
}

TEST_F(StrategyEditor, ValuesAreWordedByTheirEnumerationOrTheirTarget)
{
    TDefParameter variant;
    definition->AssignTo(&variant);
    // The high byte 0x11 makes the target a variant, the kind whose values can be worded by an
    // enumeration.
    variant.Typedef = 0x1100;
    TStrategy s;
    s.TargetParameter = &variant;
    s.UnitType = 1;
    s.EnumName = QStringLiteral("PE_BOOL_T");
    ASSERT_NE(GetStrategyEnum(s), nullptr);
    EXPECT_EQ(TZuzudEdirStrategy::OnStrategyValueText(s, Number(1), true), QStringLiteral("On"));
    // The fraction is cut off and not rounded: 0.7 becomes 0, which is Off.
    EXPECT_EQ(StrategyValueText(s, 0.7), QStringLiteral("Off"));
    // The enumeration has no entry for 5, so the number itself is shown.
    EXPECT_EQ(StrategyValueText(s, 5), QStringLiteral("5"));
    // An unknown enumeration, another unit type or a plain target: the number for the target.
    for (auto change : std::vector<std::function<void()>>{
             [&] { s.EnumName = QStringLiteral("NONE"); }, [&] { s.UnitType = 0; },
             [&] { s.TargetParameter = definition; }}) {
        // The changes stay in place from one pass to the next, so after the last one none of the
        // conditions for an enumeration holds any more.
        change();
        EXPECT_EQ(TZuzudEdirStrategy::OnStrategyValueText(s, Number(1), false), QStringLiteral("1"));
    }
    EXPECT_EQ(GetStrategyEnum(s), nullptr);
    EXPECT_EQ(OnStrategyNumberText(2.5), rtl::FloatToStr(2.5));
    EXPECT_EQ(OnStrategyNumberText(1e20), QStringLiteral("1E20"));

    // The grid shows the editor's wording; typing starts from the bare number.
    QString shown;
    QString edited;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        TStrategy& own = *control.Strategies[0];
        // The first column after the fixed ones is the strategy's point 0, which is why the
        // wording is compared with that point's value.
        shown = control.Grid()->GetCellText(control.Grid()->FixedCols(), GridValueRow, false);
        edited = control.Grid()->GetCellText(control.Grid()->FixedCols(), GridValueRow, true);
        EXPECT_EQ(shown, TZuzudEdirStrategy::OnStrategyValueText(own, own.GetPoint(0)->Value, true));
        // Plain numbers are the editor's too.
        EXPECT_EQ(control.NumberText(1e20), QStringLiteral("1E20"));
    });
    // What is typed over is the beginning of what is shown; the display may add something after
    // the number, such as a unit.
    EXPECT_TRUE(shown.startsWith(edited)) << shown.toStdString() << " / " << edited.toStdString();
    EXPECT_FALSE(edited.isEmpty());
}

TEST_F(StrategyEditor, AnEarlierEntryRebuildsThePointsFromTheChangeLog)
{
    // Two changes of the type; at the first the strategy had five points over two groups, the
    // fourth a copy of the first, all at 40.
    constexpr double First = 46000.5;
    constexpr double Second = 46001.5;
    // The arguments are terminal, group, parameter, time and value, with the user as an optional
    // last one. In group 20, parameter 2 is the type, 40 the number of days and 3 the number of
    // points.
    plant.AddLoggedChange(1, 20, 2, First, 1);
    plant.AddLoggedChange(1, 20, 40, First, 7);
    plant.AddLoggedChange(1, 20, 3, First, 5);
    // Each row holds the first day, the last day, the minute and the value of one point, in the
    // order of a points group's parameters.
    const double points[5][4] = {{1, 5, 360, 40}, {1, 5, 720, 40}, {6, 6, 480, 40}, {1, 5, 360, 40}, {0, 0, 1000, 40}};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 4; ++i)
            plant.AddLoggedChange(1, k < 4 ? 21 : 22, 2 + 4 * (k % 4) + i, First, points[k][i]);
    // The link that leads from group 21 to the second group, counted from 1. Without it the fifth
    // point could not be found.
    plant.AddLoggedChange(1, 21, 1, First, 2);
    // A newer change, made by user 11, the operator. It becomes the entry marked Now and pushes
    // the one to be rebuilt to index 1.
    plant.AddLoggedChange(1, 20, 2, Second, 1, 11);
    QStringList entries;
    std::vector<std::array<double, 4>> rebuilt;
    double lower = 0;
    double upper = 0;
    bool modified = false;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        TStrategy& s = *control.Strategies[0];
        // The change log is read in the background after the editor opens, so the entries have to
        // be waited for.
        ASSERT_TRUE(PumpUntil([&] { return s.Changes.Count() == 2; }, 5000));
        for (int i = 0; i < control.HistoryCombo()->GetItems().Count(); ++i)
            entries << control.HistoryCombo()->GetItems()[i];
        control.HistoryCombo()->SetItemIndex(1);
        control.HistoryChange(nullptr);
        // Step 5 is the end of the rebuild. Waiting for a popup too lets a failure show at once
        // instead of after eight seconds.
        ASSERT_TRUE(PumpUntil([&] { return control.HistoryStep() == 5 || !recorder->Popups.empty(); }, 8000));
        for (int i = 0; i < s.GetPointCount(); ++i) {
            const TStrategyPoint& p = *s.GetPoint(i);
            rebuilt.push_back({double(p.DayFrom), double(p.DayTo), double(p.Minutes), TParValue3::as_double(&p.Value)});
        }
        lower = s.Lower;
        upper = s.Upper;
        modified = s.Modified != 0;
        EXPECT_TRUE(control.HistoryCombo()->Visible);
    });
    // The text after << is evaluated only when the check fails, so front is never called on an
    // empty list.
    EXPECT_TRUE(recorder->Popups.empty()) << recorder->Popups.front().toStdString();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral(" Now, "))) << entries[0].toStdString();
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("Operator"))) << entries[0].toStdString();
    EXPECT_FALSE(entries[1].contains(QStringLiteral("Now")));
    // Only the set of points matters here, so both lists are compared in sorted order.
    std::sort(rebuilt.begin(), rebuilt.end());
    EXPECT_EQ(rebuilt, (std::vector<std::array<double, 4>>{
                           {0, 0, 1000, 40}, {1, 5, 360, 40}, {1, 5, 720, 40}, {6, 6, 480, 40}}));
    // All values are 40, which would give an axis without height, so the range is widened by 1 on
    // either side to 39 and 41.
    EXPECT_EQ(lower, 39);
    EXPECT_EQ(upper, 41);
    EXPECT_TRUE(modified);
}

TEST_F(StrategyEditor, TheTargetIsFoundByLinkInAnIndexedGroupOrMadeFromTheTypeCode)
{
    // Linked to the number 5 of the second points group (segment function 287, index 1).
    TImplScadaGroupsList* list = Group(20)->GetOwnerList();
    const TDefParameter* linked = Group(22)->GetDefParameter(5);
    ASSERT_NE(linked, nullptr);
    // The target is named by its segment function in the high 16 bits and the index in the low
    // ones. Index 1 counts from 0 and so means the second points group, which is group 22.
    list->SetLinkByValue(20, 0, static_cast<std::uint16_t>(linked->PN), (287u << 16) | 1, 2);
    const TDefParameter* shownTarget = nullptr;
    OpenEditor([&](QDialog&, TStrategyControl& control) { shownTarget = control.Strategies[0]->TargetParameter; });
    EXPECT_EQ(shownTarget, linked);

    // Without a link or a parameter the value type code (21 here) makes the target.
    list->RemoveLinkByValue(20, 0);
    // OpenEditor now passes a selection without a definition, so the editor can no longer take the
    // target from there.
    definition = nullptr;
    QString caption;
    double upper = 0;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        const TDefParameter* t = control.Strategies[0]->TargetParameter;
        // Compared by address: the strategy has to use the very object the implementation owns,
        // not a copy.
        ASSERT_EQ(t, Lights()->SubstituteDefinition.get());
        caption = t->Caption;
        upper = t->Max;
    });
    EXPECT_EQ(caption, ClientText(3411));
    // A quarter of the largest double, so the distance from the lowest to the highest limit can
    // still be calculated without overflowing.
    EXPECT_EQ(upper, 4.4942328371557893e307);
    // The substitute is kept apart, so it is not mistaken for a real target afterwards.
    EXPECT_EQ(Lights()->TargetParameter, nullptr);
    EXPECT_NE(Lights()->SubstituteDefinition, nullptr);
}

TEST_F(StrategyEditor, AVariantTargetTakesEveryVisibleQuantityAndOnOffPointsTheirMetaData)
{
    TImplScadaGroupItem* chamber = Group(10);
    const TDefParameter* co2 = chamber->GetDefParameter(20);
    ASSERT_NE(co2, nullptr);
    ASSERT_EQ(co2->TypeClass(), 0x11);
    Lights()->MetaGroup = chamber;
    std::unique_ptr<TStrategy> s = TZuzudEdirStrategy::CreateStrategy(Lights(), Lights(), co2);
    ASSERT_NE(s, nullptr);
    std::vector<int> keys;
    // Builds the expected list independently from the quantity table: the low byte of each visible
    // quantity's ID, in the order of the table.
    for (int i = 0; i < SysDB->Quantities->Count(); ++i)
        if (const auto* q = dynamic_cast<const TDefQuantity*>(static_cast<rtl::TObject*>(SysDB->Quantities->Get(i)));
            q && q->Visible)
            keys.push_back(q->ID & 0xFF);
    std::vector<int> ranges;
    for (const TStrategyQuantityRange& r : s->QuantityRanges) {
        ranges.push_back(r.Key);
        EXPECT_EQ(r.Step, 1.0);
    }
    // Two empty lists would also be equal, so this makes sure the comparison that follows has
    // something to compare.
    EXPECT_FALSE(ranges.empty());
    EXPECT_EQ(ranges, keys);
    EXPECT_EQ(s->SelectedQuantity, s->DefaultQuantity);

    // A variant point of quantity 59 (on/off) takes its wording from the meta-data: none stored
    // gives unit type 1 and the on/off enumeration.
    Lights()->ParDataType = 22;
    // A variant value packed into one number: the quantity sits above bit 25 and the number below
    // it, so this is quantity 59 with the value 1. Parameter 5 of group 21 is the value of the
    // first point.
    Group(21)->Values->GetOrAddItem(5)->Value = Number(double((59u << 25) | 1));
    s = TZuzudEdirStrategy::CreateStrategy(Lights(), Lights(), co2);
    EXPECT_EQ(s->UnitType, 1);
    EXPECT_EQ(s->EnumName, QStringLiteral("PE_BOOL_T"));
    TParMetaDataList& meta = *session->ParMetaData;
    ASSERT_TRUE(meta.SetProperty(chamber->Terminal, chamber->GroupDefID, 20, chamber->InstanceNumber,
                                 QStringLiteral("UnitType"), QStringLiteral("2")));
    ASSERT_TRUE(meta.SetProperty(chamber->Terminal, chamber->GroupDefID, 20, chamber->InstanceNumber,
                                 QStringLiteral("EnumName"), QStringLiteral("PE_OPEN_T")));
    // The meta-data is read when a strategy is created, so the one made before would not show the
    // new properties.
    s = TZuzudEdirStrategy::CreateStrategy(Lights(), Lights(), co2);
    EXPECT_EQ(s->UnitType, 2);
    EXPECT_EQ(s->EnumName, QStringLiteral("PE_OPEN_T"));
    Lights()->TargetParameter = nullptr;
}

TEST_F(StrategyEditor, AnExportedStrategyImportsBackWithinTheUsersLimits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("lights.txt"));
    const StrategyFileDialogs dialogs(path);
    using Switch = std::array<int, 3>;
    // Sorted, because the file need not keep the points in their order.
    const auto switches = [](const TStrategy& s) {
        std::vector<Switch> list;
        for (int i = 0; i < s.GetPointCount(); ++i)
            list.push_back({s.GetPoint(i)->DayFrom, s.GetPoint(i)->DayTo, s.GetPoint(i)->Minutes});
        std::sort(list.begin(), list.end());
        return list;
    };
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        TStrategy& s = *control.Strategies[0];
        // The file takes a week's points one day each.
        for (int i = 0; i < s.GetPointCount(); ++i)
            s.GetPoint(i)->DayTo = s.GetPoint(i)->DayFrom;
        // Taken after the days were reduced to one, as that is the state the file can hold.
        const std::vector<Switch> before = switches(s);
        control.ExportStrategy();
        // Emptied and marked unchanged, so the points and the mark found afterwards can come only
        // from the import.
        s.ClearPoints();
        s.Modified = 0;
        control.ImportStrategy();
        EXPECT_TRUE(recorder->Popups.empty()) << recorder->Popups.front().toStdString();
        EXPECT_EQ(switches(s), before);
        EXPECT_TRUE(s.Modified);
        // The range follows the values read: 0 to 80.
        EXPECT_EQ(s.Lower, 0);
        EXPECT_EQ(s.Upper, 80);

        // Into a one-day strategy every point comes on day 0; equal values leave the range.
        for (int i = 0; i < s.GetPointCount(); ++i)
            s.GetPoint(i)->Value = TStrategyControl::MakeValueFromDouble(s, 50);
        control.ExportStrategy();
        s.Type = TStrategy::OneDay;
        control.ImportStrategy();
        EXPECT_TRUE(recorder->Popups.empty());
        for (const Switch& sw : switches(s))
            EXPECT_EQ(std::pair(sw[0], sw[1]), std::pair(0, 0));
        // Putting every point on day 0 must not lose any of them.
        EXPECT_EQ(s.GetPointCount(), 6);
        // All values are 50 now, and an axis from 50 to 50 would be useless, so the range of the
        // earlier import stays.
        EXPECT_EQ(s.Lower, 0);
        EXPECT_EQ(s.Upper, 80);
        s.Modified = 0;
    });
}

// A rebuild from the change log as it stood at an earlier entry: the changes logged for it, and the
// report it ends with (none when it finishes) with the points the strategy then has.
struct HistoryCase {
    // Also becomes the name of the test once its spaces are replaced, so it must be unique and
    // otherwise hold only letters and digits.
    const char* what;
    // (group, parameter, value) logged at the entry's moment.
    std::vector<std::array<double, 3>> logged;
    // The end of the expected message, after the part that all failures share; null stands for a
    // rebuild that finishes.
    const char* report;
    int pointsAfter;
};

// Brings the editor fixture together with a table of cases, each run as a test of its own with a
// new session.
class StrategyHistory : public StrategyEditor, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(StrategyHistory, AnEarlierEntryStopsAtTheStepThatFindsNoRecord)
{
    constexpr double Moment = 46000.5;
    const HistoryCase& c = GetParam();
    // Everything is logged at the same moment, as one write would be. Each case logs parameter 2
    // as well, since a change of the type is what makes an entry in the history.
    for (const auto& [group, parID, value] : c.logged)
        plant.AddLoggedChange(1, static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(parID), Moment, value);
    // One day later, so this entry is the current one and the case under test is found at index 1.
    plant.AddLoggedChange(1, 20, 2, Moment + 1, 1, 11);
    int points = -1;
    int step = -1;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        TStrategy& s = *control.Strategies[0];
        ASSERT_TRUE(PumpUntil([&] { return s.Changes.Count() == 2; }, 5000));
        control.HistoryCombo()->SetItemIndex(1);
        control.HistoryChange(nullptr);
        // Waits for either outcome, the finished step 5 or a report, so the same test serves both
        // kinds of cases.
        ASSERT_TRUE(PumpUntil([&] { return control.HistoryStep() == 5 || !recorder->Popups.empty(); }, 8000));
        PumpFor(200); // nothing more follows a report or the end
        points = s.GetPointCount();
        step = control.HistoryStep();
        EXPECT_TRUE(control.HistoryCombo()->Visible);
    });
    if (c.report) {
        ASSERT_EQ(recorder->Popups.size(), 1u);
        EXPECT_EQ(recorder->Popups[0], QStringLiteral("*Building history data failed in step ") + QLatin1String(c.report));
        // After a report the rebuild must have stopped where it was, and not have run on to its
        // end.
        EXPECT_NE(step, 5);
    } else {
        EXPECT_TRUE(recorder->Popups.empty());
        EXPECT_EQ(step, 5);
    }
    // Six means the lights were left untouched. Only the case with a logged count of 0 ends with
    // no points, as that is a valid earlier state and not a failure.
    EXPECT_EQ(points, c.pointsAfter);
}

// The lights are a week strategy (Type 2, 7 days) of six points; their first points group is 21.
INSTANTIATE_TEST_SUITE_P(
    Failures, StrategyHistory,
    ::testing::Values(
        HistoryCase{"another type", {{20, 2, 0}, {20, 40, 7}}, "Changing number of days is not suppored, yet", 6},
        HistoryCase{"other days", {{20, 2, 1}, {20, 40, 3}}, "Changing number of days is not suppored, yet", 6},
        HistoryCase{"no days", {{20, 2, 1}}, "Process...ChkOptions: NULL when ParIdx=40", 6},
        HistoryCase{"no count", {{20, 2, 1}, {20, 40, 7}}, "Process...PtsCount: NULL", 6},
        HistoryCase{"no day to", {{20, 2, 1}, {20, 40, 7}, {20, 3, 2}, {21, 2, 1}}, "Process...Points: NULL when 1", 6},
        HistoryCase{"no next group",
                    {{20, 2, 1}, {20, 40, 7}, {20, 3, 5},
                     {21, 2, 1}, {21, 3, 1}, {21, 4, 60}, {21, 5, 10},
                     {21, 6, 1}, {21, 7, 1}, {21, 8, 120}, {21, 9, 10},
                     {21, 10, 1}, {21, 11, 1}, {21, 12, 180}, {21, 13, 10},
                     {21, 14, 1}, {21, 15, 1}, {21, 16, 240}, {21, 17, 10}},
                    "Process...NextIndex: NULL with SG.ID=21", 6},
        HistoryCase{"no points then", {{20, 2, 1}, {20, 40, 7}, {20, 3, 0}, {21, 2, 1}}, nullptr, 0}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) {
        // Test names may not contain spaces, so "no day to" becomes no_day_to.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST_F(StrategyEditor, TheHistoryListsTheTwentyNewestChangesWithTheirUsers)
{
    // 22 changes a day apart, every other one by the operator (11), the rest by no user.
    for (int i = 0; i < 22; ++i)
        plant.AddLoggedChange(1, 20, 2, 46000.5 + i, 1, i % 2 == 0 ? 11 : 0);
    QStringList entries;
    OpenEditor([&](QDialog&, TStrategyControl& control) {
        // Waits for exactly 20, although 22 changes are logged: the two oldest are left out.
        ASSERT_TRUE(PumpUntil([&] { return control.Strategies[0]->Changes.Count() == 20; }, 5000));
        for (int i = 0; i < control.HistoryCombo()->GetItems().Count(); ++i)
            entries << control.HistoryCombo()->GetItems()[i];
    });
    ASSERT_EQ(entries.size(), 20);
    // The log keeps universal time and the list shows local time, so the expected text is
    // converted the same way and holds in every time zone.
    const auto shown = [](double utc) { return rtl::DateTimeToStr(UniversalToLocalTime(utc)); };
    EXPECT_EQ(entries[0], shown(46021.5) + QStringLiteral(" Now, "));
    // Entry k is change 21 - k. Entry 1 is therefore change 20, an even one made by the operator,
    // and entry 18 is change 3, an odd one with no user, shown as the bare time.
    EXPECT_EQ(entries[1], shown(46020.5) + QStringLiteral(" Operator"));
    EXPECT_EQ(entries[18], shown(46003.5));
    EXPECT_EQ(entries[19], shown(46002.5) + QStringLiteral(" Operator"));
}

// The first chamber's strategy parameters: 11 made to name the lights' strategy (instance 1), 12
// a third strategy, of instance 3, switching at 07:00 and 19:00 from its own points group.
class StrategyPartner : public StrategyEditor {
protected:
    static constexpr std::uint32_t PartnerGroup = 28;
    static constexpr std::uint32_t PartnerPoints = 29;
    void PreparePlant() override
    {
        StrategyEditor::PreparePlant();
        using fake::DemoPlant;
        DemoPlant& p = plant.Plant();
        // The low part of the segment is an index from 0, so 2 stands for instance 3, the number
        // that parameter 12 of the chamber names below.
        p.AddGroup({1, PartnerGroup, DemoPlant::StrategyGroup, (286u << 16) | 2, QStringLiteral("Temperatuur")});
        p.AddGroup({1, PartnerPoints, DemoPlant::PointsGroup, (287u << 16) | 3, QStringLiteral("Temperatuur punten")});
        // Looked up only after both groups have been added, and copied, so that adding cannot
        // disturb what is held here.
        const DemoPlant::Group strategy = *p.FindGroup(1, PartnerGroup);
        const DemoPlant::Group points = *p.FindGroup(1, PartnerPoints);
        // Among these are the type 0, a daily strategy, the count of 2 points, and in parameter 7
        // the first points group, 4, which counts from 1 and so is index 3 above.
        const std::pair<std::uint32_t, double> settings[] = {{2, 0}, {3, 2}, {7, 4}, {17, 3}, {40, 1}};
        for (const auto& [parID, value] : settings)
            p.Write(strategy, parID, value);
        // Two points of four numbers: day 0 to 0 at 420 (07:00) with 18, and at 1140 (19:00) with
        // 15. They fill parameters 2 to 9 of the points group.
        const double switches[] = {0, 0, 420, 18, 0, 0, 1140, 15};
        for (std::uint32_t i = 0; i < std::size(switches); ++i)
            p.Write(points, 2 + i, switches[i]);
        // A link of 0 ends the chain, so no further group is looked for.
        p.Write(points, 1, 0);
        p.Write(*p.FindGroup(1, 10), 11, 1);
        p.Write(*p.FindGroup(1, 10), 12, 3);
    }
    void SetUp() override
    {
        StrategyEditor::SetUp();
        // The base fixture waits only for the lights; the partner's points arrive on their own.
        ASSERT_TRUE(WaitOnline([&] { return Partner() && Partner()->PointCount == 2; }));
        chamber = Group(10);
    }
    TZuzudEdirStrategy* Partner() const
    {
        // Gives null until the group has arrived and been given its implementation, which is what
        // SetUp waits on.
        TImplScadaGroupItem* group = Group(PartnerGroup);
        return group ? dynamic_cast<TZuzudEdirStrategy*>(group->Implementation) : nullptr;
    }
    // Opens the editor of `strategy` on the chamber's parameter `parID`.
    void OpenFromChamber(TZuzudEdirStrategy* strategy, std::uint32_t parID,
                         const std::function<void(QDialog&, TStrategyControl&)>& inside)
    {
        SetDialogRunner([&](QDialog& dialog) {
            inside(dialog, *strategy->EditorControl);
            // Always ends as cancelled, whatever was done inside, so looking at the pair never
            // counts as an accepted edit.
            return static_cast<int>(TfrmModal::mrCancel);
        });
        TParameterInfoList selection;
        selection.Add(chamber, chamber->GetDefParameter(parID), 0);
        strategy->EditParameters(selection);
    }
    // Pixels of the picture near the colour of a line drawn at half strength over white.
    static int LinePixels(const QImage& picture, QColor line)
    {
        // Half strength over white is the mean with 255: pure red becomes (255, 127, 127). Each
        // channel may be off by up to 23, which allows for smoothed edges and still keeps red and
        // blue apart.
        const QColor half((line.red() + 255) / 2, (line.green() + 255) / 2, (line.blue() + 255) / 2);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c(picture.pixel(x, y));
                count += std::abs(c.red() - half.red()) < 24 && std::abs(c.green() - half.green()) < 24 &&
                         std::abs(c.blue() - half.blue()) < 24;
            }
        return count;
    }
    TImplScadaGroupItem* chamber = nullptr;
};

TEST_F(StrategyPartner, EachParameterOfThePairShowsTheOthersStrategyBesideItsOwn)
{
    // From parameter 11 the lights are edited, with the strategy parameter 12 names beside them.
    std::vector<std::uint16_t> partnerSwitches;
    std::uint32_t partnerColour = 0;
    // Starts as true, so the check fails if the editor never opens.
    bool partnerCurrent = true;
    OpenFromChamber(Lights(), 11, [&](QDialog&, TStrategyControl& control) {
        ASSERT_EQ(control.Strategies.size(), 2u);
        EXPECT_EQ(control.Strategies[0]->GetPointCount(), 6);
        const TStrategy& partner = *control.Strategies[1];
        for (int i = 0; i < partner.GetPointCount(); ++i)
            partnerSwitches.push_back(partner.GetPoint(i)->Minutes);
        partnerColour = partner.Colour;
        partnerCurrent = control.CurrentSeries == partner.Series;
        EXPECT_EQ(partner.Implementation, Partner());
        // The partner's implementation is tied to the same control for as long as the editor is
        // open, although the editor was opened from the lights.
        EXPECT_EQ(partner.Implementation->EditorControl, &control);
    });
    EXPECT_EQ(partnerSwitches, (std::vector<std::uint16_t>{420, 1140}));
    EXPECT_EQ(partnerColour, 0xFF0000u); // parameter 12's colour
    EXPECT_FALSE(partnerCurrent);        // so drawn dash-dotted

    // From parameter 12 it is the other way round: the lights in red, drawn in both languages.
    SetDeviceWords({3, 3});
    for (const int language : {1, 2}) {
        // Set before the editor is opened, since the title and the texts in the picture are to
        // come out in this language.
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        QString caption;
        QImage picture;
        OpenFromChamber(Partner(), 12, [&](QDialog& dialog, TStrategyControl& control) {
            ASSERT_EQ(control.Strategies.size(), 2u);
            EXPECT_EQ(control.Strategies[0]->GetPointCount(), 2);
            EXPECT_EQ(control.Strategies[1]->GetPointCount(), 6);
            EXPECT_EQ(control.Strategies[1]->Colour, 0x0000FFu);
            caption = dialog.windowTitle();
            // Shown for real and given time to lay itself out and paint, because the picture is
            // judged by its pixels.
            dialog.show();
            PumpFor(100);
            picture = dialog.grab().toImage();
        });
        KeepPicture(picture, QStringLiteral("strategy-editor-partner-%1").arg(language));
        EXPECT_EQ(caption, VuskCore->GetText(2447));
        EXPECT_GT(LinePixels(picture, QColor(255, 0, 0)), 50); // the partner, red
        EXPECT_GT(LinePixels(picture, QColor(0, 0, 255)), 50); // the own strategy, blue
    }
    // The language belongs to the whole program, so it is put back for the tests that follow.
    ASSERT_TRUE(VuskCore->SetLanguage(2));
    Lights()->TargetParameter = nullptr;
}

TEST(StrategySubstitute, TypeCodesGiveWidthSignAndLimits)
{
    // The limits follow from the width and the sign: code 5 is a signed 16-bit number from -32768
    // to 32767, and code 3 an unsigned byte from 0 to 255. Floating types get plus and minus a
    // quarter of the largest double.
    struct Case {
        std::uint16_t code;
        std::uint16_t typedefWord;
        double lower, upper;
    };
    const Case cases[] = {
        {0, 0x0005, -128, 127},          {3, 0x0014, 0, 255},
        {5, 0x0011, -32768, 32767},      {8, 0x0003, -2147483648.0, 2147483647.0},
        {11, 0x0012, 0, 4294967295.0},   {20, 0x0007, -4.4942328371557893e307, 4.4942328371557893e307},
        {21, 0x000D, -4.4942328371557893e307, 4.4942328371557893e307},
        {22, 0x110C, -4.4942328371557893e307, 4.4942328371557893e307},
        {45, 0x1200, 0, 65535},
    };
    for (const Case& c : cases) {
        // No group or terminal is needed, as the limits depend on the type code alone. The
        // definition has to exist before InitSubstituteDefinition fills it.
        TZuzudEdirStrategy strategy(nullptr, nullptr);
        strategy.SubstituteDefinition = std::make_unique<TDefParameter>();
        strategy.InitSubstituteDefinition(c.code);
        const TDefParameter& d = *strategy.SubstituteDefinition;
        EXPECT_EQ(d.Typedef, c.typedefWord) << c.code;
        EXPECT_EQ(d.Min, c.lower) << c.code;
        EXPECT_EQ(d.Max, c.upper) << c.code;
        EXPECT_EQ(d.Factor, 1.0) << c.code;
    }
}

} // namespace
