#include "defeditor/import/ImportApplicationFromXml.h"

#include "app/core/MessageDialogs.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportError.h"
#include "defeditor/import/XmlRecord.h"
#include "defeditor/import/XmlSteps.h"
#include "defeditor/import/XmlTexts.h"
#include "model/KPTObject.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"

#include <QStringList>

#include <tinyxml2.h>

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t XmlImportCaptionText = 2913;
constexpr std::int32_t XmlMoreThanOneApplicationText = 99646;
constexpr std::int32_t XmlApplicationRecordText = 99823;
constexpr std::int32_t VersionRecordText = 99824;
constexpr std::int32_t XmlGroupRecordText = 99825;
constexpr std::int32_t XmlGroupPlaceText = 99833;
constexpr std::int32_t XmlParameterRecordText = 99826;
constexpr std::int32_t AppGroupRecordText = 99827;
constexpr std::int32_t AlarmRecordText = 99828;
constexpr std::int32_t ConversionStoppedText = 99831;
constexpr std::int32_t ImportNowText = 99832;

const QString ScratchName = QStringLiteral("ImportDB");

using tinyxml2::XMLElement;

// Runs `each` on every child of that name, counting them from 1.
template <typename Each>
void ForEachChild(const XMLElement& parent, const char* name, Each each)
{
    int position = 0;
    for (const XMLElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
        each(*child, ++position);
}

QByteArray Int32Bytes(const std::vector<std::int32_t>& items)
{
    QByteArray bytes;
    for (const std::int32_t item : items)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((static_cast<std::uint32_t>(item) >> shift) & 0xFF));
    return bytes;
}

QByteArray EnumSelectionBytes(const std::vector<std::int32_t>& items)
{
    QByteArray bytes;
    for (const std::int32_t item : items) {
        bytes.append(static_cast<char>(item & 0xFF));
        bytes.append(static_cast<char>((item >> 8) & 0xFF));
    }
    return bytes;
}

QString CommaText(const std::vector<std::int32_t>& items)
{
    QStringList parts;
    for (const std::int32_t item : items)
        parts << QString::number(item);
    return parts.join(QLatin1Char(','));
}

// The version list of an application in the form the definitions database keeps it.
QByteArray VersionsTree(const XMLElement& application, std::int32_t appPosition)
{
    TKPTObject tree;
    int count = 0;
    ForEachChild(application, "Versions", [&](const XMLElement& element, int position) {
        const TXmlRecord version(element, VersionRecordText, position, appPosition);
        TKPTNode* node = tree.AddInt32(2, version.Version("Version"));
        node->AddDouble(1, version.Float("Created"));
        node->AddInt32(2, 0);
        node->AddDouble(5, version.Float("VersionStamp"));
        // Only the last version carries the node structure in this program's export.
        bool absent = false;
        const std::vector<std::int32_t> structure = version.IntegerList("NodeStructure", &absent);
        if (!structure.empty()) {
            if (position == 1)
                ShowMessageText(CommaText(structure));
            const QByteArray bytes = Int32Bytes(structure);
            tree.AddData(4, bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
        }
        ++count;
    });
    tree.AddInt32(1, count);
    return tree.SaveToBytes();
}

class TApplicationConversion {
public:
    explicit TApplicationConversion(db::TDatabase& scratch)
        : scratch(scratch), applications(&scratch), groups(&scratch), pars(&scratch), spare(&scratch)
    {
        for (const char* table : {"Applications", "Groups", "Pars"})
            scratch.ExecuteKept(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Open(applications, QStringLiteral("Applications"));
        Open(groups, QStringLiteral("Groups"));
        Open(pars, QStringLiteral("Pars"));
    }

    void Convert(const XMLElement& element, int position)
    {
        const std::int32_t appID = WriteApplication(element, position);
        ForEachChild(element, "Groups",
                     [&](const XMLElement& group, int groupPosition) { WriteGroup(group, groupPosition, appID); });
        Refill(QStringLiteral("AppGroups"));
        ForEachChild(element, "AppGroups", [&](const XMLElement& row, int rowPosition) {
            WriteAppGroup(TXmlRecord(row, AppGroupRecordText, rowPosition, appID));
        });
        Refill(QStringLiteral("Alarms"));
        ForEachChild(element, "Alarms", [&](const XMLElement& row, int rowPosition) {
            WriteAlarm(TXmlRecord(row, AlarmRecordText, rowPosition, appID));
        });
    }

private:
    static void Open(db::TTable& table, const QString& name)
    {
        table.TableName = name;
        table.Open();
    }

    void Refill(const QString& name)
    {
        spare.Close();
        scratch.ExecuteKept(QStringLiteral("DELETE FROM ") + name);
        Open(spare, name);
    }

    std::int32_t Text(const TXmlRecord& record, const char* name)
    {
        return ImportTextsFromXml(scratch, record.Child(name));
    }

    std::int32_t Memo(const TXmlRecord& record, const char* name)
    {
        return ImportMemosFromXml(scratch, record.Child(name));
    }

    std::int32_t WriteApplication(const XMLElement& element, int position)
    {
        const TXmlRecord record(element, XmlApplicationRecordText, position);
        const std::int32_t appID = record.Integer("AppID");
        applications.Append();
        SetColumn(applications, "AppID", appID);
        SetColumn(applications, "Created", record.DateTime("Created"));
        SetColumn(applications, "Modified", record.DateTime("Modified"));
        SetColumn(applications, "Class", record.Integer("Class"));
        SetColumn(applications, "AT", record.Integer("AT"));
        SetColumn(applications, "FK_TextID", Text(record, "FK_TextID"));
        SetColumn(applications, "FK_MemoID", Memo(record, "FK_MemoID"));
        SetColumn(applications, "InternalName", record.Text("InternalName"));
        SetColumn(applications, "Manager", record.Text("Manager"));
        SetColumn(applications, "AlarmIdent", record.Text("AlarmIdent"));
        SetColumn(applications, "ExportedDate", record.DateTime("ExportedDate"));
        SetColumn(applications, "Versions", db::TDbValue::Blob(VersionsTree(element, position)));
        applications.Post();
        return appID;
    }

    void WriteGroup(const XMLElement& element, int position, std::int32_t appID)
    {
        // Named by its place until its id is read.
        const std::int32_t groupID = TXmlRecord(element, XmlGroupPlaceText, position).Integer("GroupID");
        const TXmlRecord record(element, XmlGroupRecordText, groupID);
        groups.Append();
        SetColumn(groups, "GroupID", groupID);
        SetColumn(groups, "Created", record.DateTime("Created"));
        SetColumn(groups, "Modified", record.DateTime("Modified"));
        SetColumn(groups, "FK_AppID", appID);
        SetColumn(groups, "InternalName", record.Text("InternalName"));
        SetColumn(groups, "FK_TextID", Text(record, "FK_TextID"));
        SetColumn(groups, "FK_MemoID", Memo(record, "FK_MemoID"));
        SetColumn(groups, "LastParID", record.Integer("LastParID"));
        // The definitions of this program keep no stamp of their own on a group.
        if (record.Child("DefStamp"))
            SetColumn(groups, "DefStamp", record.DateTime("DefStamp"));
        groups.Post();
        const std::int32_t postedID = groups.FieldByName(QStringLiteral("GroupID")).AsInteger();
        ForEachChild(element, "Pars", [&](const XMLElement& parameter, int parameterPosition) {
            WriteParameter(TXmlRecord(parameter, XmlParameterRecordText, parameterPosition, postedID), postedID);
        });
    }

    void WriteParameter(const TXmlRecord& record, std::int32_t groupID)
    {
        pars.Append();
        // The file's parameter key is unique: the ids count on over the conversion.
        SetColumn(pars, "ID", ++lastParameterID);
        SetColumn(pars, "FK", groupID);
        SetColumn(pars, "Created", record.DateTime("Created"));
        SetColumn(pars, "Modified", record.DateTime("Modified"));
        SetColumn(pars, "DefStamp", record.DateTime("DefStamp"));
        for (const char* column : {"PN", "ParID", "SortOrder", "Mask", "Typedef", "Options", "FK_UnitID",
                                   "VersionBegin", "VersionEnd"})
            SetColumn(pars, column, record.Integer(column));
        SetColumn(pars, "FK_TextID", Text(record, "FK_TextID"));
        SetColumn(pars, "InternalName", record.Text("InternalName"));
        SetColumn(pars, "UserPrivilege", record.Integer("UserPrivilege"));
        for (const char* column : {"Factor", "Min", "Max", "Increment"})
            SetColumn(pars, column, record.Float(column));
        SetColumn(pars, "FK_MemoID", Memo(record, "FK_MemoID"));
        SetColumn(pars, "FK_EnumID", record.Integer("FK_EnumID"));
        SetColumn(pars, "Class", record.Integer("Class"));
        SetColumn(pars, "Format", record.Text("Format"));
        SetColumn(pars, "DefUserMin", record.Float("DefUserMin"));
        SetColumn(pars, "DefUserMax", record.Float("DefUserMax"));
        bool absent = false;
        const std::vector<std::int32_t> selection = record.IntegerList("EnumSelection", &absent);
        if (!absent)
            SetColumn(pars, "EnumSelection", db::TDbValue::Blob(EnumSelectionBytes(selection)));
        pars.Post();
    }

    void WriteAppGroup(const TXmlRecord& record)
    {
        spare.Append();
        for (const char* column : {"ID", "OriginalID", "ParentID"})
            SetColumn(spare, column, record.Integer(column));
        SetColumn(spare, "Created", record.DateTime("Created"));
        SetColumn(spare, "Modified", record.DateTime("Modified"));
        for (const char* column : {"Type", "FK_AppID", "Offset", "ParCount", "MaxCount", "AppVersionStart",
                                   "AppVersionEnd"})
            SetColumn(spare, column, record.Integer(column));
        SetColumn(spare, "Selected", record.Boolean("Selected"));
        SetColumn(spare, "FK_GroupID", record.Integer("FK_GroupID"));
        SetColumn(spare, "GroupVersion", record.Integer("GroupVersion"));
        SetColumn(spare, "FK_TextID", Text(record, "FK_TextID"));
        SetColumn(spare, "DefaultLabelTextID", Text(record, "DefaultLabelTextID"));
        spare.Post();
    }

    void WriteAlarm(const TXmlRecord& record)
    {
        spare.Append();
        SetColumn(spare, "ID", record.Integer("ID"));
        SetColumn(spare, "Created", record.DateTime("Created"));
        SetColumn(spare, "Modified", record.DateTime("Modified"));
        SetColumn(spare, "FK_AppID", record.Integer("FK_AppID"));
        // An alarm carries its class (older exports) or its level (this program's), or both.
        for (const char* column : {"Class", "Level"})
            if (record.Child(column))
                SetColumn(spare, column, record.Integer(column));
        SetColumn(spare, "AlarmCode", record.Integer("AlarmCode"));
        SetColumn(spare, "FK_TextID", Text(record, "FK_TextID"));
        SetColumn(spare, "FK_MemoID", Memo(record, "FK_MemoID"));
        SetColumn(spare, "AppVersionStart", record.Integer("AppVersionStart"));
        SetColumn(spare, "AppVersionEnd", record.Integer("AppVersionEnd"));
        spare.Post();
    }

    db::TDatabase& scratch;
    db::TTable applications;
    db::TTable groups;
    db::TTable pars;
    db::TTable spare;
    std::int32_t lastParameterID = 0;
};

void Convert(db::TDatabase& scratch, IDefinitionsEditor* editor, const XMLElement& root)
{
    const XMLElement* first = root.FirstChildElement("Applications");
    if (first && first->NextSiblingElement("Applications"))
        throw std::runtime_error(XmlImportText(XmlMoreThanOneApplicationText).toStdString());
    const TXmlTextTables texts(scratch);
    ImportEnumsFromXml(scratch, editor, &root);
    ImportUnitsFromXml(scratch, &root);
    TApplicationConversion conversion(scratch);
    ForEachChild(root, "Applications",
                 [&](const XMLElement& application, int position) { conversion.Convert(application, position); });
}

// Converts in one transaction; the counters go back with the rows when it is undone.
void ConvertWhole(IDefinitionsEditor* editor, const XMLElement& root, const QString& scratchPath)
{
    TXmlIdCounters counters;
    try {
        db::TDatabase scratch(ScratchName);
        OpenScratchDatabase(scratch, scratchPath);
        db::TSavepoint savepoint(scratch);
        Convert(scratch, editor, root);
        savepoint.Commit();
    } catch (const std::exception& error) {
        throw EImportError(XmlImportText(ConversionStoppedText).arg(QString::fromStdString(error.what())), false);
    }
    counters.Keep();
}

} // namespace

void ImportApplicationFromXml(IDefinitionsEditor* editor, const XMLElement* root, const QString& scratchPath)
{
    if (!root)
        return;
    ConvertWhole(editor, *root, scratchPath);
    if (!editor || AskYesNo(XmlImportCaptionText, XmlImportText(ImportNowText)) != mrYes)
        return;
    db::TDatabase file(ScratchName);
    file.FileName = scratchPath;
    file.ReadOnly = true;
    file.Open();
    ImportApplicationFromAbs(editor, file);
}
