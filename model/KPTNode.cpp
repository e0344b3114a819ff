/*
 * Implements the nodes of a tree, each with an ID, a byte payload and an ordered list of children
 * that it owns. The typed Add methods encode a value as little-endian and pass it through
 * AddWithPayload to SetData; the typed getters take the first child with the ID and decode it only
 * if its size is exact. Small payloads live in the pool of the root object and larger ones in a
 * block of the node's own, so a node depends on its root even after it is extracted.
 */
#include "model/KPTNode.h"

#include "model/KPTObject.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

// Payload numbers are little-endian whatever the host.
template <typename T>
T FromLittleEndian(const std::uint8_t* bytes)
{
    // Copied rather than read through a cast pointer, because payload bytes need not be aligned
    // for T.
    T value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(reinterpret_cast<std::uint8_t*>(&value), reinterpret_cast<std::uint8_t*>(&value) + sizeof value);
    return value;
}

template <typename T>
void ToLittleEndian(T value, std::uint8_t* bytes)
{
    std::memcpy(bytes, &value, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof value);
}

} // namespace

TKPTNode* TKPTNodes::Items(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items[static_cast<std::size_t>(index)].get();
}

TKPTNode* TKPTNodes::Add(std::unique_ptr<TKPTNode> node)
{
    if (!node)
        return nullptr;
    // The back pointer is plain; ownership lies with the list, and the returned pointer remains
    // usable until the node is deleted or extracted and destroyed.
    node->parent = owner;
    items.push_back(std::move(node));
    return items.back().get();
}

void TKPTNodes::Delete(std::int32_t index)
{
    // Called only for its range check, which throws before erase could receive a bad index.
    Items(index);
    items.erase(items.begin() + index);
}

void TKPTNodes::Clear()
{
    items.clear();
}

std::unique_ptr<TKPTNode> TKPTNodes::Extract(TKPTNode* node)
{
    // Matches by address among the direct children only; a deeper descendant gives null.
    const auto at = std::find_if(items.begin(), items.end(), [node](const auto& item) { return item.get() == node; });
    if (at == items.end())
        return nullptr;
    auto extracted = std::move(*at);
    items.erase(at);
    // Only the parent link is cut. `root` stays, so later payloads still come from the same
    // object's pool.
    extracted->parent = nullptr;
    return extracted;
}

TKPTNode::TKPTNode(TKPTObject& root) : root(&root)
{
}

TKPTNode::~TKPTNode() = default;

std::unique_ptr<TKPTNode> TKPTNode::CreateChild(std::uint16_t)
{
    return std::make_unique<TKPTNode>(*root);
}

TKPTNode* TKPTNode::AddWithPayload(std::uint16_t id, const void* bytes, std::uint32_t length)
{
    auto child = CreateChild(id);
    // CreateChild may decline by returning null; nothing is added then and the caller gets null.
    if (!child)
        return nullptr;
    child->ID = id;
    child->SetData(bytes, length);
    // The child joins the list last, so a failure while its payload is stored leaves the list
    // unchanged.
    return children.Add(std::move(child));
}

TKPTNode* TKPTNode::AddChild(std::uint16_t id)
{
    return AddWithPayload(id, nullptr, 0);
}

TKPTNode* TKPTNode::AddByte(std::uint16_t id, std::uint8_t value)
{
    return AddWithPayload(id, &value, 1);
}

TKPTNode* TKPTNode::AddInt16(std::uint16_t id, std::int16_t value)
{
    std::uint8_t bytes[2];
    ToLittleEndian(value, bytes);
    return AddWithPayload(id, bytes, sizeof bytes);
}

TKPTNode* TKPTNode::AddInt32(std::uint16_t id, std::int32_t value)
{
    std::uint8_t bytes[4];
    ToLittleEndian(value, bytes);
    return AddWithPayload(id, bytes, sizeof bytes);
}

TKPTNode* TKPTNode::AddInt64(std::uint16_t id, std::int64_t value)
{
    std::uint8_t bytes[8];
    ToLittleEndian(value, bytes);
    return AddWithPayload(id, bytes, sizeof bytes);
}

TKPTNode* TKPTNode::AddDouble(std::uint16_t id, double value)
{
    std::uint8_t bytes[8];
    ToLittleEndian(value, bytes);
    return AddWithPayload(id, bytes, sizeof bytes);
}

TKPTNode* TKPTNode::AddData(std::uint16_t id, const void* bytes, std::uint32_t length)
{
    return AddWithPayload(id, bytes, length);
}

TKPTNode* TKPTNode::AddRawString(std::uint16_t id, const QByteArray& text)
{
    return AddWithPayload(id, text.constData(), static_cast<std::uint32_t>(text.size()));
}

TKPTNode* TKPTNode::AddString(std::uint16_t id, const QString& text)
{
    return AddRawString(id, text.toUtf8());
}

void TKPTNode::SetData(const void* bytes, std::uint32_t length)
{
    // An empty payload is always null data with size 0, whatever `bytes` is; AddChild relies on
    // this.
    if (length == 0) {
        ownBlock.reset();
        data = nullptr;
        size = 0;
        return;
    }
    // Equal sizes mean the current storage fits, be it pool or own block. memmove allows a source
    // that overlaps it, and null `bytes` asks for zeros.
    if (length == size) {
        // Overwritten where it is, so values updated in place do not eat the pool.
        if (bytes)
            std::memmove(data, bytes, length);
        else
            std::memset(data, 0, length);
        return;
    }
    // The new memory is obtained before any member changes, so a throwing allocation leaves the
    // old payload intact.
    std::unique_ptr<std::uint8_t[]> block;
    std::uint8_t* target;
    if (length <= TKPTObject::MaxPoolPayload) {
        target = root->AllocatePool(length);
    } else {
        block = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        target = block.get();
    }
    // The source may be the old payload: copy before releasing it.
    if (bytes)
        std::memcpy(target, bytes, length);
    else
        std::memset(target, 0, length);
    // For a pool payload `block` is null, so this also frees an own block left from a larger
    // payload.
    ownBlock = std::move(block);
    data = target;
    size = length;
}

void TKPTNode::SetInt32(std::int32_t value)
{
    std::uint8_t bytes[4];
    ToLittleEndian(value, bytes);
    SetData(bytes, sizeof bytes);
}

void TKPTNode::SetString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SetData(utf8.constData(), static_cast<std::uint32_t>(utf8.size()));
}

std::int32_t TKPTNode::AsInt32() const
{
    // A payload of another size reads as 0, which looks the same as a stored 0; GetChildInt32 on
    // the parent tells them apart.
    return size == 4 ? FromLittleEndian<std::int32_t>(data) : 0;
}

std::int16_t TKPTNode::AsInt16() const
{
    return size == 2 ? FromLittleEndian<std::int16_t>(data) : 0;
}

bool TKPTNode::ReadData(void* destination, std::uint32_t length) const
{
    if (length != size)
        return false;
    // A zero length matches an empty payload, whose data is null, so the copy is skipped.
    if (length)
        std::memcpy(destination, data, length);
    return true;
}

TKPTNode* TKPTNode::FindChild(std::uint16_t id) const
{
    for (TKPTNode* child : children) {
        if (child->ID == id)
            return child;
    }
    return nullptr;
}

bool TKPTNode::GetChild(std::uint16_t id, TKPTNode*& node) const
{
    TKPTNode* child = FindChild(id);
    // On a miss `node` keeps the caller's value.
    if (child)
        node = child;
    return child != nullptr;
}

template <typename T>
bool TKPTNode::GetChildValue(std::uint16_t id, T& value) const
{
    const TKPTNode* child = FindChild(id);
    // Sizes are never widened: a child made by AddInt16 has 2 bytes, so GetChildInt32 returns
    // false and leaves `value` alone, which lets callers preset a default.
    if (!child || child->size != sizeof(T))
        return false;
    value = FromLittleEndian<T>(child->data);
    return true;
}

bool TKPTNode::GetChildByte(std::uint16_t id, std::uint8_t& value) const
{
    return GetChildValue(id, value);
}

bool TKPTNode::GetChildInt16(std::uint16_t id, std::int16_t& value) const
{
    return GetChildValue(id, value);
}

bool TKPTNode::GetChildInt32(std::uint16_t id, std::int32_t& value) const
{
    return GetChildValue(id, value);
}

bool TKPTNode::GetChildInt64(std::uint16_t id, std::int64_t& value) const
{
    return GetChildValue(id, value);
}

bool TKPTNode::GetChildDouble(std::uint16_t id, double& value) const
{
    return GetChildValue(id, value);
}

bool TKPTNode::GetChildData(std::uint16_t id, void* destination, std::uint32_t length, std::uint8_t* type) const
{
    const TKPTNode* child = FindChild(id);
    if (!child || !child->ReadData(destination, length))
        return false;
    if (type)
        *type = child->Type;
    return true;
}

bool TKPTNode::GetChildRawString(std::uint16_t id, QByteArray& text) const
{
    const TKPTNode* child = FindChild(id);
    if (!child)
        return false;
    // Any length is accepted here, so an empty payload yields empty text and true, while a missing
    // child yields false.
    text = QByteArray(reinterpret_cast<const char*>(child->data), static_cast<qsizetype>(child->size));
    return true;
}

bool TKPTNode::GetChildString(std::uint16_t id, QString& text) const
{
    const TKPTNode* child = FindChild(id);
    if (!child)
        return false;
    text = QString::fromUtf8(reinterpret_cast<const char*>(child->data), static_cast<qsizetype>(child->size));
    return true;
}

void TKPTNode::SeekFrom(std::int32_t index)
{
    // With child IDs 5, 7, 5 a search for 5 stops at index 0, then at 2, then runs to 3, which
    // equals the count and clears `found`.
    findIndex = index;
    while (findIndex < children.Count() && children[findIndex]->ID != findID)
        ++findIndex;
    found = findIndex < children.Count();
}

void TKPTNode::FindFirst(std::uint16_t id)
{
    // The search state lives in the node, so it holds one search at a time; a nested FindFirst on
    // the same node replaces the outer one.
    findID = id;
    SeekFrom(0);
}

void TKPTNode::FindNext()
{
    // Once a search has run out, further calls do nothing until FindFirst starts again.
    if (found)
        SeekFrom(findIndex + 1);
}

TKPTNode* TKPTNode::Current() const
{
    // The list may have shrunk since the iterator moved.
    return found && findIndex < children.Count() ? children[findIndex] : nullptr;
}
