/*
 * Converts chat messages to table records and back, and selects records for a subscription.
 * ChatRecord and ChatMessageOf must agree on the same 36-byte layout, with the text in child 1.
 */
#include "demo/server/FakeChat.h"

#include <QtEndian>

namespace fake {

namespace {

std::uint32_t ChatWord(const QByteArray& bytes, int offset)
{
    return bytes.size() >= offset + 4 ? qFromLittleEndian<std::uint32_t>(bytes.constData() + offset) : 0;
}

} // namespace

TreeNode ChatRecord(const ChatMessage& m)
{
    // The fields start at 0, 4, 8, 12, 16, 20, 24 (the 8-byte time) and 32. The kind passes
    // through uint8_t so that a negative char is not sign-extended: 'G' is stored as 71.
    TreeNode node{1,
                  U32(m.id) + U32(m.replaces) + U32(m.senderUser) + U32(m.senderSession) +
                      U32(static_cast<std::uint8_t>(m.recipientKind)) + U32(m.recipient) + F64(m.utcTime) +
                      U32(m.picture),
                  {}};
    node.children.push_back(TreeNode{1, m.text.toUtf8(), {}});
    return node;
}

ChatMessage ChatMessageOf(const TreeNode& record)
{
    const QByteArray& p = record.payload;
    ChatMessage m;
    m.id = ChatWord(p, 0);
    m.replaces = ChatWord(p, 4);
    m.senderUser = ChatWord(p, 8);
    m.senderSession = ChatWord(p, 12);
    m.recipientKind = static_cast<char>(ChatWord(p, 16));
    m.recipient = ChatWord(p, 20);
    // The double occupies bytes 24 to 31; a shorter record keeps the default time 0.
    if (p.size() >= 32)
        m.utcTime = qFromLittleEndian<double>(p.constData() + 24);
    m.picture = ChatWord(p, 32);
    for (const TreeNode& child : record.children)
        if (child.id == 1)
            m.text = QString::fromUtf8(child.payload);
    return m;
}

bool PickChatWindow(const TreeNode& record, const QByteArray& filter)
{
    const std::uint32_t kind = ChatWord(filter, 8);
    const bool logbook = ChatWord(record.payload, 20) == 0;
    // A recipient of 0 marks a logbook message. Kind 1 picks those, other nonzero kinds pick the
    // rest, and a filter too short to hold a kind reads as 0 and picks everything.
    return kind == 0 || (kind == 1) == logbook;
}

} // namespace fake
