/*
 * Writes one application, with its groups, parameters and alarms, to a definitions database or an
 * XML document. ExportToFile picks the form from the path, stamps the export date, runs the
 * matching writer and turns a failure into a message. The database writer copies rows table by
 * table inside one savepoint. The XML writer nests everything under the application row through
 * callbacks, and the parameter callback gathers the enumeration and unit ids that are written
 * after it, so the application has to come first.
 */
#include "defeditor/model/ApplicationExport.h"

#include "app/core/VuskCore.h"
#include "defeditor/model/DefinitionExportFile.h"
#include "defeditor/model/DefinitionExportRun.h"
#include "defeditor/model/DefinitionXmlWriter.h"
#include "defeditor/model/ExportCopier.h"
#include "defeditor/model/ExportDatabaseFile.h"
#include "defeditor/model/ExportedDateStamp.h"
#include "defeditor/model/XmlBytesPrinter.h"
#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Statement.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Beep.h"
#include "platform/sys/ErrorMessage.h"

#include <tinyxml2.h>

#include <algorithm>

namespace {

// Adds a non-zero id once.
void Collect(std::vector<std::int32_t>& ids, std::int64_t id)
{
    // Zero means that no enumeration or unit is named.
    if (id != 0 && std::find(ids.begin(), ids.end(), static_cast<std::int32_t>(id)) == ids.end())
        ids.push_back(static_cast<std::int32_t>(id));
}

// "EnumID=? OR EnumID=? ..." over the ids in ascending order, with their values.
QString AnyOf(const QString& column, std::vector<std::int32_t> ids, std::vector<db::TDbValue>& params)
{
    // The ids are a copy, so sorting leaves the caller's list in the order met. Terms and values
    // grow together: ids 7 and 3 give "EnumID=? OR EnumID=?" with the values 3, 7. No ids give an
    // empty string, which is no condition at all, so callers test for that first.
    std::sort(ids.begin(), ids.end());
    QStringList terms;
    for (const std::int32_t id : ids) {
        terms << column + QStringLiteral("=?");
        params.emplace_back(id);
    }
    return terms.join(QStringLiteral(" OR "));
}

// The parameters of the application's groups, selected in one pass over the table.
QString ParametersOf()
{
    // Parameters point to their group, not to the application, hence the subselect. Its one
    // placeholder takes the application's id, and callers append their own ORDER BY.
    return QStringLiteral("[FK] IN (SELECT GroupID FROM Groups WHERE FK_AppID = ?)");
}

} // namespace

TApplicationExport::TApplicationExport(TDefApplication& application) : application(application) {}

void TApplicationExport::ExportApplication()
{
    const QString path = ChooseDefinitionExportFile(application.Caption);
    if (!path.isEmpty())
        ExportToFile(path);
}

bool TApplicationExport::ExportToFile(const QString& path)
{
    TDefinitionExportRun frame;
    // Points at a local object, so it must be reset before this method returns; the writers and
    // callbacks report their progress through it.
    run = &frame;
    // A second export with the same object must not carry over ids from the first.
    EnumIDs.clear();
    UnitIDs.clear();
    const TDefinitionExportForm form = DefinitionExportForm(path);
    bool written = false;
    try {
        if (form == TDefinitionExportForm::None) {
            sys::ShowErrorMessage(NothingExportedText(false));
        } else {
            // Stamped before the writers read the application's row, and only for a path whose
            // form is known. If a writer throws, Keep is skipped and the stamp goes out of scope
            // before the handler below shows its message.
            TExportedDateStamp stamp(*SysDB->Applications, application, application.ExportedDate);
            if (!stamp.Stamp()) {
                sys::ShowErrorMessage(StampRefusedText());
            } else {
                frame.MainProgress(0, 30);
                frame.StepMain();
                if (form == TDefinitionExportForm::Database)
                    ExportToAbs(path);
                else
                    ExportToXml(path);
                stamp.Keep();
                written = true;
            }
        }
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(ExportFailedText(path, QString::fromUtf8(error.what())));
    }
    run = nullptr;
    return written;
}

void TApplicationExport::StepMain() const
{
    // There is no run when a writer is called directly instead of through ExportToFile; the export
    // then works without progress.
    if (run)
        run->StepMain();
}

void TApplicationExport::ExportToAbs(const QString& path)
{
    if (run)
        run->MainProgress(0, 9);
    const db::TDbValue appID(application.ID);
    TExportDatabaseFile file(path);
    {
        // One savepoint spans all the copying. An exception leaves it uncommitted and also skips
        // the file's own Commit at the end.
        db::TSavepoint whole(file.Database());
        TExportCopier copier(file.Database(), run ? run->SubLine() : TSubProgressLine{});
        // Created up front, so that the export has these tables even if no copied row needs an
        // entry in them.
        for (const char* table : {"Memos", "Texts", "EnumItems", "Quantities", "Units"})
            copier.CreateTableLike(QString::fromLatin1(table));
        StepMain();
        if (run)
            run->SubCaptionText(ExportStartText);
        copier.CopyRows(QStringLiteral("Applications"), QStringLiteral("[AppID] = ?"), {appID});
        // Each version entry has a memo of its own, which is exported here by its id.
        for (int i = 0; i < application.Versions.Count(); ++i)
            copier.ExportMemo(application.Versions.Entry(i)->MemoID);
        StepMain();
        copier.CopyRows(QStringLiteral("AppGroups"), QStringLiteral("[FK_AppID] = ?"), {appID});
        StepMain();
        // FK_AppID 0 marks the common alarms, which go along with the application's own.
        copier.CopyRows(QStringLiteral("Alarms"), QStringLiteral("[FK_AppID] = 0 OR [FK_AppID] = ?"), {appID});
        StepMain();
        copier.CopyRows(QStringLiteral("Groups"), QStringLiteral("[FK_AppID] = ?"), {appID});
        StepMain();
        // Group after group in id order, each group's rows as the table holds them.
        copier.CopyRows(QStringLiteral("Pars"), ParametersOf() + QStringLiteral(" ORDER BY FK, ID"), {appID});
        StepMain();
        for (int i = 0; i < 4; ++i)
            StepMain();
        whole.Commit();
    }
    // Comes after the inner block, so the copier and the savepoint are gone before the file is put
    // in place.
    file.Commit();
}

void TApplicationExport::ExportToXml(const QString& path)
{
    // Written to the file as it is printed: a document of 50,000 parameters is some 80 MB.
    sys::TAtomicFileWriter file;
    // Shared by opening, writing and committing: a write that fails inside the printer's callback
    // leaves its reason here for the throw at the end.
    QString error;
    if (!file.Open(path, 0644, &error))
        throw std::runtime_error(error.toStdString());
    TXmlBytesPrinter printer(
        [&](const char* data, std::size_t size) { return file.Write(data, size, &error); });
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.OpenElement("SysDB");
    StepMain();
    if (run)
        run->SubCaptionText(ExportStartText);
    TDefinitionXmlWriter writer(printer, run);
    // Writing this row also writes the nested groups and parameters, which fills EnumIDs and
    // UnitIDs. The sections below depend on that and cannot move ahead of it.
    writer.ExportRowsToXml(QStringLiteral("Applications"), QStringLiteral("[AppID] = ? ORDER BY [AppID]"),
                           {application.ID},
                           [&](const TXmlSourceRow& values) { OnApplicationRowToXml(writer, values); });
    // With no ids the clause would start at ORDER BY, with no condition before it, so the section
    // is left out.
    if (!EnumIDs.empty()) {
        std::vector<db::TDbValue> params;
        const QString clause = AnyOf(QStringLiteral("EnumID"), EnumIDs, params) + QStringLiteral(" ORDER BY EnumID, ItemID");
        writer.ExportRowsToXml(QStringLiteral("EnumItems"), clause, params);
    }
    if (!UnitIDs.empty()) {
        std::vector<db::TDbValue> params;
        const QString clause = AnyOf(QStringLiteral("UnitID"), UnitIDs, params) + QStringLiteral(" ORDER BY [UnitID]");
        writer.ExportRowsToXml(QStringLiteral("Units"), clause, params);
    }
    // The definitions' quantities have no quantity reference of their own: all of them go.
    writer.ExportRowsToXml(QStringLiteral("Quantities"), QStringLiteral("1 ORDER BY [QuantityID]"));
    printer.CloseElement();
    // Flush is tested first: if the printed bytes did not all get out, Commit is not reached and
    // the chosen file stays as it was.
    if (!printer.Flush() || !file.Commit(&error))
        throw std::runtime_error(error.toStdString());
}

void TApplicationExport::OnApplicationRowToXml(TDefinitionXmlWriter& writer, const TXmlSourceRow& values)
{
    tinyxml2::XMLPrinter& printer = writer.Printer();
    // The versions and the group order come from the loaded application object; only the AppID
    // further down is taken from the row being written.
    const int versions = application.Versions.Count();
    for (int i = 0; i < versions; ++i) {
        const TVersionEntry& entry = *application.Versions.Entry(i);
        printer.OpenElement("Versions");
        writer.TextElement("Version", std::to_string(entry.Version));
        writer.TextElement("Created", TDefinitionXmlWriter::ExactNumber(entry.Created));
        writer.TextElement("VersionStamp", TDefinitionXmlWriter::ExactNumber(entry.VersionStamp));
        writer.ExportMemosToXml(entry.MemoID);
        // Only the last version carries the node structure; without versions there is none.
        if (i == versions - 1) {
            std::string structure;
            // Every id is followed by a comma, the last one too: groups 12 and 5 give "12,5,".
            for (const std::int32_t id : application.GroupOrder)
                structure += std::to_string(id) + ',';
            writer.TextElement("NodeStructure", structure);
        }
        printer.CloseElement();
    }
    const db::TDbValue appID(static_cast<std::int32_t>(values.Value(QStringLiteral("AppID")).ToInt64()));
    // The parameters are opened once for the whole application, sorted by FK, and each group then
    // takes its own run from them. The groups below are therefore read in GroupID order; the two
    // orders have to stay the same.
    writer.OpenRuns(QStringLiteral("Pars"), ParametersOf() + QStringLiteral(" ORDER BY FK, ParID, VersionBegin"),
                    {appID}, QStringLiteral("FK"), {QStringLiteral("ID"), QStringLiteral("FK")});
    writer.ExportRowsToXml(
        QStringLiteral("Groups"), QStringLiteral("[FK_AppID] = ? ORDER BY GroupID"), {appID},
        [&](const TXmlSourceRow& group) { OnGroupRowToXml(writer, group); }, {QStringLiteral("FK_AppID")});
    StepMain();
    writer.ExportRowsToXml(QStringLiteral("AppGroups"),
                           QStringLiteral("[FK_AppID] = ? ORDER BY [Offset], [AppVersionStart], Type, OriginalID"),
                           {appID}, [&](const TXmlSourceRow& group) { OnAppGroupRowToXml(group); });
    StepMain();
    writer.ExportRowsToXml(QStringLiteral("Alarms"), QStringLiteral("[FK_AppID] = ? ORDER BY AlarmCode, AppVersionStart"),
                           {appID});
    StepMain();
}

void TApplicationExport::OnGroupRowToXml(TDefinitionXmlWriter& writer, const TXmlSourceRow& values)
{
    // The GroupID is the key of the run opened in OnApplicationRowToXml, so this may only be
    // called while that run is open.
    writer.ExportRunToXml(values.Value(QStringLiteral("GroupID")).ToInt64(),
                          [&](const TXmlSourceRow& parameter) { OnParameterRowToXml(writer, parameter); });
    StepMain();
}

void TApplicationExport::OnParameterRowToXml(TDefinitionXmlWriter& writer, const TXmlSourceRow& values)
{
    // Gathered while the parameters are being printed, for the EnumItems and Units sections that
    // ExportToXml writes afterwards.
    Collect(EnumIDs, values.Value(QStringLiteral("FK_EnumID")).ToInt64());
    Collect(UnitIDs, values.Value(QStringLiteral("FK_UnitID")).ToInt64());
    const QByteArray selection = values.Value(QStringLiteral("EnumSelection")).bytes;
    if (selection.isEmpty())
        return;
    std::string items;
    // The selection is a row of 16-bit numbers, low byte first: the bytes 5 and 1 make 5 + 256 =
    // 261, written as "261,". The casts to unsigned keep bytes from 128 up from turning negative,
    // and a single byte left over at the end is ignored.
    for (qsizetype i = 0; i + 1 < selection.size(); i += 2)
        items += std::to_string(static_cast<std::uint8_t>(selection[i]) |
                                (static_cast<std::uint8_t>(selection[i + 1]) << 8)) +
                 ',';
    writer.TextElement("EnumSelection", items);
}

void TApplicationExport::OnAppGroupRowToXml(const TXmlSourceRow& values)
{
    // The XML form does not carry the tree: a group that has one is lost in it, and says so.
    static const int emptyTreeSize = static_cast<int>(TKPTObject().SaveToBytes().size());
    const QByteArray tree = values.Value(QStringLiteral("KPT")).bytes;
    // Even an empty tree has some bytes when saved, so only a longer one counts as a tree that
    // gets lost. The export itself goes on.
    if (tree.size() > emptyTreeSize)
        sys::Beep(500, 500);
}
