#pragma once
#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TStatement;
}
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class TDefinitionExportRun;

// One selected row of a definitions table, as a row callback of the XML writer sees it.
struct TXmlSourceRow {
    const QStringList& Columns;
    const std::vector<db::TDbValue>& Values;

    // The value of the column (any case); null when the row has no such column.
    db::TDbValue Value(const QString& column) const;
};

// Writes rows of the definitions database as XML elements: one element per row, named after the
// table, and in it one element per column in the table's order, by the column's declared type:
// INTEGER as decimal text (the boolean columns as "True" or "False"), REAL in the general format
// with 15 digits and always a decimal point, TEXT as its stored bytes; a BLOB gives no element.
// `FK_TextID` and `DefaultLabelTextID` hold the "Text" elements of their text, `FK_MemoID` the
// "Memo" elements of its memo. A missing number is written as the 0 the definitions read for it.
class TDefinitionXmlWriter {
public:
    using TRowCallback = std::function<void(tinyxml2::XMLElement& row, const TXmlSourceRow& values)>;

    // `run` (may be null) shows each table and steps over its rows.
    TDefinitionXmlWriter(tinyxml2::XMLDocument& document, TDefinitionExportRun* run);
    ~TDefinitionXmlWriter();
    TDefinitionXmlWriter(const TDefinitionXmlWriter&) = delete;
    TDefinitionXmlWriter& operator=(const TDefinitionXmlWriter&) = delete;

    // Appends the rows of "SELECT * FROM <table> WHERE <clause>" (values bound to its "?") to
    // `parent`, calling `callback` (may be empty) after each row's columns.
    void ExportRowsToXml(tinyxml2::XMLElement& parent, const QString& table, const QString& clause,
                         const std::vector<db::TDbValue>& params = {}, const TRowCallback& callback = {});
    // One "Text" element per language of the text (attributes FK_LangID and Stamp); nothing for 0.
    void ExportTextsToXml(tinyxml2::XMLElement& element, std::int32_t textID);
    // One "Memo" element per type and language of the memo (Type, FK_LangID, Created, Modified).
    void ExportMemosToXml(tinyxml2::XMLElement& element, std::int32_t memoID);

    // A number in the general format with 15 significant digits and a decimal point.
    static std::string PlainNumber(double value);
    // A number as "%.17g" in the C locale, whatever the writer's locale.
    static std::string ExactNumber(double value);

private:
    struct TTableKinds;
    const TTableKinds& KindsOf(const QString& table);

    tinyxml2::XMLDocument& document;
    TDefinitionExportRun* run;
    std::map<QString, std::unique_ptr<TTableKinds>> kinds;
    std::unique_ptr<db::TStatement> texts;
    std::unique_ptr<db::TStatement> memos;
};
