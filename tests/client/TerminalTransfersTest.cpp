/*
 * Drives reads, writes and erasures of a terminal's memory through the session's parameter handler
 * against a scripted fake server. At protocol 140 the exchange uses 'J' messages, which the server
 * sends back unsolicited; at 141 and 146 it uses 'P' requests, answered under their request
 * number. The server is scripted before a transfer is called, because the call returns only when
 * an answer, a time-out or a refusal has ended it. The tests then compare the returned code, the
 * bytes in the buffer and the frames the server recorded. The last two tests call the commands
 * built on these transfers, which return a bool and report failures as popups.
 */
#include "tests/client/GroupImplFixtures.h"

#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"
#include "tests/support/EventPump.h"

#include <QBuffer>

namespace {

class TerminalTransfers : public GroupSessionFixture {
protected:
    // The minor is written into the session after it has opened, so a test picks a request layout
    // without the server having to report it.
    void Start(std::uint16_t protocol, std::uint16_t minor = 0)
    {
        OpenSession(protocol);
        session->ServerInfo.ProtocolMinor = minor;
    }
    // Number under which the session knows the parameter handler. Import and erase requests carry
    // it in bytes 2-5, and legacy progress must name it to count.
    std::uint32_t Token() { return session->FindInstance(Session().Parameters.get())->InstanceID; }
    // A legacy message the server sends of its own accord.
    void Later(const QByteArray& payload, int delayMs) { server.Send(Unsolicited(payload), delayMs); }
    // A 15-byte legacy message: token, a byte, a word and the rest.
    static QByteArray Legacy15(std::uint8_t code, std::uint32_t token, std::uint32_t value)
    {
        // The letter and the code take two bytes, then 4 + 1 + 4 + 4 make 15; the value starts at
        // byte 7.
        return Message('J', code, U32(token) + QByteArray(1, 0) + U32(value) + Zeros(4));
    }
    static const std::uint8_t* Bytes(const Frame& f) { return reinterpret_cast<const std::uint8_t*>(f.payload.constData()); }

    QBuffer destination;
};

TEST_F(TerminalTransfers, ExportRequestLayoutFollowsTheProtocolWord)
{
    struct Case {
        std::uint16_t minor;
        int length;
        int subCommandAt;
        std::uint32_t terminalRead;
    };
    Start(141);
    server.On('P', 10, [](FakeServer& s, const Frame& r) {
        s.AnswerWithStream(r, Message('P', 13, Zeros(4)), QByteArray("IMAGEIMG"));
    });
    // With minor 14 the terminal takes two bytes at offset 6, so the sub-command lands at 8 and
    // 0x00010003 goes out as its low word, 3. With minor 15 it takes four bytes, which moves the
    // sub-command to 10 and the length from 17 to 19.
    for (const Case c : {Case{14, 17, 8, 0x0003}, Case{15, 19, 10, 0x00010003}}) {
        SCOPED_TRACE(c.minor);
        session->ServerInfo.ProtocolMinor = c.minor;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(Parameters().ReadTerminalMemory(0x00010003, &out), EC_OK);
        EXPECT_EQ(out.data(), QByteArray("IMAGEIMG"));
        const auto sent = server.ReceivedWith('P', 10);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].payload.size(), c.length);
        EXPECT_EQ(c.length == 19 ? GetU32(Bytes(sent[0]) + 6) : GetU16(Bytes(sent[0]) + 6), c.terminalRead);
        EXPECT_EQ(Bytes(sent[0])[c.subCommandAt], 20);
        // Without this the next round would find two requests and fail its count of one.
        server.ClearReceived();
    }
}

// A failure answer fails whatever its word says, and only a whole image is a back-up: some data,
// whole words, and what the answer announced. Nothing else reaches the destination.
TEST_F(TerminalTransfers, AnswersOfCurrentServersBecomeResultCodes)
{
    Start(146);
    // Keeps the unanswered request near the end of the test down to 300 ms.
    session->RequestTimeoutMs = 300;
    constexpr std::int32_t NotUnderstood = TServerHandlerParameters::AnswerNotUnderstood;
    constexpr std::int32_t WithoutCause = TServerHandlerParameters::FailedWithoutCause;
    struct Case {
        const char* name;
        QByteArray answer;
        std::optional<QByteArray> image; // attached, with its size in bytes 2-5 unless `announced`
        std::int32_t expected;
        // What LastTransferFailure() gives afterwards: 0 after success and after a code of the
        // server's own, else the cause.
        std::int32_t failure;
        std::optional<std::uint32_t> announced = {};
    };
    const QByteArray eight("ABCDEFGH");
    // A failure's code lies behind the two header bytes and seven more, so it needs 13 bytes; with
    // U16 the message ends at 11 and holds none. Images count in words of four bytes: "ABCDEF" has
    // six and fails. An announced 4096 against eight attached bytes fails too, while an announced
    // 0 is taken as no announcement and the eight bytes pass.
    const Case cases[] = {
        {"the server's code", Message('P', 12, Zeros(7) + U32(0x1234)), {}, 0x1234, 0},
        {"a failure of result 0", Message('P', 12, Zeros(7) + U32(EC_OK)), {}, EC_FAILEDWITHOUTCAUSE, WithoutCause},
        {"too short to hold a code", Message('P', 12, Zeros(7) + U16(0x1234)), {}, EC_UNKNOWNERROR, NotUnderstood},
        {"done, but no image", Message('P', 13, Zeros(4)), {}, EC_UNKNOWNERROR, NotUnderstood},
        {"done, with an empty image", Message('P', 13, Zeros(4)), QByteArray(), EC_UNKNOWNERROR, NotUnderstood},
        {"done, with part of a word", Message('P', 13, Zeros(4)), QByteArray("ABCDEF"), EC_UNKNOWNERROR, NotUnderstood},
        {"done, shorter than announced", Message('P', 13, Zeros(4)), eight, EC_UNKNOWNERROR, NotUnderstood, 4096},
        {"done, nothing announced", Message('P', 13, Zeros(4)), eight, EC_OK, 0, 0},
        {"done and whole", Message('P', 13, Zeros(4)), eight, EC_OK, 0},
        {"another code", Message('P', 14, Zeros(4)), {}, EC_UNKNOWNERROR, NotUnderstood},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.On('P', 10, [&](FakeServer& s, const Frame& r) {
            // A missing optional sends no stream, while an empty QByteArray takes the path below
            // as an image of size 0.
            if (!c.image) {
                s.Answer(r, c.answer);
                return;
            }
            QByteArray answer = c.answer;
            answer.replace(2, 4, U32(c.announced.value_or(static_cast<std::uint32_t>(c.image->size()))));
            s.Send({r.requestId, 0, answer, true, *c.image});
        });
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(Parameters().ReadTerminalMemory(3, &out), c.expected);
        EXPECT_EQ(Parameters().LastTransferFailure(), c.failure);
        EXPECT_EQ(out.data(), c.expected == EC_OK ? eight : QByteArray());
    }
    // From here the request runs into the 300 ms time-out, which gives the same code as an answer
    // that makes no sense. The destination is not even open: neither of the two calls left gets as
    // far as having data for it.
    server.Ignore('P', 10);
    EXPECT_EQ(Parameters().ReadTerminalMemory(3, &destination), EC_UNKNOWNERROR);

    // The version is changed on the open session, so the handler must look at it for each transfer
    // and not just at the start.
    session->ServerInfo.ProtocolVersion = 118;
    EXPECT_EQ(Parameters().ReadTerminalMemory(3, &destination), EC_NOTSUPPORTED);
}

TEST_F(TerminalTransfers, LegacyExportTakesDataOfTheAnnouncedLengthOnly)
{
    Start(140);
    session->AnswerWaitMs = 3000;
    struct Case {
        QByteArray message;
        std::int32_t expected;
        QByteArray written;
    };
    const QByteArray eight("ABCDEFGH");
    // In the data message the word count is at byte 8 and the data starts at byte 12: a count of 2
    // announces eight bytes, so a ninth, "X", spoils it. The failure message has its code at byte
    // 7 and needs 15 bytes; the one built from Zeros(12) has 14.
    const Case cases[] = {
        {Message('J', 13, Zeros(6) + U16(2) + Zeros(2) + eight), EC_OK, eight},
        {Message('J', 13, Zeros(6) + U16(2) + Zeros(2) + eight + "X"), EC_UNKNOWNERROR, {}},
        {Message('J', 13, Zeros(6) + U16(0) + Zeros(2)), EC_UNKNOWNERROR, {}}, // no data: no back-up
        {Message('J', 1, Zeros(12)), EC_UNKNOWNERROR, {}},                    // 14 bytes: no code
        {Message('J', 1, Zeros(5) + U32(55) + Zeros(4)), 55, {}},             // the server's code
        {Message('J', 1, Zeros(5) + U32(EC_OK) + Zeros(4)), EC_FAILEDWITHOUTCAUSE, {}}, // a failure all the same
    };
    for (const Case& c : cases) {
        // The legacy answer is an unsolicited message without a link to the request, which is why
        // the handler leaves the request frame unused.
        server.On('J', 10, [message = c.message](FakeServer& s, const Frame&) { s.Send(Unsolicited(message)); });
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(Parameters().ReadTerminalMemory(9, &out), c.expected);
        EXPECT_EQ(out.data(), c.written);
    }
    // Nothing was cleared between the cases, so all six requests are here, failed ones included.
    // The export request has zeros where the import request puts its token.
    const auto sent = server.ReceivedWith('J', 10);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].payload, Message('J', 10, Zeros(6) + U16(9) + U16(0) + U16(0x7FFF)));

    // An attached stream is the data, whole.
    server.On('J', 10, [](FakeServer& s, const Frame&) {
        // The word count at byte 8 is 0 here, which failed above; with a stream attached it does
        // not matter.
        s.SendWithStream(Message('J', 13, Zeros(10)), QByteArray("STREAMED"));
    });
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(Parameters().ReadTerminalMemory(9, &out), EC_OK);
    EXPECT_EQ(out.data(), QByteArray("STREAMED"));
}

TEST_F(TerminalTransfers, LegacyImportAnnouncesWordsAndFollowsItsOwnProgressOnly)
{
    Start(140);
    // The delays below are chosen around this wait of 600 ms.
    Parameters().TransferWaitMs = 600;
    QBuffer file;
    // Ten bytes are no whole number of words: the request announces 10 / 4 = 2, and the stream
    // still carries all ten.
    file.setData(QByteArray("0123456789"));
    file.open(QIODevice::ReadOnly);
    const std::uint32_t token = Token();
    std::vector<std::uint32_t> progress;
    const auto record = [&](std::uint32_t value) { progress.push_back(value); };

    // Its own progress restarts the wait: done arrives long after the first time-out would end it.
    server.On('J', 12, [token](FakeServer& s, const Frame&) {
        for (std::uint32_t i = 1; i <= 3; ++i)
            s.Send(Unsolicited(Legacy15(2, token, i)), int(i) * 300);
        s.Send(Unsolicited(Message('J', 3, Zeros(4))), 1200);
    });
    EXPECT_EQ(Parameters().WriteTerminalMemory(5, &file, record), EC_OK);
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{1, 2, 3}));
    auto sent = server.ReceivedWith('J', 12);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, Message('J', 12, U32(token) + U16(0) + U16(2) + U16(5)));
    EXPECT_EQ(sent[0].stream, QByteArray("0123456789"));

    // Another transfer's progress neither counts nor keeps the wait alive.
    progress.clear();
    // If progress for token + 1 counted, the message at 1200 ms would stretch the wait to 1800 and
    // done at 1500 would be taken. As it does not count, the wait ends at 600 and the call fails
    // before done is sent.
    server.On('J', 12, [token](FakeServer& s, const Frame&) {
        for (int i = 1; i <= 8; ++i)
            s.Send(Unsolicited(Legacy15(2, token + 1, 7)), i * 150);
        s.Send(Unsolicited(Message('J', 3, Zeros(4))), 1500);
    });
    EXPECT_EQ(Parameters().WriteTerminalMemory(5, &file, record), EC_UNKNOWNERROR);
    EXPECT_TRUE(progress.empty());
}

TEST_F(TerminalTransfers, LegacyImportTooLargeForItsWordCountIsRefusedUnsent)
{
    Start(140);
    QBuffer file;
    // 4 * 0x10000 bytes are 65536 words, one more than a 16-bit count can hold; cut to 16 bits it
    // would announce 0.
    file.setData(QByteArray(4 * 0x10000, 'x'));
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(Parameters().WriteTerminalMemory(5, &file, {}), EC_BADPARAMETER);

    // Erase: the bytes of a range of used parameters, and nothing of the refused import before it.
    server.On('J', 14, [](FakeServer& s, const Frame&) { s.Send(Unsolicited(Message('J', 3, Zeros(4)))); });
    // The numbers are passed as 200, 100 and go out lower first. From byte 7 on the words are
    // terminal 3, 1 for used parameters only, 0x0064 = 100 and 0x00C8 = 200.
    EXPECT_EQ(Parameters().EraseTerminalRange(3, true, {}, 200, 100), EC_OK);
    const auto sent = server.Received();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].is('J', 14));
    EXPECT_EQ(sent[0].payload.mid(7), QByteArray::fromHex("03000100" "6400C800"));
    EXPECT_EQ(GetU32(Bytes(sent[0]) + 2), Token());
}

TEST_F(TerminalTransfers, CurrentServersImportByRequestAndEraseNothing)
{
    // The minor stays 0, yet the import goes out in the 19-byte layout with all four bytes of the
    // terminal number.
    Start(141);
    server.Reply('P', 10, Message('P', 13, Zeros(4)));
    QBuffer file;
    file.setData(QByteArray("DATA"));
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(Parameters().WriteTerminalMemory(0x00020001, &file, {}), EC_OK);
    const auto sent = WaitFor('P', 10);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].payload.size(), 19);
    EXPECT_EQ(GetU32(Bytes(sent[0]) + 2), Token());
    EXPECT_EQ(GetU32(Bytes(sent[0]) + 6), 0x00020001u);
    // An import has sub-command 21 where an export has 20; the rest of the request is laid out
    // alike.
    EXPECT_EQ(Bytes(sent[0])[10], 21);
    EXPECT_EQ(sent[0].stream, QByteArray("DATA"));

    // Erasing exists as a 'J' message only, so here it is turned down before anything is sent.
    EXPECT_EQ(Parameters().EraseTerminalRange(1, false, {}, 10, 1), EC_NOTSUPPORTED);
    EXPECT_TRUE(server.ReceivedWith('J', 14).empty());
}

TEST_F(TerminalTransfers, TerminalCommandsReportFailuresOnce)
{
    Start(146);
    server.Reply('P', 10, Message('P', 12, Zeros(7) + U32(EC_UNKNOWNERROR)));
    EXPECT_FALSE(Parameters().ExportTerminalMemory(3, &destination));
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_EQ(core.Popups[0], (FakeCore::Popup{QStringLiteral("Job failed! (119 - EC_UNKNOWNERROR)"), 3}));

    server.On('P', 10, [](FakeServer& s, const Frame& r) {
        s.AnswerWithStream(r, Message('P', 13, Zeros(4)), QByteArray("MEM1"));
    });
    // Opened only for the export that succeeds; the failed one above had nothing to write.
    destination.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Parameters().ExportTerminalMemory(3, &destination));
    EXPECT_TRUE(Parameters().CleanUpTerminalGroups(3));
    EXPECT_FALSE(Parameters().EraseTerminalMemory(3, false, {}, 2, 1)); // not on this server
    // Two successes and one failure came after the first popup, so a count of 2 shows that success
    // stays silent and a failure is told once.
    ASSERT_EQ(core.Popups.size(), 2u);
    EXPECT_EQ(core.Popups[1].Text, QStringLiteral("Job failed! (126 - EC_NOTSUPPORTED)"));
}

// A transfer that ends without the server's own result says why; a restore that went out and was
// not answered says that the terminal's memory may have been replaced.
TEST_F(TerminalTransfers, FailuresWithoutTheServersResultNameTheirCause)
{
    Start(146);
    // Made-up texts under the numbers the command looks up: the popups compared below show which
    // numbers it picked and in what order it joined them.
    core.Texts[991] = QStringLiteral("no answer in time.");
    core.Texts[992] = QStringLiteral("the restore was sent.");
    core.Texts[993] = QStringLiteral("not sent.");
    core.Texts[996] = QStringLiteral("answer not understood.");
    core.Texts[998] = QStringLiteral("failed, no cause named.");
    const QByteArray memory = Zeros(8);
    // The back-up that comes before a restore is answered; the restore only by `restoreAnswer`
    // (empty: never). The server's thread holds its own copies.
    const auto answerRestoresWith = [&](const QByteArray& restoreAnswer) {
        server.On('P', 10, [memory, restoreAnswer](FakeServer& s, const Frame& r) {
            // Byte 10 is the sub-command at protocol 146; 20 is the back-up's read, anything else
            // here is the restore itself.
            if (Bytes(r)[10] == 20)
                s.AnswerWithStream(r, Message('P', 13, Zeros(4)), memory);
            else if (!restoreAnswer.isEmpty())
                s.Answer(r, restoreAnswer);
        });
    };
    // Makes one whole import: the back-up is read first, then the image is sent. The last argument
    // agrees to whatever it is asked, so the import goes on to its request. Each call has a fresh
    // buffer, since a buffer already read would stand at its end.
    const auto restore = [&] {
        QByteArray image = memory;
        QBuffer source(&image);
        source.open(QIODevice::ReadOnly);
        return Parameters().ImportTerminalMemory(3, &source, {}, [] { return true; });
    };
    // A code the server never sent is not shown as its own.
    const QString failed = QStringLiteral("Job failed! ");

    // Code 99 is neither the 13 of success nor the 12 of failure, so it counts as an answer not
    // understood.
    answerRestoresWith(Message('P', 99, Zeros(4)));
    EXPECT_FALSE(restore());
    answerRestoresWith({});
    EXPECT_FALSE(restore()); // the restore goes out and is never answered
    answerRestoresWith(Message('P', 12, Zeros(7) + U32(EC_UNKNOWNERROR)));
    EXPECT_FALSE(restore()); // the server's own 119 needs no cause
    answerRestoresWith(Message('P', 12, Zeros(7) + U32(EC_OK)));
    EXPECT_FALSE(restore()); // the server answered: nothing may have landed unseen
    ASSERT_EQ(core.Popups.size(), 4u);
    EXPECT_EQ(core.Popups[0].Text, failed + "answer not understood.");
    // The only popup with two sentences: no answer came, and because the request had gone out,
    // text 992 follows text 991.
    EXPECT_EQ(core.Popups[1].Text, failed + "no answer in time. the restore was sent.");
    EXPECT_EQ(core.Popups[2].Text, failed + "(119 - EC_UNKNOWNERROR)");
    EXPECT_EQ(core.Popups[3].Text, failed + "failed, no cause named.");

    session->SetOnline(false);
    // The link drops while events are pumped, not inside SetOnline(). An export started earlier
    // could still be sent and would fail for another cause.
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp; }, 3000)) << "the link is down";
    EXPECT_FALSE(Parameters().ExportTerminalMemory(3, &destination));
    ASSERT_EQ(core.Popups.size(), 5u);
    EXPECT_EQ(core.Popups[4].Text, failed + "not sent.");
}

} // namespace
