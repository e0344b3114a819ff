#pragma once
#include "defeditor/model/ValueRowsList.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <cstdint>

class IDefinitionsEditor;
class TDeviceVersionRecord;

// One manual page of a device version: its picture, its number and its label, the label shown
// in the editor's primary and secondary language.
struct TManPageRow {
    std::int32_t ImageID = 0;
    std::int32_t PageID = 0;
    std::int32_t TextID = 0;
    QString Text; // as the page keeps it, in the database object's language
    rtl::TDateTime LabelTime = 0.0;
    QString Label;
    rtl::TDateTime LabelSecTime = 0.0;
    QString LabelSec;
};

// The manual pages grid: the pages of one device version in their order. Every change writes all
// rows back into the version in row order and stores it; a refused store puts the version's pages
// back and leaves the row in its edit. Pictures are counted in the image table: a replaced or
// deleted page's picture is released.
class TDeviceManPagesInfoList : public TValueRowsList<TManPageRow> {
public:
    TDeviceManPagesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor) : TValueRowsList(grid), Editor(editor) {}

    IDefinitionsEditor* Editor;
    TDeviceVersionRecord* Version = nullptr;

    // Shows the pages of `version` (null: none); the grid is enabled only for a version that
    // has manual pages (capability bit 3).
    void Load(TDeviceVersionRecord* version);
    // Writes the rows into the version's pages and stores the version.
    bool StorePages();

    void CancelItem(void* item) override;
    bool DeleteItem(void* item) override;
    bool NewItem(bool append, int index) override;
    bool PostItem(void* item) override;
    bool EditItem(void* item) override;

private:
    bool StoreLabels(TManPageRow& row);

    TManPageRow editCopy;
};
