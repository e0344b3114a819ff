#pragma once
#include <QString>

// What an export of definitions writes, by the extension of the chosen file (any case): a
// definitions database (".sqlite"), an XML document (".xml") or, for any other name, nothing.
enum class TDefinitionExportForm { None, Database, Xml };

TDefinitionExportForm DefinitionExportForm(const QString& path);

// The text with each of the characters " / : < > ? \ | replaced by a blank, so that a record's
// name can be offered as a file name.
QString MakeFileNameSafe(const QString& text);

// The export file chooser of applications and groups: proposes the record's name (made safe),
// starts in the folder of the last chosen export file and remembers the folder of the chosen one.
// `databaseOnly` offers only the database form; `askBeforeReplacing` has the dialog ask before it
// names an existing file. The chosen path, or an empty text when the user cancelled.
QString ChooseDefinitionExportFile(const QString& proposedName, bool databaseOnly = false,
                                   bool askBeforeReplacing = true);

// The folder setting `name` of the editor's form settings; empty when none is stored.
QString ReadEditorFolderSetting(const QString& name);
// Stores the folder of `chosenFile` (no trailing separator but for the root) under `name`.
void StoreEditorFolderSetting(const QString& name, const QString& chosenFile);

// What the user is told when an export did not write its file: the file as it was, and why.
QString ExportFailedText(const QString& path, const QString& reason);
// What the user is told when the chosen name names no form the export writes.
QString NothingExportedText(bool databaseOnly);
// The definitions refused the export date's stamp: nothing was exported.
QString StampRefusedText();
// The save dialog's type of a definitions database, in the station's language.
QString DefinitionsDatabaseFilter();
