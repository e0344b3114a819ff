#include "defeditor/model/DefinitionXmlWriter.h"

#include "defeditor/model/DefinitionExportRun.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/rtl/FloatFormat.h"

#include <tinyxml2.h>

#include <array>
#include <charconv>
#include <cstdint>

using tinyxml2::XMLElement;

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

struct TDefinitionXmlWriter::TTableKinds {
    QStringList Columns;
    std::vector<int> Kinds;
    std::vector<std::string> Names;
};

db::TDbValue TXmlSourceRow::Value(const QString& column) const
{
    for (qsizetype i = 0; i < Columns.size() && i < static_cast<qsizetype>(Values.size()); ++i)
        if (Columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return Values[static_cast<std::size_t>(i)];
    return {};
}

TDefinitionXmlWriter::TDefinitionXmlWriter(tinyxml2::XMLDocument& document, TDefinitionExportRun* run)
    : document(document), run(run)
{
}

TDefinitionXmlWriter::~TDefinitionXmlWriter() = default;

std::string TDefinitionXmlWriter::PlainNumber(double value)
{
    static const rtl::FormatSettings point;
    return rtl::FloatToStr(value, point).toStdString();
}

std::string TDefinitionXmlWriter::ExactNumber(double value)
{
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 17);
    return std::string(buffer.data(), result.ptr);
}

const TDefinitionXmlWriter::TTableKinds& TDefinitionXmlWriter::KindsOf(const QString& table)
{
    auto& known = kinds[table];
    if (known)
        return *known;
    const auto schema = Definitions().TableSchema(table);
    if (!schema)
        throw db::EDatabaseError((Definitions().Describe() + QStringLiteral(" has no table ") + table).toStdString());
    known = std::make_unique<TTableKinds>();
    known->Columns = schema->Columns;
    for (qsizetype i = 0; i < schema->Columns.size(); ++i) {
        known->Kinds.push_back(KindOf(schema->Columns[i], schema->DeclaredTypes.value(i)));
        known->Names.push_back(schema->Columns[i].toStdString());
    }
    return *known;
}

void TDefinitionXmlWriter::ExportRowsToXml(XMLElement& parent, const QString& table, const QString& clause,
                                           const std::vector<db::TDbValue>& params, const TRowCallback& callback)
{
    const TTableKinds& columns = KindsOf(table);
    if (run)
        run->SubCaption(table);
    const std::unique_ptr<db::TStatement> count =
        run ? Prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2)").arg(db::QuoteName(table), clause))
            : nullptr;
    if (count) {
        count->Bind(params);
        run->SubProgress(count->Step() ? static_cast<int>(count->Column(0).ToInt64()) : 0);
    }
    const std::unique_ptr<db::TStatement> rows =
        Prepare(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(db::QuoteName(table), clause));
    rows->Bind(params);
    const std::string rowName = table.toStdString();
    std::vector<db::TDbValue> values;
    while (rows->Step()) {
        XMLElement* row = document.NewElement(rowName.c_str());
        parent.InsertEndChild(row);
        values.clear();
        for (int i = 0; i < rows->ColumnCount(); ++i)
            values.push_back(rows->Column(i));
        for (std::size_t i = 0; i < values.size() && i < columns.Kinds.size(); ++i) {
            const int kind = columns.Kinds[i];
            if (kind == Skipped)
                continue;
            XMLElement* column = document.NewElement(columns.Names[i].c_str());
            row->InsertEndChild(column);
            const db::TDbValue& value = values[i];
            switch (kind) {
            case TextRef:
                ExportTextsToXml(*column, static_cast<std::int32_t>(value.ToInt64()));
                break;
            case MemoRef:
                ExportMemosToXml(*column, static_cast<std::int32_t>(value.ToInt64()));
                break;
            case Boolean:
                column->SetText(value.ToInt64() != 0 ? "True" : "False");
                break;
            case Integer:
                column->SetText(std::to_string(IntegerFieldValue(value.ToInt64())).c_str());
                break;
            case Real:
                column->SetText(PlainNumber(value.ToDouble()).c_str());
                break;
            default:
                if (!value.IsNull() && !value.bytes.isEmpty())
                    column->SetText(value.bytes.constData());
                break;
            }
        }
        if (callback)
            callback(*row, TXmlSourceRow{columns.Columns, values});
        if (run)
            run->SubStep();
    }
}

void TDefinitionXmlWriter::ExportTextsToXml(XMLElement& element, std::int32_t textID)
{
    if (textID == 0)
        return;
    if (!texts)
        texts = Prepare(QStringLiteral("SELECT FK_LangID, Stamp, Text FROM Texts WHERE TextID = ? ORDER BY FK_LangID"));
    texts->Reset();
    texts->Bind(1, textID);
    while (texts->Step()) {
        XMLElement* text = document.NewElement("Text");
        text->SetAttribute("FK_LangID", static_cast<std::int64_t>(texts->Column(0).ToInt64()));
        text->SetAttribute("Stamp", ExactNumber(texts->Column(1).ToDouble()).c_str());
        const db::TDbValue value = texts->Column(2);
        if (!value.bytes.isEmpty())
            text->SetText(value.bytes.constData());
        element.InsertEndChild(text);
    }
    texts->Reset();
}

void TDefinitionXmlWriter::ExportMemosToXml(XMLElement& element, std::int32_t memoID)
{
    if (memoID == 0)
        return;
    if (!memos)
        memos = Prepare(QStringLiteral("SELECT Type, FK_LangID, Created, Modified, Memo FROM Memos WHERE MemoID = ?"
                                       " ORDER BY Type, FK_LangID"));
    memos->Reset();
    memos->Bind(1, memoID);
    while (memos->Step()) {
        XMLElement* memo = document.NewElement("Memo");
        memo->SetAttribute("Type", static_cast<std::int64_t>(memos->Column(0).ToInt64()));
        memo->SetAttribute("FK_LangID", static_cast<std::int64_t>(memos->Column(1).ToInt64()));
        memo->SetAttribute("Created", ExactNumber(memos->Column(2).ToDouble()).c_str());
        memo->SetAttribute("Modified", ExactNumber(memos->Column(3).ToDouble()).c_str());
        const db::TDbValue value = memos->Column(4);
        if (!value.bytes.isEmpty())
            memo->SetText(value.bytes.constData());
        element.InsertEndChild(memo);
    }
    memos->Reset();
}
