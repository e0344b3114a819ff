/*
 * Fills a small hash table with an element's children in the constructor and answers Find from it.
 * The table keeps pointers into the document, so the document must outlive the index and must not
 * be parsed anew meanwhile.
 */
#include "defeditor/import/XmlChildIndex.h"

#include "defeditor/import/XmlDocument.h"

#include <cstring>

namespace {

std::uint32_t HashOf(const char* name)
{
    std::uint32_t hash = 2166136261u;
    for (; *name != '\0'; ++name)
        hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
    return hash;
}

} // namespace

TXmlChildIndex::TXmlChildIndex(const TXmlElement& parent) : parent(parent)
{
    int names = 0;
    for (const TXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* name = child->Name();
        const std::uint32_t hash = HashOf(name);
        TSlot& slot = entries[PlaceOf(name, hash)];
        if (slot.name)
            continue;
        // Stopping at the 41st different name leaves at least 24 of the 64 slots empty, and an
        // empty slot is what ends the loop in PlaceOf for an unknown name.
        if (++names > MostNames) {
            overflow = true;
            return;
        }
        slot = {hash, name, child};
    }
}

std::uint32_t TXmlChildIndex::PlaceOf(const char* name, std::uint32_t hash) const
{
    for (std::uint32_t place = hash % SlotCount;; place = (place + 1) % SlotCount) {
        const TSlot& slot = entries[place];
        if (!slot.name || (slot.hash == hash && std::strcmp(slot.name, name) == 0))
            return place;
    }
}

const TXmlElement* TXmlChildIndex::Find(const char* name) const
{
    if (overflow)
        return parent.FirstChildElement(name);
    // An unknown name ends at an empty slot, whose element is null.
    return entries[PlaceOf(name, HashOf(name))].element;
}
