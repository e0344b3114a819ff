/*
 * Fills the Units table of a scratch database from the "Units" elements under an XML root, one row
 * for each element. Texts are written to the same database first, and the row stores the id that
 * comes back.
 */
#include "defeditor/import/XmlDocument.h"
#include "defeditor/import/XmlRecord.h"
#include "defeditor/import/XmlRowWriter.h"
#include "defeditor/import/XmlSteps.h"
#include "defeditor/import/XmlTexts.h"

#include "platform/db/Database.h"

namespace {

constexpr std::int32_t UnitRecordText = 99830;

} // namespace

void ImportUnitsFromXml(db::TDatabase& scratch, const TXmlElement* root)
{
    // Without a root the rows already in the table stay, because the DELETE is not reached.
    if (!root)
        return;
    scratch.ExecuteKept(QStringLiteral("DELETE FROM Units"));
    TXmlRowWriter units(scratch, QStringLiteral("Units"));
    int position = 0;
    for (const TXmlElement* element = root->FirstChildElement("Units"); element;
         element = element->NextSiblingElement("Units")) {
        const TXmlRecord record(*element, UnitRecordText, ++position);
        units.Set("UnitID", record.Integer("UnitID"));
        // Only the low 16 bits are kept: 65541 becomes 5.
        units.Set("FK_QuantityID", record.Integer("FK_QuantityID") & 0xFFFF);
        units.Set("Created", record.DateTime("Created"));
        units.Set("Modified", record.DateTime("Modified"));
        // The unit symbol is UTF-8 in every export.
        if (const TXmlElement* unit = record.Child("Unit"))
            units.Set("Unit", QString::fromUtf8(unit->GetText() ? unit->GetText() : ""));
        units.Set("FK_TextID", ImportTextsFromXml(scratch, record.Child("FK_TextID")));
        // Stored as an unsigned 32-bit number: -1 becomes 4294967295.
        units.Set("Position", static_cast<std::int64_t>(static_cast<std::uint32_t>(record.Integer("Position"))));
        units.Post(record.Name());
    }
}
