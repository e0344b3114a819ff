/*
 * Refills the scratch database's enumeration tables from the EnumItems elements of an XML export.
 * Each element becomes a row of EnumItems straight away and also an item in memory, collected per
 * enumeration. Once all elements are read, the collected items yield one comma text per run for
 * EnumItemsCache, the text by which ImportEnumsFromAbs later looks for a local match. A null root
 * returns before anything is deleted.
 */
#include "defeditor/import/ListUpdate.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/import/XmlRecord.h"
#include "defeditor/import/XmlRowWriter.h"
#include "defeditor/import/XmlSteps.h"
#include "defeditor/import/XmlTexts.h"

#include "app/core/VuskCore.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t EnumItemRecordText = 99829;
constexpr std::int32_t EnumRecordText = 131024;

// The language the editor's first language column shows: the item names of the comma texts.
std::int32_t FirstLanguage(IDefinitionsEditor* editor)
{
    // The editor's own list decides first, then the local database's language, and 1 when neither
    // is there.
    if (editor && editor->PrimaryTextList())
        return editor->PrimaryTextList()->Language;
    return SysDB ? SysDB->LanguageID : 1;
}

} // namespace

QString XmlImportText(std::int32_t textID)
{
    return VuskCore ? VuskCore->GetText(textID) : QString();
}

void ImportEnumsFromXml(db::TDatabase& scratch, IDefinitionsEditor* editor, const TXmlElement* root)
{
    if (!root)
        return;
    scratch.ExecuteKept(QStringLiteral("DELETE FROM EnumItems"));
    scratch.ExecuteKept(QStringLiteral("DELETE FROM EnumItemsCache"));
    std::unique_ptr<TListUpdate> update = SysDB ? std::make_unique<TListUpdate>(*SysDB->Enums) : nullptr;
    TXmlRowWriter items(scratch, QStringLiteral("EnumItems"));
    const std::int32_t language = FirstLanguage(editor);
    // One record per run of items of one enumeration, in the order the runs begin.
    std::vector<std::unique_ptr<TEnumRecord>> runs;
    int position = 0;
    for (const TXmlElement* element = root->FirstChildElement("EnumItems"); element;
         element = element->NextSiblingElement("EnumItems")) {
        const TXmlRecord record(*element, EnumItemRecordText, ++position);
        const std::int32_t enumID = record.Integer("EnumID");
        // Only the last run is compared, so elements with EnumID 5, 5, 7, 5 give three runs, and 5
        // gets two cache rows.
        if (runs.empty() || runs.back()->ID != enumID) {
            runs.push_back(std::make_unique<TEnumRecord>());
            runs.back()->ID = enumID;
        }
        auto item = std::make_unique<TEnumItemRecord>();
        item->ID = record.Integer("ItemID");
        item->EnumID = enumID;
        item->Created = record.DateTime("Created");
        item->Modified = record.DateTime("Modified");
        item->InternalName = record.Text("InternalName");
        item->Default = record.Boolean("Default");
        item->Text = GetTextFromXml(record.Child("FK_TextID"), language);
        // The list takes the pointer over in the next line; the reference keeps the item readable
        // for the row written below.
        const TEnumItemRecord& written = *item;
        runs.back()->Items.InsertSorted(item.release());

        items.Set("EnumID", enumID);
        items.Set("ItemID", written.ID);
        items.Set("Created", written.Created);
        items.Set("Modified", written.Modified);
        // The row stores the ID under which the texts were written to the scratch database, while
        // the item in memory keeps just the one-language text.
        items.Set("FK_TextID", ImportTextsFromXml(scratch, record.Child("FK_TextID")));
        items.Set("InternalName", written.InternalName);
        items.Set("Default", written.Default);
        items.Post(record.Name());
    }
    TXmlRowWriter cache(scratch, QStringLiteral("EnumItemsCache"));
    for (const auto& run : runs) {
        // The comma text can be built only now, when the run holds all its items.
        run->BuildItemsText();
        cache.Set("EnumID", run->ID);
        cache.Set("CommaText", db::TDbValue::Blob(run->ItemsText.toUtf8()));
        cache.Post(XmlImportText(EnumRecordText).arg(run->ID));
    }
}
