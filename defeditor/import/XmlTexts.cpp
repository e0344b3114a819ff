#include "defeditor/import/XmlTexts.h"

#include "defeditor/import/XmlRecord.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <tinyxml2.h>

#include <optional>

namespace {

std::int32_t textCounter = 0;
std::int32_t memoCounter = 0;
TXmlTextTables* heldTables = nullptr;

std::uint32_t UnsignedAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    unsigned value = 0;
    if (const tinyxml2::XMLAttribute* attribute = element.FindAttribute(name))
        if (attribute->QueryUnsignedValue(&value) != tinyxml2::XML_SUCCESS)
            value = 0;
    return value;
}

double DoubleAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    double value = 0.0;
    if (const tinyxml2::XMLAttribute* attribute = element.FindAttribute(name))
        if (attribute->QueryDoubleValue(&value) != tinyxml2::XML_SUCCESS)
            value = 0.0;
    return value;
}

// Writes one row per child of that name under the next id of `counter`; the table is emptied
// while the counter is still 0.
std::int32_t ImportGroup(db::TDatabase& database, const tinyxml2::XMLElement* group, const char* childName,
                         const QString& tableName, const QString& idColumn, std::int32_t& counter,
                         void (*fill)(db::TTable& table, const tinyxml2::XMLElement& child))
{
    if (!group)
        return 0;
    if (counter == 0)
        database.ExecuteKept(QStringLiteral("DELETE FROM ") + tableName);
    const tinyxml2::XMLElement* child = group->FirstChildElement(childName);
    if (!child)
        return 0;
    std::optional<db::TTable> own;
    db::TTable* table = TXmlTextTables::Held(database, tableName);
    if (!table) {
        table = &own.emplace(&database);
        table->TableName = tableName;
        table->Open();
    }
    const std::int32_t id = ++counter;
    for (; child; child = child->NextSiblingElement(childName)) {
        table->Append();
        table->FieldByName(idColumn).SetAsInteger(id);
        fill(*table, *child);
        table->Post();
    }
    return id;
}

void FillText(db::TTable& table, const tinyxml2::XMLElement& child)
{
    table.FieldByName(QStringLiteral("FK_LangID")).SetAsInteger(static_cast<std::int32_t>(UnsignedAttribute(child, "FK_LangID")));
    table.FieldByName(QStringLiteral("Stamp")).SetAsDateTime(DoubleAttribute(child, "Stamp"));
    table.FieldByName(QStringLiteral("Text")).SetAsString(DecodeXmlText(child.GetText()));
}

void FillMemo(db::TTable& table, const tinyxml2::XMLElement& child)
{
    table.FieldByName(QStringLiteral("Type")).SetAsInteger(static_cast<std::int32_t>(UnsignedAttribute(child, "Type")));
    table.FieldByName(QStringLiteral("FK_LangID")).SetAsInteger(static_cast<std::int32_t>(UnsignedAttribute(child, "FK_LangID")));
    table.FieldByName(QStringLiteral("Created")).SetAsDateTime(DoubleAttribute(child, "Created"));
    table.FieldByName(QStringLiteral("Modified")).SetAsDateTime(DoubleAttribute(child, "Modified"));
    table.FieldByName(QStringLiteral("Memo")).SetAsString(DecodeXmlText(child.GetText()));
}

} // namespace

std::int32_t ImportTextsFromXml(db::TDatabase& database, const tinyxml2::XMLElement* group)
{
    return ImportGroup(database, group, "Text", QStringLiteral("Texts"), QStringLiteral("TextID"), textCounter, FillText);
}

std::int32_t ImportMemosFromXml(db::TDatabase& database, const tinyxml2::XMLElement* group)
{
    return ImportGroup(database, group, "Memo", QStringLiteral("Memos"), QStringLiteral("MemoID"), memoCounter, FillMemo);
}

QString GetTextFromXml(const tinyxml2::XMLElement* group, std::int32_t language)
{
    if (!group)
        return {};
    for (const tinyxml2::XMLElement* child = group->FirstChildElement("Text"); child;
         child = child->NextSiblingElement("Text"))
        if (static_cast<std::int32_t>(UnsignedAttribute(*child, "FK_LangID")) == language)
            return DecodeXmlText(child->GetText());
    return {};
}

TXmlTextTables::TXmlTextTables(db::TDatabase& database) : database(database), outer(heldTables)
{
    heldTables = this;
}

TXmlTextTables::~TXmlTextTables()
{
    heldTables = outer;
}

db::TTable* TXmlTextTables::Held(db::TDatabase& database, const QString& tableName)
{
    TXmlTextTables* held = heldTables;
    if (!held || &held->database != &database)
        return nullptr;
    std::unique_ptr<db::TTable>& table = tableName == QLatin1String("Texts") ? held->texts : held->memos;
    if (!table) {
        table = std::make_unique<db::TTable>(&database);
        table->TableName = tableName;
        table->Open();
    }
    return table.get();
}

TXmlIdCounters::TXmlIdCounters() : text(textCounter), memo(memoCounter) {}

TXmlIdCounters::~TXmlIdCounters()
{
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
