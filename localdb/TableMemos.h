#pragma once
#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"

#include <QByteArray>
#include <QString>

// One memo of one memo type in one language; its id is the memo id.
class TMemoRecord : public TBaseRecordItem {
public:
    QByteArray Memo; // the UTF-8 bytes of the memo, as stored

    QString DecodedMemo() const { return QString::fromUtf8(Memo); }
};

// The memos of one memo type and one language (table "Memos"). `Load` only names the table;
// `LoadLanguage` reads the rows of `MemoType` in `Language`. Saving writes the list's language
// and always stamps; deleting removes the memo in every language.
class TTableMemos : public TBaseTableList {
public:
    using TBaseTableList::TBaseTableList;

    std::int32_t Language = 0;
    std::int32_t MemoType = 0;
    bool LiveQueries = false;

    void Load() override;
    void LoadLanguage();
    // As TTableStrings::SetLanguage, with the database object's own memos list.
    void SetLanguage(std::int32_t language);

    TMemoRecord* FindMemo(std::int32_t id) { return static_cast<TMemoRecord*>(FindByID(id)); }

    bool SaveRecord(TBaseListItem* record) override;
    bool DeleteRecord(TBaseListItem* record) override;
};
