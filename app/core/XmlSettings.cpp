#include "app/core/XmlSettings.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/sys/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <tinyxml2.h>

namespace {

const QString FileName = QStringLiteral("ZurArovoViewer.xml");
QString settingsFolder;

// The file in the folder, its name matched without regard to case, as the program's installers
// may spell it either way; empty when there is none.
QString SettingsFileIn(const QDir& folder)
{
    if (folder.exists(FileName))
        return folder.filePath(FileName);
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(FileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return QString();
}

// Beside the executable first; else in the machine settings folder, where a packaged program's
// administrator keeps it, outside the program's folder that the package owns.
QString SettingsPath()
{
    const QString beside =
        SettingsFileIn(QDir(settingsFolder.isEmpty() ? QCoreApplication::applicationDirPath() : settingsFolder));
    if (!beside.isEmpty())
        return beside;
    return SettingsFileIn(QFileInfo(sys::RegistryFile(sys::HKEY_LOCAL_MACHINE)).absoluteDir());
}

QString DecodeText(const char* bytes)
{
    const QByteArray raw(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    return utf8.hasError() ? rtl::AnsiToString(raw) : text;
}

// Blanks and control characters at both ends go, as the platform's Trim does.
QString TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= ' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

void SetXmlSettingsFolder(const QString& folder)
{
    settingsFolder = folder;
}

QString ReadXmlSetting(const QString& section, const QString& key)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return QString();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A document that fails to parse simply has no elements.
    document.LoadFile(QFile::encodeName(path).constData());
    const tinyxml2::XMLNode* root = document.FirstChildElement("ZurArovoViewer");
    if (!root)
        root = &document;
    const tinyxml2::XMLElement* sectionElement = root->FirstChildElement(section.toUtf8().constData());
    const tinyxml2::XMLElement* keyElement =
        sectionElement ? sectionElement->FirstChildElement(key.toUtf8().constData()) : nullptr;
    const char* text = keyElement ? keyElement->GetText() : nullptr;
    return text ? DecodeText(text) : QString();
}

bool XmlBoolean(const QString& text, bool trim, bool ignoreCase)
{
    QString value = trim ? TrimControls(text) : text;
    if (ignoreCase)
        value = value.toLower();
    return value == QLatin1String("true") || value == QLatin1String("waar") || value == QLatin1String("1");
}

bool ReadXmlBoolean(const QString& section, const QString& key, bool trim, bool ignoreCase)
{
    return XmlBoolean(ReadXmlSetting(section, key), trim, ignoreCase);
}

std::int32_t ReadXmlInteger(const QString& section, const QString& key, std::int32_t defaultValue)
{
    return rtl::StrToIntDef(ReadXmlSetting(section, key), defaultValue);
}

rtl::TColor ReadXmlColor(const QString& section, const QString& key)
{
    const auto value = static_cast<std::uint32_t>(ReadXmlInteger(section, key, 0));
    return (value & 0xFF00FF00) | ((value & 0xFF) << 16) | ((value >> 16) & 0xFF);
}

std::int32_t ReadXmlHatchStyle()
{
    const std::int32_t style = ReadXmlInteger(QStringLiteral("TableView"), QStringLiteral("HatchStyle"), 3);
    return style > 52 ? 3 : style;
}
