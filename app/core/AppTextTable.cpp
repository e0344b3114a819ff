/*
 * Serves interface texts from the database through two in-memory stores. One holds the whole open
 * language and is filled in a single query; the other collects single texts of whatever language
 * is asked for, one query per miss. Closing empties both, and opening closes first, so texts of
 * two languages never mix in the first store.
 */
#include "app/core/AppTextTable.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

void TAppTextTable::Open(std::int32_t langId)
{
    Close();
    db::TQuery query(&database);
    query.SQL = QStringLiteral("SELECT TextID, Text FROM AppTexts WHERE FK_LangID = ?");
    query.Params = {db::TDbValue(langId)};
    query.Open();
    for (; !query.Eof(); query.Next())
        texts.insert(query.Fields(0).AsInteger(), query.Fields(1).AsString());
    language = langId;
    active = true;
}

void TAppTextTable::Close()
{
    texts.clear();
    {
        // Only the second store is guarded by the lock; the texts of the open language are cleared
        // outside it.
        const std::lock_guard guard(readLock);
        readTexts.clear();
    }
    active = false;
}

const QString* TAppTextTable::Find(std::int32_t textId) const
{
    // The result points into the hash, so it must not be kept across a call that opens or closes
    // the table.
    const auto it = texts.constFind(textId);
    return it == texts.constEnd() ? nullptr : &*it;
}

QString TAppTextTable::ReadInLanguage(std::int32_t textId, std::int32_t langId) const
{
    if (!database.Connected())
        return QString();
    // The language fills the high half and the text id the low half: language 2, text 5 gives
    // 0x0000000200000005. Going through the unsigned type stops a negative id from spreading its
    // sign bits over the language.
    const std::int64_t key = (static_cast<std::int64_t>(langId) << 32) | static_cast<std::uint32_t>(textId);
    // The lock is held through the query, so a second thread asking for the same text waits and
    // then finds it stored.
    const std::lock_guard guard(readLock);
    if (const auto known = readTexts.constFind(key); known != readTexts.constEnd())
        return *known;
    db::TQuery query(&database);
    query.SQL = QStringLiteral("SELECT Text FROM AppTexts WHERE TextID = ? AND FK_LangID = ?");
    query.Params = {db::TDbValue(textId), db::TDbValue(langId)};
    query.Open();
    const QString text = query.Eof() ? QString() : query.Fields(0).AsString();
    // A missing text is stored as an empty string too, so it is not queried again.
    readTexts.insert(key, text);
    return text;
}

bool TAppTextTable::HasLanguage(std::int32_t langId) const
{
    if (!database.Connected())
        return false;
    db::TQuery query(&database);
    query.SQL = QStringLiteral("SELECT 1 FROM AppTexts WHERE FK_LangID = ? LIMIT 1");
    query.Params = {db::TDbValue(langId)};
    query.Open();
    return !query.Eof();
}
