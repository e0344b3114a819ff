#pragma once
#include "demo/server/FakeTables.h"

#include <QString>
#include <QtEndian>

// Records of the server's Forms table (3) and ObjectsPerForm table (12) as the server writes
// them, and the pick that gives a subscription to one form's objects only those.
namespace fake {

constexpr std::uint16_t FormsTable = 3;
constexpr std::uint16_t ObjectsPerFormTable = 12;

// A form: its ID, its type (6 for a desktop) and its caption.
inline TreeNode FormsRecord(std::uint32_t id, std::uint16_t type, const QString& caption)
{
    return TreeNode{1, U32(id) + U16(type), {TreeNode{1, ("Caption=" + caption).toUtf8(), {}}}};
}

// An object of a form: its ID, its form, its view id and its settings as comma text.
inline TreeNode ObjectsRecord(std::uint32_t id, std::uint32_t form, std::uint16_t view, const QString& settings)
{
    return TreeNode{1, U32(id) + U32(form) + U16(view),
                    {TreeNode{1, QByteArray(), {}}, TreeNode{2, settings.toUtf8(), {}}}};
}

// The little-endian word at that offset of a record's payload (0 past its end).
inline std::uint32_t PayloadWord(const TreeNode& record, int at)
{
    if (record.payload.size() < at + 4)
        return 0;
    return qFromLittleEndian<std::uint32_t>(record.payload.constData() + at);
}

// The objects whose form is the one the subscription's filter names.
inline bool PickObjectsOfForm(const TreeNode& record, const QByteArray& filter)
{
    return filter.size() >= 4 && record.payload.mid(4, 4) == filter.left(4);
}

} // namespace fake
