#pragma once
#include "model/KPTObject.h"
#include "demo/server/FakeFrames.h"
#include "demo/server/FakeServer.h"

#include <QString>
#include <utility>
#include <vector>

// Scripts a server (of protocol 141 unless told) that demands no login: it answers the hello and
// the terminal list, after which a session is ready.
inline void ServeOpenServer(fake::FakeServer& server, std::vector<std::pair<int, QString>> terminals = {},
                            std::uint16_t protocol = 141)
{
    server.OnConnect([protocol](fake::FakeServer& s) {
        TKPTObject info;
        QByteArray words(13, 0);
        words.replace(4, 2, fake::U16(protocol));
        info.AddData(6, words.constData(), 13);
        s.SendWithStream(fake::Message('?', 2), info.SaveToBytes());
    });
    server.On('U', 50, [](fake::FakeServer& s, const fake::Frame& f) {
        QByteArray accepted = fake::Message('U', 8, QByteArray(9, 0));
        accepted[7] = 3;
        s.Answer(f, accepted);
    });
    server.On('c', 21, [terminals](fake::FakeServer& s, const fake::Frame& f) {
        TKPTObject tree;
        for (const auto& [number, name] : terminals)
            tree.AddInt32(2, number)->AddString(1, name);
        s.AnswerWithStream(f, fake::Message('c', 15, QByteArray(4, 0)), tree.SaveToBytes());
    });
}
