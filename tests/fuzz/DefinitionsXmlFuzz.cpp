#include "DefinitionsFuzzSetup.h"

#include "app/core/MessageDialogs.h"
#include "defeditor/import/ImportApplicationFromXml.h"
#include "defeditor/import/ImportError.h"
#include "defeditor/import/XmlDocument.h"

#include <QDialog>
#include <QFile>
#include <QStringList>

#include <cstdlib>

namespace {

using namespace definitionsfuzz;

// The scratch file's tables the conversion writes, row by row.
QStringList ScratchContent(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    db::TDatabase scratch;
    scratch.FileName = path;
    scratch.ReadOnly = true;
    scratch.Open();
    return Content(scratch);
}

} // namespace

// The input is an XML document's bytes, parsed and converted into a fresh scratch database, the
// question to import answered No: nothing crashes, no error escapes but the conversion's own, and
// a failed conversion leaves the scratch file as it was.
int FuzzDefinitionsXml(const std::uint8_t* data, std::size_t size)
{
    TXmlDocument document;
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0; // a broken document: the launchers say so before a conversion is asked
    auto sys = OpenSampleCopy();
    Editor editor(sys->Database.get());
    const TDialogRunner previous = SetDialogRunner([](QDialog&) { return mrNo; });
    const QString scratchPath = FuzzScratchFolder().filePath(QStringLiteral("data/Exporthost.sqlite"));
    QFile::remove(scratchPath); // each input converts into a fresh scratch file
    try {
        // Twice: the second conversion replaces what the first wrote.
        for (int run = 0; run < 2; ++run) {
            const QStringList before = ScratchContent(scratchPath);
            try {
                ImportApplicationFromXml(&editor, document.FirstChildElement("SysDB"), scratchPath);
            } catch (const EImportError&) {
                if (ScratchContent(scratchPath) != before)
                    std::abort();
            }
        }
    } catch (...) {
        std::abort();
    }
    SetDialogRunner(previous);
    return 0;
}
