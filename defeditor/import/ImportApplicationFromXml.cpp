/*
 * Turns the XML tree of an exported definition into rows of a scratch database and, if the user
 * agrees, merges that database through ImportApplicationFromAbs. ConvertWhole opens the scratch
 * file, runs Convert inside a savepoint and turns failures into EImportError. Convert writes
 * enumerations and units, then has TApplicationConversion write the application, its groups with
 * their parameters, the application groups and last the alarms. Texts and memos nested in a record
 * are stored by calls of their own, and the row keeps the ids these return. The scratch connection
 * is closed before the merge opens the file again.
 */
#include "defeditor/import/ImportApplicationFromXml.h"

#include "app/core/MessageDialogs.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportError.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/import/XmlRecord.h"
#include "defeditor/import/XmlRowWriter.h"
#include "defeditor/import/XmlSteps.h"
#include "defeditor/import/XmlTexts.h"
#include "model/KPTObject.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"

#include <QStringList>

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
constexpr std::int32_t ScratchFileErrorText = 131021;

const QString ScratchName = QStringLiteral("ImportDB");

// Runs `each` on every child of that name, counting them from 1.
template <typename Each>
void ForEachChild(const TXmlElement& parent, const char* name, Each each)
{
    int position = 0;
    for (const TXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
        each(*child, ++position);
}

// Four bytes for each number, lowest first: 258 becomes 02 01 00 00. The cast to unsigned keeps
// the shifts well defined for negative numbers, so -1 gives four bytes of FF.
QByteArray Int32Bytes(const std::vector<std::int32_t>& items)
{
    QByteArray bytes;
    for (const std::int32_t item : items)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((static_cast<std::uint32_t>(item) >> shift) & 0xFF));
    return bytes;
}

// Two bytes for each number, lowest first: 300 becomes 2C 01. Higher bits are dropped, so the
// values have to fit in 16 bits.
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
QByteArray VersionsTree(const TXmlElement& application, std::int32_t appPosition)
{
    // The tree holds one node for each version under key 2, the number of versions under key 1
    // and, where a version has one, the node structure under key 4.
    TKPTObject tree;
    int count = 0;
    ForEachChild(application, "Versions", [&](const TXmlElement& element, int position) {
        const TXmlRecord version(element, VersionRecordText, position, appPosition);
        TKPTNode* node = tree.AddInt32(2, version.Version("Version"));
        node->AddDouble(1, version.Float("Created"));
        node->AddInt32(2, 0);
        node->AddDouble(5, version.Float("VersionStamp"));
        // Only the last version carries the node structure in this program's export.
        bool absent = false;
        const std::vector<std::int32_t> structure = version.IntegerList("NodeStructure", &absent);
        // A missing list and an empty one are treated alike: no structure is written.
        if (!structure.empty()) {
            if (position == 1)
                ShowMessageText(CommaText(structure));
            const QByteArray bytes = Int32Bytes(structure);
            tree.AddData(4, bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
        }
        ++count;
    });
    // The count is known only after the loop, so it follows the version nodes. An application
    // without versions still gets a tree, with a count of 0.
    tree.AddInt32(1, count);
    return tree.SaveToBytes();
}

// Writes one application element into the scratch tables. Three writers stay open throughout,
// because the rows of groups and parameters alternate; application groups and alarms come one
// table after the other and take turns with the spare writer. The scratch database must outlive
// the object, which keeps only a reference to it.
class TApplicationConversion {
public:
    explicit TApplicationConversion(db::TDatabase& scratch) : scratch(scratch)
    {
        // Rows of an earlier conversion in the same scratch file would otherwise mix with the new
        // ones.
        for (const char* table : {"Applications", "Groups", "Pars"})
            scratch.ExecuteKept(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        applications = std::make_unique<TXmlRowWriter>(scratch, QStringLiteral("Applications"));
        groups = std::make_unique<TXmlRowWriter>(scratch, QStringLiteral("Groups"));
        pars = std::make_unique<TXmlRowWriter>(scratch, QStringLiteral("Pars"));
    }

    void Convert(const TXmlElement& element, int position)
    {
        // The application comes first because its id is needed for the group rows and for naming
        // the records below it.
        const std::int32_t appID = WriteApplication(element, position);
        ForEachChild(element, "Groups",
                     [&](const TXmlElement& group, int groupPosition) { WriteGroup(group, groupPosition, appID); });
        Refill(QStringLiteral("AppGroups"));
        ForEachChild(element, "AppGroups", [&](const TXmlElement& row, int rowPosition) {
            WriteAppGroup(TXmlRecord(row, AppGroupRecordText, rowPosition, appID));
        });
        Refill(QStringLiteral("Alarms"));
        ForEachChild(element, "Alarms", [&](const TXmlElement& row, int rowPosition) {
            WriteAlarm(TXmlRecord(row, AlarmRecordText, rowPosition, appID));
        });
    }

private:
    // Points the spare writer at another table after emptying it. The old writer is dropped before
    // the delete and the new one is made after it. The whole table is emptied, not only one
    // application's rows, which fits because Convert lets a single application through.
    void Refill(const QString& name)
    {
        spare.reset();
        scratch.ExecuteKept(QStringLiteral("DELETE FROM ") + name);
        spare = std::make_unique<TXmlRowWriter>(scratch, name);
    }

    // Stores the texts nested under the named child and returns the id for the row's reference
    // column. It is called while the row is being filled, before its Post.
    std::int32_t Text(const TXmlRecord& record, const char* name)
    {
        return ImportTextsFromXml(scratch, record.Child(name));
    }

    std::int32_t Memo(const TXmlRecord& record, const char* name)
    {
        return ImportMemosFromXml(scratch, record.Child(name));
    }

    // Returns the id read from the element, which the group rows take as FK_AppID.
    std::int32_t WriteApplication(const TXmlElement& element, int position)
    {
        const TXmlRecord record(element, XmlApplicationRecordText, position);
        const std::int32_t appID = record.Integer("AppID");
        applications->Set("AppID", appID);
        applications->Set("Created", record.DateTime("Created"));
        applications->Set("Modified", record.DateTime("Modified"));
        applications->Set("Class", record.Integer("Class"));
        applications->Set("AT", record.Integer("AT"));
        applications->Set("FK_TextID", Text(record, "FK_TextID"));
        applications->Set("FK_MemoID", Memo(record, "FK_MemoID"));
        applications->Set("InternalName", record.Text("InternalName"));
        applications->Set("Manager", record.Text("Manager"));
        applications->Set("AlarmIdent", record.Text("AlarmIdent"));
        applications->Set("ExportedDate", record.DateTime("ExportedDate"));
        // The nested version elements become a single binary value in the application's row, so
        // they need no table of their own.
        applications->Set("Versions", db::TDbValue::Blob(VersionsTree(element, position)));
        applications->Post(record.Name());
        return appID;
    }

    void WriteGroup(const TXmlElement& element, int position, std::int32_t appID)
    {
        // Named by its place until its id is read.
        const std::int32_t groupID = TXmlRecord(element, XmlGroupPlaceText, position).Integer("GroupID");
        // From here on the record is named by its id instead of its place.
        const TXmlRecord record(element, XmlGroupRecordText, groupID);
        groups->Set("GroupID", groupID);
        groups->Set("Created", record.DateTime("Created"));
        groups->Set("Modified", record.DateTime("Modified"));
        // Taken from the enclosing application; application groups and alarms read this id from
        // their own elements instead.
        groups->Set("FK_AppID", appID);
        groups->Set("InternalName", record.Text("InternalName"));
        groups->Set("FK_TextID", Text(record, "FK_TextID"));
        groups->Set("FK_MemoID", Memo(record, "FK_MemoID"));
        groups->Set("LastParID", record.Integer("LastParID"));
        // The definitions of this program keep no stamp of their own on a group.
        if (record.Child("DefStamp"))
            groups->Set("DefStamp", record.DateTime("DefStamp"));
        const std::int64_t rowid = groups->Post(record.Name());
        // A group without an id of its own is known by the row id it was given: with GroupID 0 and
        // row id 7, its parameters refer to group 7.
        const std::int32_t postedID = groupID != 0 ? groupID : static_cast<std::int32_t>(rowid);
        ForEachChild(element, "Pars", [&](const TXmlElement& parameter, int parameterPosition) {
            WriteParameter(TXmlRecord(parameter, XmlParameterRecordText, parameterPosition, postedID), postedID);
        });
    }

    // The group id comes from the caller, as it may be known only since the group was posted.
    // ParID is the parameter's number from the XML, while ID is just the running key of the
    // scratch table.
    void WriteParameter(const TXmlRecord& record, std::int32_t groupID)
    {
        // The file's parameter key is unique: the ids count on over the conversion.
        pars->Set("ID", ++lastParameterID);
        pars->Set("FK", groupID);
        pars->Set("Created", record.DateTime("Created"));
        pars->Set("Modified", record.DateTime("Modified"));
        pars->Set("DefStamp", record.DateTime("DefStamp"));
        for (const char* column : {"PN", "ParID", "SortOrder", "Mask", "Typedef", "Options", "FK_UnitID",
                                   "VersionBegin", "VersionEnd"})
            pars->Set(column, record.Integer(column));
        pars->Set("FK_TextID", Text(record, "FK_TextID"));
        pars->Set("InternalName", record.Text("InternalName"));
        pars->Set("UserPrivilege", record.Integer("UserPrivilege"));
        for (const char* column : {"Factor", "Min", "Max", "Increment"})
            pars->Set(column, record.Float(column));
        pars->Set("FK_MemoID", Memo(record, "FK_MemoID"));
        pars->Set("FK_EnumID", record.Integer("FK_EnumID"));
        pars->Set("Class", record.Integer("Class"));
        pars->Set("Format", record.Text("Format"));
        pars->Set("DefUserMin", record.Float("DefUserMin"));
        pars->Set("DefUserMax", record.Float("DefUserMax"));
        bool absent = false;
        const std::vector<std::int32_t> selection = record.IntegerList("EnumSelection", &absent);
        // A missing list leaves the column unset, while a list that is present but empty is stored
        // as an empty value.
        if (!absent)
            pars->Set("EnumSelection", db::TDbValue::Blob(EnumSelectionBytes(selection)));
        pars->Post(record.Name());
    }

    // The ids go over unchanged, so OriginalID and ParentID still match the ID column of the other
    // rows; the merge translates all three to local ids later.
    void WriteAppGroup(const TXmlRecord& record)
    {
        for (const char* column : {"ID", "OriginalID", "ParentID"})
            spare->Set(column, record.Integer(column));
        spare->Set("Created", record.DateTime("Created"));
        spare->Set("Modified", record.DateTime("Modified"));
        for (const char* column : {"Type", "FK_AppID", "Offset", "ParCount", "MaxCount", "AppVersionStart",
                                   "AppVersionEnd"})
            spare->Set(column, record.Integer(column));
        spare->Set("Selected", record.Boolean("Selected"));
        spare->Set("FK_GroupID", record.Integer("FK_GroupID"));
        spare->Set("GroupVersion", record.Integer("GroupVersion"));
        spare->Set("FK_TextID", Text(record, "FK_TextID"));
        spare->Set("DefaultLabelTextID", Text(record, "DefaultLabelTextID"));
        spare->Post(record.Name());
    }

    // Needs the spare writer to stand on the Alarms table, which Convert sees to before the first
    // row.
    void WriteAlarm(const TXmlRecord& record)
    {
        spare->Set("ID", record.Integer("ID"));
        spare->Set("Created", record.DateTime("Created"));
        spare->Set("Modified", record.DateTime("Modified"));
        spare->Set("FK_AppID", record.Integer("FK_AppID"));
        // An alarm carries its class (older exports) or its level (this program's), or both.
        for (const char* column : {"Class", "Level"})
            if (record.Child(column))
                spare->Set(column, record.Integer(column));
        spare->Set("AlarmCode", record.Integer("AlarmCode"));
        spare->Set("FK_TextID", Text(record, "FK_TextID"));
        spare->Set("FK_MemoID", Memo(record, "FK_MemoID"));
        spare->Set("AppVersionStart", record.Integer("AppVersionStart"));
        spare->Set("AppVersionEnd", record.Integer("AppVersionEnd"));
        spare->Post(record.Name());
    }

    db::TDatabase& scratch;
    std::unique_ptr<TXmlRowWriter> applications;
    std::unique_ptr<TXmlRowWriter> groups;
    std::unique_ptr<TXmlRowWriter> pars;
    // The writer for the table named in the last Refill; null until the first one.
    std::unique_ptr<TXmlRowWriter> spare;
    // Runs on across groups and is raised before use: if the first group has three parameters,
    // they get 1 to 3 and the next group starts at 4.
    std::int32_t lastParameterID = 0;
};

void Convert(db::TDatabase& scratch, IDefinitionsEditor* editor, const TXmlElement& root)
{
    const TXmlElement* first = root.FirstChildElement("Applications");
    // Finding a second element is enough to refuse, before any row is written. The exception goes
    // to ConvertWhole, which puts its text into the message for the user.
    if (first && first->NextSiblingElement("Applications"))
        throw std::runtime_error(XmlImportText(XmlMoreThanOneApplicationText).toStdString());
    // Held in a named variable so that it lives through the whole conversion; it is destroyed
    // after the row writers, which are created later.
    const TXmlTextTables texts(scratch);
    // Enumerations and units come ahead of the parameters that refer to them by FK_EnumID and
    // FK_UnitID.
    ImportEnumsFromXml(scratch, editor, &root);
    ImportUnitsFromXml(scratch, &root);
    TApplicationConversion conversion(scratch);
    ForEachChild(root, "Applications",
                 [&](const TXmlElement& application, int position) { conversion.Convert(application, position); });
}

// Converts in one transaction; the counters go back with the rows when it is undone.
void ConvertWhole(IDefinitionsEditor* editor, const TXmlElement& root, const QString& scratchPath)
{
    TXmlIdCounters counters;
    try {
        // The connection lives only inside this block, so it is gone when the caller opens the
        // same file under the same name.
        db::TDatabase scratch(ScratchName);
        OpenScratchDatabase(scratch, scratchPath);
        // Declared after the database, so on an exception the savepoint is ended while its
        // connection still exists.
        db::TSavepoint savepoint(scratch);
        Convert(scratch, editor, root);
        savepoint.Commit();
    } catch (const db::EDatabaseError& error) {
        // The file's own words are no message for the user.
        qWarning("Definitions import: %s", error.what());
        throw EImportError(XmlImportText(ConversionStoppedText).arg(XmlImportText(ScratchFileErrorText)), false);
    } catch (const std::exception& error) {
        // Other errors carry their own text to the user, such as the refusal of a second
        // application.
        throw EImportError(XmlImportText(ConversionStoppedText).arg(QString::fromStdString(error.what())), false);
    }
    // Reached only after the commit, since both handlers throw; a failed conversion leaves the
    // counters unkept.
    counters.Keep();
}

} // namespace

// The result tells how far the import came: Nothing without a root element, Converted when only
// the scratch file was written, Imported after the merge. Failures of the conversion or the merge
// leave as exceptions and give no outcome.
TXmlImportOutcome ImportApplicationFromXml(IDefinitionsEditor* editor, const TXmlElement* root,
                                           const QString& scratchPath)
{
    if (!root)
        return TXmlImportOutcome::Nothing;
    ConvertWhole(editor, *root, scratchPath);
    // Without an editor there is nothing to merge into, so the question is not even asked. A
    // refusal keeps the converted scratch file, as the conversion has been committed.
    if (!editor || AskYesNo(XmlImportCaptionText, XmlImportText(ImportNowText)) != mrYes)
        return TXmlImportOutcome::Converted;
    db::TDatabase file(ScratchName);
    file.FileName = scratchPath;
    // The merge only reads the scratch file; its writes go through the editor to the local
    // definitions.
    file.ReadOnly = true;
    file.Open();
    ImportApplicationFromAbs(editor, file);
    return TXmlImportOutcome::Imported;
}
