/*
 * Supports the export of definitions to a file: it asks for the target, tells the export form from
 * the file's ending and supplies the messages. The chosen folder is kept as a form setting, read
 * before the dialog opens and written after a choice, so the next export starts there.
 */
#include "defeditor/model/DefinitionExportFile.h"

#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/SaveFileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr std::int32_t EditorFormID = 22;
const QString ExportFolderSetting = QStringLiteral("ImportExportPath");
const QString XmlFilter = QStringLiteral("XML (*.xml)|*.xml");
constexpr std::int32_t NothingExportedTextID = 98100;
constexpr std::int32_t ExportFailedTextID = 98101;
constexpr std::int32_t GroupNothingExportedTextID = 98102;
constexpr std::int32_t StampRefusedTextID = 98103;
constexpr std::int32_t DatabaseTypeTextID = 3648;

} // namespace

TDefinitionExportForm DefinitionExportForm(const QString& path)
{
    // The part after the last dot decides, in any letter case: "a.xml.SQLITE" is a database, and a
    // name without an ending gives None.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return TDefinitionExportForm::Database;
    if (suffix.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return TDefinitionExportForm::Xml;
    return TDefinitionExportForm::None;
}

QString MakeFileNameSafe(const QString& text)
{
    QString safe = text;
    // Replaces character by character, so the length stays the same: "A/B:C" becomes "A B C".
    for (QChar& c : safe)
        if (QStringLiteral("\"/:<>?\\|").contains(c))
            c = QLatin1Char(' ');
    return safe;
}

QString ReadEditorFolderSetting(const QString& name)
{
    try {
        rtl::Variant value;
        // A setting that is missing or holds something other than a string ends in the empty
        // result below, just like a failed read.
        if (ReadFormSetting(EditorFormID, name, value))
            if (const QString* text = value.TryGet<QString>())
                return *text;
    } catch (const std::exception&) {
        // An unreadable setting only costs the dialog its starting folder.
    }
    return QString();
}

void StoreEditorFolderSetting(const QString& name, const QString& chosenFile)
{
    // Takes the path of the chosen file, not of a folder, and stores the absolute folder that
    // holds it.
    WriteFormSetting(EditorFormID, name, rtl::Variant(QFileInfo(chosenFile).absolutePath()));
}

QString ChooseDefinitionExportFile(const QString& proposedName, bool databaseOnly, bool askBeforeReplacing)
{
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    if (!dialog)
        return QString();
    sys::SaveFileRequest request;
    // A filter is a label and a pattern parted by a bar, and a further bar joins the XML pair to
    // the database pair.
    request.Filter = databaseOnly ? DefinitionsDatabaseFilter() : DefinitionsDatabaseFilter() + QLatin1Char('|') + XmlFilter;
    request.FileName = MakeFileNameSafe(proposedName);
    request.DefaultExtension = QStringLiteral(".sqlite");
    request.InitialFolder = ReadEditorFolderSetting(ExportFolderSetting);
    request.PromptOverwrite = askBeforeReplacing;
    QString chosen;
    // A cancelled dialog returns before the folder is stored, so the remembered one stays; callers
    // must take an empty result as no choice.
    if (!dialog->Execute(request, chosen) || chosen.isEmpty())
        return QString();
    StoreEditorFolderSetting(ExportFolderSetting, chosen);
    return chosen;
}

QString ExportFailedText(const QString& path, const QString& reason)
{
    // Path and reason are filled in by one call, so a %2 within the path is not replaced by the
    // reason.
    return CoreText(ExportFailedTextID).arg(QDir::toNativeSeparators(path), reason);
}

QString NothingExportedText(bool databaseOnly)
{
    return CoreText(databaseOnly ? GroupNothingExportedTextID : NothingExportedTextID);
}

QString DefinitionsDatabaseFilter()
{
    return CoreText(DatabaseTypeTextID) + QStringLiteral(" (*.sqlite)|*.sqlite");
}

QString StampRefusedText()
{
    return CoreText(StampRefusedTextID);
}
