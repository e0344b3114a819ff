#include "app/mainwindow/ConnectionSettingsFile.h"

#include "app/core/ValueUtilities.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8AnsiText.h"

namespace {

const QString Header10 = QStringLiteral("Brakvel version: 1.0");
const QString Header11 = QStringLiteral("Brakvel version: 1.1");
const QByteArray Utf8Mark("\xEF\xBB\xBF");

} // namespace

QString ConnectionFileHeader()
{
    return Header11;
}

TConnectionFileVersion ConnectionFileVersion(const QString& firstLine)
{
    if (firstLine.contains(Header11))
        return TConnectionFileVersion::V11;
    if (firstLine.contains(Header10))
        return TConnectionFileVersion::V10;
    return TConnectionFileVersion::None;
}

QString ConnectionFileFilter()
{
    return QStringLiteral("Text |*.txt");
}

QString ConnectionFileExtension()
{
    return QStringLiteral(".txt");
}

QStringList ConnectionFileLines(const QByteArray& bytes)
{
    const QByteArray text = bytes.startsWith(Utf8Mark) ? bytes.mid(Utf8Mark.size()) : bytes;
    rtl::TStringList lines;
    lines.SetText(rtl::AnsiToString(text));
    return lines.Items();
}

QByteArray ConnectionFileLine(const QStringList& fields)
{
    const QString quote = QStringLiteral("\"");
    QString line = quote + fields.join(QStringLiteral("\";\"")) + quote;
    return rtl::StringToAnsi(line) + "\r\n";
}

QString NameToConnectionField(const QString& name)
{
    return rtl::EncodeUtf8AsAnsi(name);
}

QString NameFromConnectionField(const QString& field)
{
    return rtl::DecodeUtf8AsAnsi(field);
}

QString TConnectionLineReader::Next()
{
    QString field;
    ParseQuotedField(line, position, field, more);
    return field;
}
