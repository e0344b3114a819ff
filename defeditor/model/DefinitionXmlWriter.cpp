/*
 * Streams rows of the definitions database into an XML printer, choosing from a column's name and
 * declared type how its value is written. A table's layout is worked out once and cached; each row
 * is then read into a value vector and written as one element, with its texts and memos fetched
 * through two reused statements and nested inside. Rows come either from a whole selection at once
 * or from one open selection consumed run by run, which relies on the caller asking for runs in
 * the selection's order. An export run, when given, is stepped once per row written.
 */
#include "defeditor/model/DefinitionXmlWriter.h"

#include "defeditor/model/DefinitionExportRun.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace {

enum TColumnKind { Skipped, Integer, Boolean, Real, Text, TextRef, MemoRef };

const std::array<QString, 5> BooleanColumns{QStringLiteral("Selected"), QStringLiteral("Visible"),
                                            QStringLiteral("Enabled"), QStringLiteral("Default"),
                                            QStringLiteral("Changed")};

bool IsOneOf(const QString& name, std::initializer_list<QString> names)
{
    for (const QString& candidate : names)
        if (name.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The order of the tests decides. The reference columns are picked by name first, since by type
// they could pass for plain numbers. An empty declared type is skipped like a BLOB. The type tests
// look for parts of the name in any case, so "BIGINT" is an integer and "VARCHAR(20)" falls
// through to text. A boolean needs both an integer type and a listed name: a TEXT column called
// "Default" stays text.
TColumnKind KindOf(const QString& name, const QString& declaredType)
{
    if (IsOneOf(name, {QStringLiteral("FK_TextID"), QStringLiteral("DefaultLabelTextID")}))
        return TextRef;
    if (IsOneOf(name, {QStringLiteral("FK_MemoID")}))
        return MemoRef;
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("BLOB")) || type.isEmpty())
        return Skipped;
    if (type.contains(QLatin1String("INT"))) {
        for (const QString& flag : BooleanColumns)
            if (name.compare(flag, Qt::CaseInsensitive) == 0)
                return Boolean;
        return Integer;
    }
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return Real;
    return Text;
}

// Integer columns are 32-bit fields in the files' format: an unsigned word (a version end of
// 0xFFFFFFFF) reads as the signed field value it is stored as there.
std::int64_t IntegerFieldValue(std::int64_t value)
{
    // Only values from 2147483648 to 4294967295 wrap: 4294967295 becomes -1 and 2147483648 becomes
    // -2147483648. Negative values and those beyond 32 bits pass unchanged.
    if (value > INT32_MAX && value <= UINT32_MAX)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return value;
}

db::TDatabase& Definitions()
{
    return *SysDB->Database;
}

std::unique_ptr<db::TStatement> Prepare(const QString& sql)
{
    return std::make_unique<db::TStatement>(Definitions().Handle(), sql, Definitions().Describe());
}

} // namespace

// The open selection, always one row ahead: while Pending is set, Values holds a row that is read
// but not yet written. Column stays -1 when the table lacks the run column, and then no run is
// written. Kinds points into the writer's cache, whose entries stay where they are.
struct TDefinitionXmlWriter::TRuns {
    const TTableKinds* Kinds = nullptr;
    std::vector<bool> LeftOut;
    int Column = -1;
    std::unique_ptr<db::TStatement> Rows;
    std::vector<db::TDbValue> Values;
    bool Pending = false;
};

// Columns, Kinds and Names run in parallel, one entry per table column. The names are kept here as
// UTF-8 because the printer holds on to the pointer given to OpenElement until CloseElement writes
// the end tag, so a temporary string would be gone by then.
struct TDefinitionXmlWriter::TTableKinds {
    std::string RowName;
    QStringList Columns;
    std::vector<int> Kinds;
    std::vector<std::string> Names;
};

// Compares the names one by one, stopping at the shorter of the two lists. The row only refers to
// the writer's vectors, so a callback must not keep it after it returns.
db::TDbValue TXmlSourceRow::Value(const QString& column) const
{
    for (qsizetype i = 0; i < Columns.size() && i < static_cast<qsizetype>(Values.size()); ++i)
        if (Columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return Values[static_cast<std::size_t>(i)];
    return {};
}

TDefinitionXmlWriter::TDefinitionXmlWriter(tinyxml2::XMLPrinter& printer, TDefinitionExportRun* run)
    : printer(printer), run(run)
{
}

// Defined here because the unique_ptr members need the complete TRuns and TTableKinds to delete
// them, and the header only declares those.
TDefinitionXmlWriter::~TDefinitionXmlWriter() = default;

std::string TDefinitionXmlWriter::PlainNumber(double value)
{
    // "%.15g" in the C locale, with the exponent as the program writes it ("1E20", "1.5E-7").
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    std::string text(buffer.data(), result.ptr);
    const std::size_t exponent = text.find('e');
    if (exponent == std::string::npos)
        return text;
    std::string digits = text.substr(exponent + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.erase(0, 1);
    // Drops the leading zeros of the exponent but keeps at least one digit. 1.5e-07 arrives here
    // as "07" and ends as "1.5E-7"; 1e+20 has lost its plus sign above and ends as "1E20".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return text.substr(0, exponent) + (negative ? "E-" : "E") + digits;
}

// Seventeen significant digits are enough to read back the identical double, which the stamps and
// memo times rely on: 0.1 gives "0.10000000000000001" here and "0.1" from PlainNumber.
std::string TDefinitionXmlWriter::ExactNumber(double value)
{
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 17);
    return std::string(buffer.data(), result.ptr);
}

// The cache key is the table name as the caller spells it, and that spelling also names the row
// elements. The returned reference stays valid for the writer's life, since the map owns each
// entry through a pointer.
const TDefinitionXmlWriter::TTableKinds& TDefinitionXmlWriter::KindsOf(const QString& table)
{
    auto& known = kinds[table];
    // An unknown table throws below and leaves an empty entry behind, so a later call finds no
    // layout and asks the schema again.
    if (known)
        return *known;
    const auto schema = Definitions().TableSchema(table);
    if (!schema)
        throw db::EDatabaseError((Definitions().Describe() + QStringLiteral(" has no table ") + table).toStdString());
    known = std::make_unique<TTableKinds>();
    known->RowName = table.toStdString();
    known->Columns = schema->Columns;
    for (qsizetype i = 0; i < schema->Columns.size(); ++i) {
        known->Kinds.push_back(KindOf(schema->Columns[i], schema->DeclaredTypes.value(i)));
        known->Names.push_back(schema->Columns[i].toStdString());
    }
    return *known;
}

// Gives one flag per column, at the column's own index, so that WriteRow needs no name comparison
// per row. Names that the table does not have are ignored.
std::vector<bool> TDefinitionXmlWriter::LeftOut(const TTableKinds& columns, const QStringList& names)
{
    std::vector<bool> leftOut(static_cast<std::size_t>(columns.Columns.size()), false);
    for (qsizetype i = 0; i < columns.Columns.size(); ++i)
        leftOut[static_cast<std::size_t>(i)] = names.contains(columns.Columns[i], Qt::CaseInsensitive);
    return leftOut;
}

// The statement and the value vector are local to the call, so a callback may call this method
// again to nest child rows inside the current element.
void TDefinitionXmlWriter::ExportRowsToXml(const QString& table, const QString& clause,
                                           const std::vector<db::TDbValue>& params, const TRowCallback& callback,
                                           const QStringList& leftOut)
{
    const TTableKinds& columns = KindsOf(table);
    const std::vector<bool> skipped = LeftOut(columns, leftOut);
    if (run) {
        run->SubCaption(table);
        // The count wraps the selection in a subquery, so a clause ending in a LIMIT is counted as
        // it will be written: 50 matching rows under "LIMIT 10" announce 10 steps, not 50. It
        // takes the same parameters as the selection below.
        const std::unique_ptr<db::TStatement> count =
            Prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2)").arg(db::QuoteName(table), clause));
        count->Bind(params);
        run->SubProgress(count->Step() ? static_cast<int>(count->Column(0).ToInt64()) : 0);
    }
    const std::unique_ptr<db::TStatement> rows =
        Prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(db::QuoteName(table), clause));
    rows->Bind(params);
    const bool groups = table.compare(QLatin1String("Groups"), Qt::CaseInsensitive) == 0;
    std::vector<db::TDbValue> values;
    while (rows->Step()) {
        ReadRow(*rows, values);
        // Rows of Groups pass through the loaded group list before they are written; this needs
        // the complete row in the table's column order.
        if (groups)
            SysDB->Groups->AsSavedRow(columns.Columns, values);
        WriteRow(columns, skipped, values, callback);
    }
}

// Replaces a selection that is still open. The clause itself must order the rows by `runColumn`,
// since nothing here sorts them. The first row is read at once so that ExportRunToXml can compare
// it before writing.
void TDefinitionXmlWriter::OpenRuns(const QString& table, const QString& clause,
                                    const std::vector<db::TDbValue>& params, const QString& runColumn,
                                    const QStringList& leftOut)
{
    const TTableKinds& columns = KindsOf(table);
    runs = std::make_unique<TRuns>();
    runs->Kinds = &columns;
    runs->LeftOut = LeftOut(columns, leftOut);
    for (qsizetype i = 0; i < columns.Columns.size() && runs->Column < 0; ++i)
        if (columns.Columns[i].compare(runColumn, Qt::CaseInsensitive) == 0)
            runs->Column = static_cast<int>(i);
    runs->Rows = Prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(db::QuoteName(table), clause));
    runs->Rows->Bind(params);
    runs->Pending = runs->Rows->Step();
    if (runs->Pending)
        ReadRow(*runs->Rows, runs->Values);
}

// A row of another run stays pending for a later call. With run values 3, 3, 5, asking for 3
// writes two rows, 4 writes none and 5 writes the last. Asking for 5 first writes none, because
// the pending row is still a 3, so no run may be skipped. The callback must not call OpenRuns,
// which would free the selection being read.
void TDefinitionXmlWriter::ExportRunToXml(std::int64_t value, const TRowCallback& callback)
{
    if (!runs || runs->Column < 0)
        return;
    while (runs->Pending && runs->Values[static_cast<std::size_t>(runs->Column)].ToInt64() == value) {
        WriteRow(*runs->Kinds, runs->LeftOut, runs->Values, callback);
        runs->Pending = runs->Rows->Step();
        if (runs->Pending)
            ReadRow(*runs->Rows, runs->Values);
    }
}

void TDefinitionXmlWriter::ReadRow(db::TStatement& rows, std::vector<db::TDbValue>& values)
{
    values.clear();
    for (int i = 0; i < rows.ColumnCount(); ++i)
        values.push_back(rows.Column(i));
}

void TDefinitionXmlWriter::TextElement(const char* name, const std::string& text)
{
    printer.OpenElement(name);
    // Without a PushText the printer closes the element in its short form, as "<Name/>".
    if (!text.empty())
        printer.PushText(text.c_str());
    printer.CloseElement();
}

void TDefinitionXmlWriter::WriteRow(const TTableKinds& columns, const std::vector<bool>& leftOut,
                                    const std::vector<db::TDbValue>& values, const TRowCallback& callback)
{
    printer.OpenElement(columns.RowName.c_str());
    // Values and kinds are matched by position, which holds because "SELECT *" returns the columns
    // in the table's order.
    for (std::size_t i = 0; i < values.size() && i < columns.Kinds.size(); ++i) {
        const int kind = columns.Kinds[i];
        if (kind == Skipped || leftOut[i])
            continue;
        const char* name = columns.Names[i].c_str();
        const db::TDbValue& value = values[i];
        switch (kind) {
        case TextRef:
            printer.OpenElement(name);
            ExportTextsToXml(static_cast<std::int32_t>(value.ToInt64()));
            printer.CloseElement();
            break;
        case MemoRef:
            printer.OpenElement(name);
            ExportMemosToXml(static_cast<std::int32_t>(value.ToInt64()));
            printer.CloseElement();
            break;
        case Boolean:
            TextElement(name, value.ToInt64() != 0 ? "True" : "False");
            break;
        case Integer:
            TextElement(name, std::to_string(IntegerFieldValue(value.ToInt64())));
            break;
        case Real:
            TextElement(name, PlainNumber(value.ToDouble()));
            break;
        default:
            // A null text and an empty one both give an empty element, so the file does not tell
            // them apart.
            TextElement(name, value.IsNull() ? std::string() : value.bytes.toStdString());
            break;
        }
    }
    // The row's element is still open here, so whatever the callback prints becomes its child,
    // after the columns.
    if (callback)
        callback(TXmlSourceRow{columns.Columns, values});
    printer.CloseElement();
    if (run)
        run->SubStep();
}

void TDefinitionXmlWriter::ExportTextsToXml(std::int32_t textID)
{
    if (textID == 0)
        return;
    // Prepared at the first text and kept, since this runs for every text reference of every row.
    if (!texts)
        texts = Prepare(QStringLiteral("SELECT FK_LangID, Stamp, Text FROM Texts WHERE TextID = ? ORDER BY FK_LangID"));
    // SQLite refuses new bindings on a statement that is midway through its rows, as one would be
    // after an exception in the loop. The reset at the end closes the read instead of leaving it
    // open until the next text.
    texts->Reset();
    texts->Bind(1, textID);
    while (texts->Step()) {
        printer.OpenElement("Text");
        printer.PushAttribute("FK_LangID", static_cast<std::int64_t>(texts->Column(0).ToInt64()));
        printer.PushAttribute("Stamp", ExactNumber(texts->Column(1).ToDouble()).c_str());
        const db::TDbValue value = texts->Column(2);
        if (!value.bytes.isEmpty())
            printer.PushText(value.bytes.constData());
        printer.CloseElement();
    }
    texts->Reset();
}

void TDefinitionXmlWriter::ExportMemosToXml(std::int32_t memoID)
{
    if (memoID == 0)
        return;
    if (!memos)
        memos = Prepare(QStringLiteral("SELECT Type, FK_LangID, Created, Modified, Memo FROM Memos WHERE MemoID = ?"
                                       " ORDER BY Type, FK_LangID"));
    // Reset before binding and again after the loop, for the same reasons as in ExportTextsToXml.
    memos->Reset();
    memos->Bind(1, memoID);
    while (memos->Step()) {
        printer.OpenElement("Memo");
        printer.PushAttribute("Type", static_cast<std::int64_t>(memos->Column(0).ToInt64()));
        printer.PushAttribute("FK_LangID", static_cast<std::int64_t>(memos->Column(1).ToInt64()));
        printer.PushAttribute("Created", ExactNumber(memos->Column(2).ToDouble()).c_str());
        printer.PushAttribute("Modified", ExactNumber(memos->Column(3).ToDouble()).c_str());
        const db::TDbValue value = memos->Column(4);
        if (!value.bytes.isEmpty())
            printer.PushText(value.bytes.constData());
        printer.CloseElement();
    }
    memos->Reset();
}
