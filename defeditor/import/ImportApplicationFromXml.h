#pragma once
#include "defeditor/import/ScratchDatabase.h"

#include <QString>

class TXmlElement;

class IDefinitionsEditor;

// Converts an application's XML export (its root element "SysDB"; null does nothing) into the
// scratch database at `scratchPath`, made when missing, in one transaction on one connection
// named "ImportDB": enumerations, units, then the application with its versions, groups,
// parameters, application groups and alarms, texts and memos under new ids. A document with more
// than one application is refused. On any failure the file is as it was and EImportError names
// the element, the record and the reason. Once converted, the user is asked whether to import the
// file into the definitions now: Yes runs the database import on it (its errors pass on). Says how
// far it went.
enum class TXmlImportOutcome { Nothing, Converted, Imported };
TXmlImportOutcome ImportApplicationFromXml(IDefinitionsEditor* editor, const TXmlElement* root,
                                           const QString& scratchPath = ScratchDatabasePath());
