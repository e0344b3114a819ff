#pragma once
#include "demo/server/FakeTables.h"

namespace fake {

// One message of the chat table (19) as the server keeps it: the 36-byte header and the text.
struct ChatMessage {
    std::uint32_t id = 0;
    std::uint32_t replaces = 0;
    std::uint32_t senderUser = 0;
    std::uint32_t senderSession = 0;
    char recipientKind = 'G';
    std::uint32_t recipient = 0;
    double utcTime = 0; // days since 1899-12-30, universal time
    std::uint32_t picture = 0;
    QString text;
};

constexpr std::uint16_t ChatTableID = 19;

TreeNode ChatRecord(const ChatMessage& message);
// The message a record node holds (its text from child 1).
ChatMessage ChatMessageOf(const TreeNode& record);
// The chat table's subscription filter is the window asked for: size, start and kind (0 every
// message, 1 the logbook, 2 and 3 the rest). The kind picks the records; every window of a
// kind answers with all its records, as the client merges what it already holds.
bool PickChatWindow(const TreeNode& record, const QByteArray& filter);

} // namespace fake
