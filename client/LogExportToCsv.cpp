#include "client/LogExportToCsv.h"

#include "client/LogExportDataExTask.h"
#include "client/LogExportValues.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

#include <QDir>
#include <QSaveFile>

namespace {
const QString Separator = QStringLiteral(";");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

QString JoinFields(const QStringList& fields)
{
    QString line;
    for (const QString& field : fields)
        line += field + Separator;
    return line;
}

QStringList QuotedAll(const QStringList& captions)
{
    QStringList quoted;
    for (const QString& caption : captions)
        quoted << QuoteCsvField(caption);
    return quoted;
}

// Collects lines and hands them to the unbuffered file in large blocks, checking that every
// block went out whole.
class CsvWriter {
public:
    static constexpr qsizetype BlockSize = 1 << 18;

    explicit CsvWriter(QSaveFile& file) : file(file) { block.reserve(BlockSize + 4096); }
    bool WriteLine(const QString& line)
    {
        block += rtl::StringToAnsi(line);
        block += LineEnd;
        return block.size() < BlockSize || Flush();
    }
    bool Flush()
    {
        const bool whole = file.write(block) == block.size();
        block.clear();
        return whole;
    }

private:
    QSaveFile& file;
    QByteArray block;
};

bool Fail(QSaveFile& file, QString* reason, const QString& why)
{
    file.cancelWriting();
    if (reason)
        *reason = why;
    return false;
}
} // namespace

QString QuoteCsvField(const QString& text)
{
    QString field = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
        field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return field;
}

bool ExportToCsv(const TLogExportDataExTask& task, const QString& fileName, QString* reason,
                 const rtl::FormatSettings& formats)
{
    QSaveFile file(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(file, reason, QStringLiteral("The file %1 cannot be created: %2").arg(shown, file.errorString()));
    CsvWriter writer(file);
    const auto writeFailed = [&] {
        return Fail(file, reason,
                    QStringLiteral("The file %1 could not be written completely: %2").arg(shown, file.errorString()));
    };

    const TExportHeader header = BuildExportHeader(task);
    for (const QString& line : {JoinFields(QuotedAll(header.GroupCaptions)), JoinFields(QuotedAll(header.ParameterCaptions)),
                                JoinFields(header.Units), JoinFields(header.Kinds)})
        if (!writer.WriteLine(line))
            return writeFailed();

    const TExportValueBuilder values({.WholeVariantPayload = true, .TemperaturesInViewUnit = true});
    TExportValue value;
    QStringList fields;
    for (const auto& row : task.Rows) {
        fields.clear();
        fields << rtl::DateTimeToStr(UniversalToLocalTime(row->Time), formats);
        for (std::size_t i = 0; i < task.Items.size(); ++i) {
            const TLogExportColumn& column = task.Column(i);
            const bool variant = IsVariantColumn(column);
            if (!values.Build(column, *row, i, value)) {
                fields << QString();
                if (variant)
                    fields << QString();
                continue;
            }
            fields << (value.Valid ? rtl::FloatToStr(value.Number, formats) : QStringLiteral("NaN"));
            if (variant)
                fields << value.QuantityText;
        }
        if (!writer.WriteLine(JoinFields(fields)))
            return writeFailed();
    }
    if (!writer.Flush())
        return writeFailed();
    if (!file.commit()) {
        if (reason)
            *reason = QStringLiteral("The file %1 could not be saved: %2").arg(shown, file.errorString());
        return false;
    }
    return true;
}
