#include "defeditor/import/XmlRecord.h"
#include "defeditor/import/XmlSteps.h"
#include "defeditor/import/XmlTexts.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <tinyxml2.h>

namespace {

constexpr std::int32_t UnitRecordText = 99830;

} // namespace

void ImportUnitsFromXml(db::TDatabase& scratch, const tinyxml2::XMLElement* root)
{
    if (!root)
        return;
    scratch.ExecuteKept(QStringLiteral("DELETE FROM Units"));
    db::TTable units(&scratch);
    units.TableName = QStringLiteral("Units");
    units.Open();
    int position = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("Units"); element;
         element = element->NextSiblingElement("Units")) {
        const TXmlRecord record(*element, UnitRecordText, ++position);
        units.Append();
        SetColumn(units, "UnitID", record.Integer("UnitID"));
        SetColumn(units, "FK_QuantityID", record.Integer("FK_QuantityID") & 0xFFFF);
        SetColumn(units, "Created", record.DateTime("Created"));
        SetColumn(units, "Modified", record.DateTime("Modified"));
        // The unit symbol is UTF-8 in every export.
        if (const tinyxml2::XMLElement* unit = record.Child("Unit"))
            SetColumn(units, "Unit", QString::fromUtf8(unit->GetText() ? unit->GetText() : ""));
        SetColumn(units, "FK_TextID", ImportTextsFromXml(scratch, record.Child("FK_TextID")));
        SetColumn(units, "Position", static_cast<std::int64_t>(static_cast<std::uint32_t>(record.Integer("Position"))));
        units.Post();
    }
}
