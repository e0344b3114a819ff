#pragma once
#include "platform/rtl/RtlObject.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TKPTNode;
class TKPTObject;

// The ordered child list of a node. Adding a node makes the list's owner its parent; deleting
// or clearing destroys the nodes; `Extract` hands a node back without destroying it.
class TKPTNodes {
public:
    explicit TKPTNodes(TKPTNode* owner) : owner(owner) {}
    TKPTNodes(const TKPTNodes&) = delete;
    TKPTNodes& operator=(const TKPTNodes&) = delete;

    TKPTNode* Owner() const { return owner; }
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    // rtl::EListError for an index outside 0..Count()-1.
    TKPTNode* Items(std::int32_t index) const;
    TKPTNode* operator[](std::int32_t index) const { return Items(index); }

    // Appends the node and returns it; a null node adds nothing.
    TKPTNode* Add(std::unique_ptr<TKPTNode> node);
    void Delete(std::int32_t index);
    void Clear();
    // The node leaves the list with no parent; null when it is not in this list.
    std::unique_ptr<TKPTNode> Extract(TKPTNode* node);

    class const_iterator {
    public:
        using Base = std::vector<std::unique_ptr<TKPTNode>>::const_iterator;
        explicit const_iterator(Base base) : base(base) {}
        TKPTNode* operator*() const { return base->get(); }
        const_iterator& operator++()
        {
            ++base;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        Base base;
    };
    const_iterator begin() const { return const_iterator(items.begin()); }
    const_iterator end() const { return const_iterator(items.end()); }

private:
    TKPTNode* owner;
    std::vector<std::unique_ptr<TKPTNode>> items;
};

// One node of a tagged tree: a 16-bit id, an optional type byte (0 = none), a payload of bytes and
// ordered children. Several children may share an id; lookups find the first in list order.
// Payloads of up to 1024 bytes are carved from the root's pool and stay valid while the root
// lives; larger ones are blocks of the node's own. Numbers are stored little-endian, texts as
// UTF-8 without terminator. A node always allocates from the root it was made for, so a node
// moved into another tree must not outlive its own root.
class TKPTNode : public rtl::TObject {
public:
    explicit TKPTNode(TKPTObject& root);
    ~TKPTNode() override;
    TKPTNode(const TKPTNode&) = delete;
    TKPTNode& operator=(const TKPTNode&) = delete;

    std::uint16_t ID = 0;
    std::uint8_t Type = 0;

    TKPTObject* Root() const { return root; }
    TKPTNode* Parent() const { return parent; }
    TKPTNodes& Children() { return children; }
    const TKPTNodes& Children() const { return children; }

    const std::uint8_t* Data() const { return data; }
    std::uint32_t Size() const { return size; }
    bool OwnsData() const { return ownBlock != nullptr; }

    // Makes every child the operations below create; a plain node of the same root. The caller
    // sets the id.
    virtual std::unique_ptr<TKPTNode> CreateChild(std::uint16_t id);

    // Each appends a new child with `id` and the payload, and returns it (null when the factory
    // made no node).
    TKPTNode* AddChild(std::uint16_t id);
    TKPTNode* AddByte(std::uint16_t id, std::uint8_t value);
    TKPTNode* AddInt16(std::uint16_t id, std::int16_t value);
    TKPTNode* AddInt32(std::uint16_t id, std::int32_t value);
    TKPTNode* AddInt64(std::uint16_t id, std::int64_t value);
    TKPTNode* AddDouble(std::uint16_t id, double value);
    // A copy of `length` bytes, zeros when `bytes` is null, no payload when `length` is 0.
    TKPTNode* AddData(std::uint16_t id, const void* bytes, std::uint32_t length);
    TKPTNode* AddRawString(std::uint16_t id, const QByteArray& text);
    // The UTF-8 form of the text; no payload for an empty text.
    TKPTNode* AddString(std::uint16_t id, const QString& text);
    TKPTNode* AddWideString(std::uint16_t id, const QString& text) { return AddString(id, text); }

    // Replaces the payload by a copy of `length` bytes (zeros when `bytes` is null); a length of 0
    // removes it.
    void SetData(const void* bytes, std::uint32_t length);
    void SetInt32(std::int32_t value);
    void SetString(const QString& text);

    // The payload as a number when it has exactly that size, else 0.
    std::int32_t AsInt32() const;
    std::uint32_t AsPointer() const { return static_cast<std::uint32_t>(AsInt32()); }
    std::int16_t AsInt16() const;
    // Copies the payload when `length` equals `Size()`; false and nothing copied otherwise.
    bool ReadData(void* destination, std::uint32_t length) const;

    TKPTNode* FindChild(std::uint16_t id) const;
    bool GetChild(std::uint16_t id, TKPTNode*& node) const;
    bool HasChild(std::uint16_t id) const { return FindChild(id) != nullptr; }

    // True and the value when the first child with `id` exists and its payload has exactly the
    // size of the type; otherwise false and the output stays as it was.
    bool GetChildByte(std::uint16_t id, std::uint8_t& value) const;
    bool GetChildInt16(std::uint16_t id, std::int16_t& value) const;
    bool GetChildInt32(std::uint16_t id, std::int32_t& value) const;
    bool GetChildInt64(std::uint16_t id, std::int64_t& value) const;
    bool GetChildDouble(std::uint16_t id, double& value) const;
    // Copies `length` bytes, and stores the child's type byte when `type` is given.
    bool GetChildData(std::uint16_t id, void* destination, std::uint32_t length,
                      std::uint8_t* type = nullptr) const;

    // True whenever the child exists, whatever its payload; malformed UTF-8 becomes U+FFFD.
    bool GetChildRawString(std::uint16_t id, QByteArray& text) const;
    bool GetChildString(std::uint16_t id, QString& text) const;
    bool GetChildWideString(std::uint16_t id, QString& text) const { return GetChildString(id, text); }

    // One iterator per node over the children with one id, in list order; not re-entrant.
    void FindFirst(std::uint16_t id);
    void FindNext();
    bool FindDone() const { return !found; }
    TKPTNode* Current() const;

private:
    friend class TKPTNodes;

    TKPTNode* AddWithPayload(std::uint16_t id, const void* bytes, std::uint32_t length);
    template <typename T>
    bool GetChildValue(std::uint16_t id, T& value) const;
    void SeekFrom(std::int32_t index);

    TKPTObject* root;
    TKPTNode* parent = nullptr;
    TKPTNodes children{this};
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::unique_ptr<std::uint8_t[]> ownBlock;
    bool found = false;
    std::int32_t findIndex = 0;
    std::uint16_t findID = 0;
};
