/*
 * Brings the enumerations of an opened import file into the local list and records which local
 * enumeration stands for each one of the file. A row of the EnumItemsCache table gives an exported
 * ID and a comma text: the ID finds the file's record, the text finds the local one, so the two
 * may carry different IDs. MergeItems takes the items over when the file's enumeration is newer or
 * has no local match, and CopyItem fills each item taken.
 */
#include "defeditor/import/ImportRun.h"
#include "defeditor/import/ImportSteps.h"
#include "defeditor/import/ListUpdate.h"

#include "app/core/ProgressPanel.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <memory>

namespace {

constexpr std::int32_t EnumsCaptionText = 2916;

// Gives a local item the content of a newer (or new) item of the file, its text copied under a
// new id in place of its old one.
void CopyItem(TImportRun& run, TEnumItemRecord& item, const TEnumItemRecord& imported, db::TTable& importTexts)
{
    item.Created = imported.Created;
    item.Modified = imported.Modified;
    // An ID up to LastReservedTextID is left in place; only a text above it is deleted before the
    // item gets its new one.
    if (item.FK_TextID > LastReservedTextID)
        SysDB->Texts->DeleteByID(item.FK_TextID);
    item.FK_TextID = SaveTexts(run.Editor(), 0, importTexts, imported.FK_TextID);
    item.Text = StoredText(item.FK_TextID);
    item.InternalName = imported.InternalName;
    item.Default = imported.Default;
    item.PendingItemID = item.ID;
}

void MergeItems(TImportRun& run, TEnumRecord& target, const TEnumRecord& imported, db::TTable& importTexts)
{
    for (int i = 0; i < imported.Items.Count(); ++i) {
        const TEnumItemRecord& source = *imported.Item(i);
        TEnumItemRecord* item = target.FindItem(source.ID);
        // The stamp must be strictly newer, so an item with equal stamps keeps its local content.
        // The test comes before the creation below because a fresh item gets the source's own
        // stamp and would fail it. Local items that the file lacks are not visited and stay.
        if (item && !(source.Modified > item->Modified))
            continue;
        if (!item) {
            auto fresh = std::make_unique<TEnumItemRecord>();
            fresh->ID = source.ID;
            fresh->PendingItemID = source.ID;
            fresh->EnumID = target.ID;
            fresh->Created = source.Created;
            fresh->Modified = source.Modified;
            TImportRun::Stored(target.Items.AddItem(fresh.get()));
            item = fresh.release();
        }
        CopyItem(run, *item, source, importTexts);
        TImportRun::Stored(target.Items.UpdateItem(item));
    }
}

} // namespace

void ImportEnumsFromAbs(TImportRun& run, db::TDatabase& importDatabase, db::TTable& importTexts)
{
    if (!importDatabase.TableExists(QStringLiteral("EnumItemsCache")))
        return;
    run.Step(TImportRun::EnumsStep);
    run.SubCaption(EnumsCaptionText);
    TTableEnums& enums = *SysDB->Enums;
    TListUpdate update(enums);
    TTableEnums imported(&importDatabase);
    imported.ForeignSource = true;
    imported.Load();

    db::TTable cache(&importDatabase);
    cache.TableName = QStringLiteral("EnumItemsCache");
    cache.Open();
    run.Panel().SetSubProgress(0, cache.RecordCount());
    int position = 0;
    for (cache.First(); !cache.Eof(); cache.Next()) {
        run.CheckCancel();
        run.Record(TImportRun::RowRecord, ++position);
        const std::optional<QByteArray> bytes = cache.FieldByName(QStringLiteral("CommaText")).AsBlob();
        const QString commaText = bytes ? QString::fromUtf8(*bytes) : QString();
        const std::int32_t exportedID = cache.FieldByName(QStringLiteral("EnumID")).AsInteger();
        const auto* source = static_cast<const TEnumRecord*>(imported.FindByID(exportedID));
        if (source) {
            TEnumRecord* match = enums.FindByItemsText(commaText);
            TEnumRecord* target = match;
            if (!match || source->Modified > match->Modified) {
                if (!target) {
                    // A new enumeration is stored with its own row, so that the parameters that
                    // will name it find it when the definitions are next loaded.
                    target = enums.CreateEnum();
                    TImportRun::Stored(enums.SaveItem(target));
                }
                MergeItems(run, *target, *source, importTexts);
            }
            // The mapping is recorded even when the local enumeration is as new or newer and
            // nothing was merged. If the file's 12 matches the local 40, 12 is mapped to 40.
            run.Editor()->EnumIDMap->AddMapping(exportedID, target->ID);
        }
        run.Panel().SetSubPosition(position);
    }
}
