#pragma once
#include "platform/sys/ModalWait.h"
#include "tests/fuzz/FuzzReply.h"

#include <QCoreApplication>
#include <deque>
#include <string>
#include <utility>

// A connection whose server is the fuzz input, for readers that run inside a synchronous wait:
// no worker thread and no socket. It plays the worker's part on the main thread, one message of
// the input per round of a wait (or per turn of the target outside one), so what the server
// sends before an answer is handled inside the wait, as on a real link. The input is a row of
// messages (see `ForEachFuzzMessage`); a message's kind says what it is:
//   bits 0-1  0: a message of the server's own, its letter picked by bits 2-4 from `Letters`;
//             1: the answer to the oldest request that awaits one, under that request's letter
//                (with none awaiting, a message of the server's own);
//             2: time is up: the oldest request awaiting an answer times out, or, with none,
//                a wait for an answer flag ends as its time limit would end it;
//             3: the user's turn (`NextTurn` hands it to the target); inside a wait, as 2.
// Once the input is spent, no request is answered and every wait ends at once.
// `Connection` is the connection class the reader expects: the plain one, or a server session
// for readers that take one.
template <typename Connection>
class TFuzzServer : public Connection {
public:
    enum Kind : std::uint8_t { Own, Answer, TimeUp, UserTurn };

    explicit TFuzzServer(std::string letters) : Letters(std::move(letters))
    {
        this->LinkUp = true;
        // Waits for an answer flag end by the input, never by the clock: a run repeats exactly.
        this->AnswerWaitMs = 24 * 3600 * 1000;
        sys::ModalWait::SetIdleHook([this] {
            if (Running)
                ServeOne(nullptr);
        });
    }
    ~TFuzzServer() override { this->StopWorker(); }

    // The input's messages, for the session about to run.
    void Begin(const std::uint8_t* data, std::size_t size)
    {
        Messages.clear();
        Sent.clear();
        ForEachFuzzMessage(data, size, [this](const FuzzMessage& message) { Messages.push_back(message); });
        Running = true;
    }

    // Outside a wait: serves messages until the user's turn (true, with its message in `turn`) or
    // the end of the input (false).
    bool NextTurn(FuzzMessage& turn)
    {
        while (!Messages.empty()) {
            const bool userTurn = ServeOne(&turn);
            HandlePosted();
            if (userTurn)
                return true;
        }
        return false;
    }

    // The session is over: whatever still awaits an answer gets none, and everything handed to
    // the main thread is handled and freed.
    void Finish()
    {
        Messages.clear();
        ServeOne(nullptr);
        HandlePosted();
        Running = false;
    }

    // Requests the server was sent during the session, by letter and code.
    std::deque<std::pair<char, std::uint8_t>> Sent;

private:
    struct Awaited {
        TScadaRequestItem* Item;
        char Letter;
    };

    const std::string Letters;
    std::deque<FuzzMessage> Messages;
    std::deque<Awaited> Awaiting;
    bool Running = false;

    void HandlePosted()
    {
        QCoreApplication::sendPostedEvents();
        this->ReleaseReplies();
    }

    // Takes what was sent, then acts on one message; true when that message is the user's turn
    // and `turn` takes it.
    bool ServeOne(FuzzMessage* turn)
    {
        while (TScadaRequestItem* item = this->TakeQueuedRequest()) {
            const char letter = item->PayloadLength >= 2 ? static_cast<char>(item->Payload[0]) : 'X';
            Sent.emplace_back(letter, item->PayloadLength >= 2 ? item->Payload[1] : 0);
            if (item->RequestID != 0)
                Awaiting.push_back({item, letter});
        }
        this->ReleaseReplies();
        bool userTurn = false;
        if (Messages.empty()) {
            while (!Awaiting.empty())
                TimeOutOldest();
            if (sys::ModalWait::Depth() > 0 && this->AnswerFlag.load() == 0)
                this->AnswerFlag = 3;
        } else {
            const FuzzMessage message = std::move(Messages.front());
            Messages.pop_front();
            userTurn = Act(message, turn);
        }
        sys::ModalWait::Wake();
        return userTurn;
    }

    bool Act(const FuzzMessage& message, FuzzMessage* turn)
    {
        auto kind = static_cast<Kind>(message.Kind & 3);
        if (kind == UserTurn && turn && sys::ModalWait::Depth() == 0) {
            *turn = message;
            return true;
        }
        if (kind == Answer && !Awaiting.empty()) {
            FuzzReplyPtr reply = message.Reply(Awaiting.front().Letter);
            reply->RequestID = Awaiting.front().Item->RequestID;
            Awaiting.pop_front();
            this->DispatchMessage(reply.release());
        } else if (kind == Own || kind == Answer) {
            const char letter = Letters[static_cast<std::size_t>(message.Kind >> 2 & 7) % Letters.size()];
            this->DispatchMessage(message.Reply(letter).release());
        } else if (!Awaiting.empty()) {
            TimeOutOldest();
        } else if (sys::ModalWait::Depth() > 0 && this->AnswerFlag.load() == 0) {
            this->AnswerFlag = 3;
        }
        return false;
    }

    void TimeOutOldest()
    {
        Awaiting.front().Item->TimeoutMs = 0;
        Awaiting.pop_front();
        this->TimeoutPass();
    }
};

using TFuzzServerConnection = TFuzzServer<TScadaConnection>;
