/*
 * Writes the multi-language texts and memos of a definitions document to their tables, one id per
 * group and one row per language. Both kinds go through ImportGroup, which differs only in names,
 * counter and the function filling a row. The counters are global to the program; TXmlIdCounters
 * puts them back when a conversion is undone. TXmlTextTables, while one lives, lends its writers
 * to ImportGroup and remembers which tables were emptied.
 */
#include "defeditor/import/XmlTexts.h"

#include "defeditor/import/XmlDocument.h"
#include "defeditor/import/XmlRecord.h"
#include "defeditor/import/XmlRowWriter.h"
#include "defeditor/import/XmlSteps.h"
#include "platform/db/Database.h"

#include <tinyxml2.h>

#include <optional>

namespace {

// The names of a text's and a memo's rows in a message.
constexpr std::int32_t TextRecordText = 131022;
constexpr std::int32_t MemoRecordText = 131023;

// The last id given out for texts, and below it for memos; 0 means none yet, which makes
// ImportGroup empty the table.
std::int32_t textCounter = 0;
std::int32_t memoCounter = 0;
// The innermost living TXmlTextTables, or null; the others are reached through `outer`.
TXmlTextTables* heldTables = nullptr;

// Numbers other than plain digits read as they always have: a C scan, hexadecimal with "0x".
std::uint32_t UnsignedAttribute(const TXmlElement& element, const char* name)
{
    // An absent or unreadable attribute counts as 0. Negative digits skip the short way and go to
    // the scan.
    unsigned value = 0;
    if (const char* text = element.Attribute(name)) {
        if (std::int64_t plain = 0; ReadPlainDigits(text, plain) && plain >= 0)
            return static_cast<std::uint32_t>(plain);
        if (!tinyxml2::XMLUtil::ToUnsigned(text, &value))
            value = 0;
    }
    return value;
}

double DoubleAttribute(const TXmlElement& element, const char* name)
{
    double value = 0.0;
    if (const char* text = element.Attribute(name)) {
        if (std::int64_t plain = 0; ReadPlainDigits(text, plain))
            return static_cast<double>(plain);
        if (!tinyxml2::XMLUtil::ToDouble(text, &value))
            value = 0.0;
    }
    return value;
}

// Writes one row per child of that name under the next id of `counter`; the table is emptied
// while the counter is still 0.
std::int32_t ImportGroup(db::TDatabase& database, const TXmlElement* group, const char* childName,
                         const QString& tableName, const char* idColumn, std::int32_t& counter,
                         std::int32_t recordText, void (*fill)(TXmlRowWriter& table, const TXmlElement& child))
{
    // A null group leaves the table alone, but a group without matching children still empties it
    // while the counter is 0. Rows left in the scratch table thus go even when the document brings
    // none.
    if (!group)
        return 0;
    if (counter == 0)
        TXmlTextTables::Empty(database, tableName);
    const TXmlElement* child = group->FirstChildElement(childName);
    if (!child)
        return 0;
    // Used only when no writer is held for this database; it then lasts for this one group.
    std::optional<TXmlRowWriter> own;
    TXmlRowWriter* table = TXmlTextTables::Held(database, tableName);
    if (!table)
        table = &own.emplace(database, tableName);
    // Taken once for the whole group: with the counter at 4, three "Text" children become three
    // rows with TextID 5, and 5 is returned. If a row is refused the counter has already moved,
    // and TXmlIdCounters is what sets it back.
    const std::int32_t id = ++counter;
    for (; child; child = child->NextSiblingElement(childName)) {
        table->SetRequired(idColumn, id);
        fill(*table, *child);
        table->Post(XmlImportText(recordText).arg(id));
    }
    return id;
}

void FillText(TXmlRowWriter& table, const TXmlElement& child)
{
    table.SetRequired("FK_LangID", static_cast<std::int32_t>(UnsignedAttribute(child, "FK_LangID")));
    table.SetRequired("Stamp", DoubleAttribute(child, "Stamp"));
    table.SetRequired("Text", db::TDbValue::Utf8(XmlTextUtf8(child.GetText())));
}

void FillMemo(TXmlRowWriter& table, const TXmlElement& child)
{
    table.SetRequired("Type", static_cast<std::int32_t>(UnsignedAttribute(child, "Type")));
    table.SetRequired("FK_LangID", static_cast<std::int32_t>(UnsignedAttribute(child, "FK_LangID")));
    table.SetRequired("Created", DoubleAttribute(child, "Created"));
    table.SetRequired("Modified", DoubleAttribute(child, "Modified"));
    table.SetRequired("Memo", db::TDbValue::Utf8(XmlTextUtf8(child.GetText())));
}

} // namespace

std::int32_t ImportTextsFromXml(db::TDatabase& database, const TXmlElement* group)
{
    return ImportGroup(database, group, "Text", QStringLiteral("Texts"), "TextID", textCounter, TextRecordText, FillText);
}

std::int32_t ImportMemosFromXml(db::TDatabase& database, const TXmlElement* group)
{
    return ImportGroup(database, group, "Memo", QStringLiteral("Memos"), "MemoID", memoCounter, MemoRecordText, FillMemo);
}

QString GetTextFromXml(const TXmlElement* group, std::int32_t language)
{
    // Reads the document only, so it needs neither counter nor table. When a language occurs twice
    // the first child wins.
    if (!group)
        return {};
    for (const TXmlElement* child = group->FirstChildElement("Text"); child;
         child = child->NextSiblingElement("Text"))
        if (static_cast<std::int32_t>(UnsignedAttribute(*child, "FK_LangID")) == language)
            return DecodeXmlText(child->GetText());
    return {};
}

// Remembers the holder that was current and takes its place, so holders can be nested. They must
// be destroyed in the reverse order of their making, or `heldTables` would point to one that is
// gone.
TXmlTextTables::TXmlTextTables(db::TDatabase& database) : database(database), outer(heldTables)
{
    heldTables = this;
}

TXmlTextTables::~TXmlTextTables()
{
    heldTables = outer;
}

TXmlRowWriter* TXmlTextTables::Held(db::TDatabase& database, const QString& tableName)
{
    TXmlTextTables* held = heldTables;
    // Compared by address: a second connection object to the same file does not count as the held
    // one.
    if (!held || &held->database != &database)
        return nullptr;
    // Any name other than "Texts" yields the memo writer, so callers must pass one of the two
    // table names.
    std::unique_ptr<TXmlRowWriter>& table = tableName == QLatin1String("Texts") ? held->texts : held->memos;
    if (!table)
        table = std::make_unique<TXmlRowWriter>(database, tableName);
    return table.get();
}

void TXmlTextTables::Empty(db::TDatabase& database, const QString& tableName)
{
    TXmlTextTables* held = heldTables;
    const bool isHeld = held && &held->database == &database;
    // Null when no tables are held for this database; the delete then runs at each call.
    bool* emptied = isHeld ? (tableName == QLatin1String("Texts") ? &held->textsEmptied : &held->memosEmptied) : nullptr;
    if (emptied && *emptied)
        return;
    database.ExecuteKept(QStringLiteral("DELETE FROM ") + tableName);
    // Set only after the delete went through, so a failed one is tried again at the next call.
    if (emptied)
        *emptied = true;
}

TXmlIdCounters::TXmlIdCounters() : text(textCounter), memo(memoCounter) {}

TXmlIdCounters::~TXmlIdCounters()
{
    // Without Keep the ids go back: if the text counter stood at 10 and the conversion reached 13
    // before failing, the next group gets 11 again.
    if (kept)
        return;
    textCounter = text;
    memoCounter = memo;
}

std::int32_t TXmlIdCounters::LastTextID()
{
    return textCounter;
}

std::int32_t TXmlIdCounters::LastMemoID()
{
    return memoCounter;
}
