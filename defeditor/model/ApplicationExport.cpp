#include "defeditor/model/ApplicationExport.h"

#include "app/core/VuskCore.h"
#include "defeditor/model/DefinitionExportFile.h"
#include "defeditor/model/DefinitionExportRun.h"
#include "defeditor/model/DefinitionXmlWriter.h"
#include "defeditor/model/ExportCopier.h"
#include "defeditor/model/ExportDatabaseFile.h"
#include "defeditor/model/ExportedDateStamp.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Beep.h"
#include "platform/sys/ErrorMessage.h"

#include <tinyxml2.h>

#include <algorithm>

using tinyxml2::XMLElement;

namespace {

constexpr std::int32_t StampRefusedText = 98103;

// Adds a non-zero id once.
void Collect(std::vector<std::int32_t>& ids, std::int64_t id)
{
    if (id != 0 && std::find(ids.begin(), ids.end(), static_cast<std::int32_t>(id)) == ids.end())
        ids.push_back(static_cast<std::int32_t>(id));
}

// "EnumID=? OR EnumID=? ..." over the ids in ascending order, with their values.
QString AnyOf(const QString& column, std::vector<std::int32_t> ids, std::vector<db::TDbValue>& params)
{
    std::sort(ids.begin(), ids.end());
    QStringList terms;
    for (const std::int32_t id : ids) {
        terms << column + QStringLiteral("=?");
        params.emplace_back(id);
    }
    return terms.join(QStringLiteral(" OR "));
}

void DeleteFirstChild(XMLElement& row, const char* name)
{
    if (XMLElement* child = row.FirstChildElement(name))
        row.DeleteChild(child);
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
    run = &frame;
    EnumIDs.clear();
    UnitIDs.clear();
    const TDefinitionExportForm form = DefinitionExportForm(path);
    bool written = false;
    try {
        if (form == TDefinitionExportForm::None) {
            sys::ShowErrorMessage(NothingExportedText(false));
        } else {
            TExportedDateStamp stamp(*SysDB->Applications, application, application.ExportedDate);
            if (!stamp.Stamp()) {
                sys::ShowErrorMessage(CoreText(StampRefusedText));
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
        db::TSavepoint whole(file.Database());
        TExportCopier copier(file.Database(), run ? run->SubLine() : TSubProgressLine{});
        for (const char* table : {"Memos", "Texts", "EnumItems", "Quantities", "Units"})
            copier.CreateTableLike(QString::fromLatin1(table));
        StepMain();
        if (run)
            run->SubCaptionText(ExportStartText);
        copier.CopyRows(QStringLiteral("Applications"), QStringLiteral("[AppID] = ?"), {appID});
        for (int i = 0; i < application.Versions.Count(); ++i)
            copier.ExportMemo(application.Versions.Entry(i)->MemoID);
        StepMain();
        copier.CopyRows(QStringLiteral("AppGroups"), QStringLiteral("[FK_AppID] = ?"), {appID});
        StepMain();
        copier.CopyRows(QStringLiteral("Alarms"), QStringLiteral("[FK_AppID] = 0 OR [FK_AppID] = ?"), {appID});
        StepMain();
        copier.CopyRows(QStringLiteral("Groups"), QStringLiteral("[FK_AppID] = ?"), {appID});
        StepMain();
        TTableGroups& groups = *SysDB->Groups;
        for (int i = 0; i < groups.Count(); ++i) {
            const auto* group = static_cast<TDefGroup*>(groups.Get(i));
            if (group->FK_AppID == application.ID)
                copier.CopyRows(QStringLiteral("Pars"), QStringLiteral("[FK] = ?"), {group->ID});
        }
        StepMain();
        for (int i = 0; i < 4; ++i)
            StepMain();
        whole.Commit();
    }
    file.Commit();
}

void TApplicationExport::ExportToXml(const QString& path)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.InsertFirstChild(document.NewDeclaration());
    XMLElement* root = document.NewElement("SysDB");
    document.InsertEndChild(root);
    StepMain();
    if (run)
        run->SubCaptionText(ExportStartText);
    TDefinitionXmlWriter writer(document, run);
    writer.ExportRowsToXml(*root, QStringLiteral("Applications"), QStringLiteral("[AppID] = ? ORDER BY [AppID]"),
                           {application.ID}, [&](XMLElement& row, const TXmlSourceRow& values) {
                               OnApplicationRowToXml(writer, row, values);
                           });
    if (!EnumIDs.empty()) {
        std::vector<db::TDbValue> params;
        const QString clause = AnyOf(QStringLiteral("EnumID"), EnumIDs, params) + QStringLiteral(" ORDER BY EnumID, ItemID");
        writer.ExportRowsToXml(*root, QStringLiteral("EnumItems"), clause, params);
    }
    if (!UnitIDs.empty()) {
        std::vector<db::TDbValue> params;
        const QString clause = AnyOf(QStringLiteral("UnitID"), UnitIDs, params) + QStringLiteral(" ORDER BY [UnitID]");
        writer.ExportRowsToXml(*root, QStringLiteral("Units"), clause, params);
    }
    // The definitions' quantities have no quantity reference of their own: all of them go.
    writer.ExportRowsToXml(*root, QStringLiteral("Quantities"), QStringLiteral("1 ORDER BY [QuantityID]"));
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    QString error;
    if (!sys::WriteFileAtomically(path, QByteArray(printer.CStr(), printer.CStrSize() - 1), 0644, &error))
        throw std::runtime_error(error.toStdString());
}

void TApplicationExport::OnApplicationRowToXml(TDefinitionXmlWriter& writer, XMLElement& row,
                                               const TXmlSourceRow& values)
{
    tinyxml2::XMLDocument& document = *row.GetDocument();
    XMLElement* last = nullptr;
    for (int i = 0; i < application.Versions.Count(); ++i) {
        const TVersionEntry& entry = *application.Versions.Entry(i);
        last = document.NewElement("Versions");
        row.InsertEndChild(last);
        last->InsertNewChildElement("Version")->SetText(std::to_string(entry.Version).c_str());
        last->InsertNewChildElement("Created")->SetText(TDefinitionXmlWriter::ExactNumber(entry.Created).c_str());
        last->InsertNewChildElement("VersionStamp")
            ->SetText(TDefinitionXmlWriter::ExactNumber(entry.VersionStamp).c_str());
        writer.ExportMemosToXml(*last, entry.MemoID);
    }
    // Only the last version carries the node structure; without versions there is none to carry.
    if (last) {
        std::string structure;
        for (const std::int32_t id : application.GroupOrder)
            structure += std::to_string(id) + ',';
        XMLElement* node = last->InsertNewChildElement("NodeStructure");
        if (!structure.empty())
            node->SetText(structure.c_str());
    }
    const db::TDbValue appID(static_cast<std::int32_t>(values.Value(QStringLiteral("AppID")).ToInt64()));
    writer.ExportRowsToXml(row, QStringLiteral("Groups"), QStringLiteral("[FK_AppID] = ? ORDER BY GroupID"), {appID},
                           [&](XMLElement& group, const TXmlSourceRow& groupValues) {
                               OnGroupRowToXml(writer, group, groupValues);
                           });
    StepMain();
    writer.ExportRowsToXml(row, QStringLiteral("AppGroups"),
                           QStringLiteral("[FK_AppID] = ? ORDER BY [Offset], [AppVersionStart], Type, OriginalID"),
                           {appID}, [&](XMLElement&, const TXmlSourceRow& groupValues) {
                               OnAppGroupRowToXml(groupValues);
                           });
    StepMain();
    writer.ExportRowsToXml(row, QStringLiteral("Alarms"),
                           QStringLiteral("[FK_AppID] = ? ORDER BY AlarmCode, AppVersionStart"), {appID});
    StepMain();
}

void TApplicationExport::OnGroupRowToXml(TDefinitionXmlWriter& writer, XMLElement& row, const TXmlSourceRow& values)
{
    DeleteFirstChild(row, "FK_AppID");
    const db::TDbValue groupID(static_cast<std::int32_t>(values.Value(QStringLiteral("GroupID")).ToInt64()));
    writer.ExportRowsToXml(row, QStringLiteral("Pars"), QStringLiteral("[FK] = ? ORDER BY ParID, VersionBegin"),
                           {groupID}, [&](XMLElement& parameter, const TXmlSourceRow& parameterValues) {
                               OnParameterRowToXml(parameter, parameterValues);
                           });
    StepMain();
}

void TApplicationExport::OnParameterRowToXml(XMLElement& row, const TXmlSourceRow& values)
{
    DeleteFirstChild(row, "ID");
    DeleteFirstChild(row, "FK");
    Collect(EnumIDs, values.Value(QStringLiteral("FK_EnumID")).ToInt64());
    Collect(UnitIDs, values.Value(QStringLiteral("FK_UnitID")).ToInt64());
    const QByteArray selection = values.Value(QStringLiteral("EnumSelection")).bytes;
    if (selection.isEmpty())
        return;
    std::string items;
    for (qsizetype i = 0; i + 1 < selection.size(); i += 2)
        items += std::to_string(static_cast<std::uint8_t>(selection[i]) |
                                (static_cast<std::uint8_t>(selection[i + 1]) << 8)) +
                 ',';
    row.InsertNewChildElement("EnumSelection")->SetText(items.c_str());
}

void TApplicationExport::OnAppGroupRowToXml(const TXmlSourceRow& values)
{
    // The XML form does not carry the tree: a group that has one is lost in it, and says so.
    static const int emptyTreeSize = static_cast<int>(TKPTObject().SaveToBytes().size());
    const QByteArray tree = values.Value(QStringLiteral("KPT")).bytes;
    if (tree.size() > emptyTreeSize)
        sys::Beep(500, 500);
}
