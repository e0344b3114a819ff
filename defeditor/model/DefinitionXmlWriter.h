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
class XMLPrinter;
}

class TDefinitionExportRun;

// One selected row of a definitions table, as a row callback of the XML writer sees it.
struct TXmlSourceRow {
    const QStringList& Columns;
    const std::vector<db::TDbValue>& Values;

    // The value of the column (any case); null when the row has no such column.
    db::TDbValue Value(const QString& column) const;
};

// Writes rows of the definitions database as XML elements, streamed into a printer (a document
// of 50,000 parameters is never held as nodes): one element per row, named after the table, and
// in it one element per column in the table's order, by the column's declared type: INTEGER as
// decimal text (the boolean columns as "True" or "False"), REAL in the general format with 15
// digits and always a decimal point, TEXT as its stored bytes; a BLOB gives no element.
// `FK_TextID` and `DefaultLabelTextID` hold the "Text" elements of their text, `FK_MemoID` the
// "Memo" elements of its memo. A missing number is written as the 0 the definitions read for it.
class TDefinitionXmlWriter {
public:
    // Called inside a row's element after its columns, to add elements of its own.
    using TRowCallback = std::function<void(const TXmlSourceRow& values)>;

    // `run` (may be null) shows each table and steps over its rows.
    TDefinitionXmlWriter(tinyxml2::XMLPrinter& printer, TDefinitionExportRun* run);
    ~TDefinitionXmlWriter();
    TDefinitionXmlWriter(const TDefinitionXmlWriter&) = delete;
    TDefinitionXmlWriter& operator=(const TDefinitionXmlWriter&) = delete;

    tinyxml2::XMLPrinter& Printer() const { return printer; }

    // Writes the rows of "SELECT * FROM <table> WHERE <clause>" (values bound to its "?") into
    // the open element, without the columns `leftOut`, calling `callback` (may be empty) in each.
    void ExportRowsToXml(const QString& table, const QString& clause, const std::vector<db::TDbValue>& params = {},
                         const TRowCallback& callback = {}, const QStringList& leftOut = {});
    // Opens a selection ordered by `runColumn` whose rows are then written run by run: one pass
    // over a large table (the parameters of all groups) instead of one per run.
    void OpenRuns(const QString& table, const QString& clause, const std::vector<db::TDbValue>& params,
                  const QString& runColumn, const QStringList& leftOut = {});
    // Writes the next rows of the open selection while their run column holds `value`.
    void ExportRunToXml(std::int64_t value, const TRowCallback& callback = {});
    // One "Text" element per language of the text (attributes FK_LangID and Stamp); nothing for 0.
    void ExportTextsToXml(std::int32_t textID);
    // One "Memo" element per type and language of the memo (Type, FK_LangID, Created, Modified).
    void ExportMemosToXml(std::int32_t memoID);
    // An element holding only `text` (an empty one for an empty text).
    void TextElement(const char* name, const std::string& text);

    // A number in the general format with 15 significant digits and a decimal point.
    static std::string PlainNumber(double value);
    // A number as "%.17g" in the C locale, whatever the writer's locale.
    static std::string ExactNumber(double value);

private:
    struct TTableKinds;
    struct TRuns;
    const TTableKinds& KindsOf(const QString& table);
    static std::vector<bool> LeftOut(const TTableKinds& columns, const QStringList& names);
    static void ReadRow(db::TStatement& rows, std::vector<db::TDbValue>& values);
    void WriteRow(const TTableKinds& columns, const std::vector<bool>& leftOut, const std::vector<db::TDbValue>& values,
                  const TRowCallback& callback);

    tinyxml2::XMLPrinter& printer;
    TDefinitionExportRun* run;
    std::map<QString, std::unique_ptr<TTableKinds>> kinds;
    std::unique_ptr<db::TStatement> texts;
    std::unique_ptr<db::TStatement> memos;
    std::unique_ptr<TRuns> runs;
};
