#pragma once
#include <QString>

#include <cstdint>

namespace db {
class TDatabase;
} // namespace db
class TXmlElement;

class IDefinitionsEditor;

// The table steps of converting a definitions XML document into the scratch database, on the
// conversion's own connection and inside its transaction; a null root does nothing. Each raises
// on a value it cannot read (naming element and record) or a row the file refuses.
//
// "EnumItems" and "EnumItemsCache" are emptied and refilled: one row per item, one cache row
// (the comma text of the item names in the editor's first language) per run of items of one
// enumeration. The local enumerations list is held in one update meanwhile.
void ImportEnumsFromXml(db::TDatabase& scratch, IDefinitionsEditor* editor, const TXmlElement* root);
// "Units" is emptied and refilled with the document's units, ids kept, quantities cut to 16 bits.
void ImportUnitsFromXml(db::TDatabase& scratch, const TXmlElement* root);

// An application text in the current language.
QString XmlImportText(std::int32_t textID);
