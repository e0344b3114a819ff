/*
 * Opens the definitions file, keeps its tables in memory as lists of records, and manages the
 * language, the images and the id numbering around them. Construction opens the file exclusively
 * and builds empty lists and fallback records; the first SetLanguage fills the lists and reopens
 * the file shared, and later calls only look texts up again in the loaded records. Lookups and
 * in-use checks work on those lists, while images, id numbering and change marks go to the file
 * through short-lived tables and queries on the one connection. Lists, queries and records must be
 * gone before that connection is destroyed.
 */
#include "localdb/SysDB.h"

#include "localdb/BaseDataSetList.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefGroup.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DefParCode.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableMemos.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "localdb/VersionsList.h"
#include "platform/db/BlobStream.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Table.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/ErrorMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

TSysDB* SysDB = nullptr;

namespace {

const QString DatabaseName = QStringLiteral("sysDB");
// Text ids from this value up are left out when NextTextID looks for the highest one.
constexpr std::int32_t TextNumberingLimit = 100000;
constexpr std::int32_t FirstTextID = 50;

// The entry of `folder` named `name` in any case; `name` itself when there is none.
QString EntryNoCase(const QString& folder, const QString& name)
{
    // A folder that does not exist gives no entries, so the caller gets `name` back and the
    // resulting path simply fails the later existence test. Hidden entries take part in the
    // search.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// The cast to Record is unchecked: the caller must name the type that the list really holds. The
// visitor may change records but must not add or remove any, because the loop walks by index.
template <typename Record>
void ForEach(const rtl::TList& list, const std::function<void(Record&)>& visit)
{
    for (int i = 0; i < list.Count(); ++i)
        visit(*static_cast<Record*>(list.Get(i)));
}

// One extra reference so that no list operation ever frees a fallback record.
template <typename Record>
Record* MakeFallback()
{
    auto* record = new Record;
    record->AddRef();
    return record;
}

// Whether SQLite can write the open file: the connection is not read-only, and the folder
// takes the journal a write makes beside the file.
bool WritableFile(const db::TDatabase& database, const QString& fileName)
{
    // The folder counts as well as the file: a writable file in a protected folder still gives
    // false, since SQLite could not create its journal there.
    return !database.OpenedReadOnly() && QFileInfo(QFileInfo(fileName).absolutePath()).isWritable();
}

} // namespace

QString TSysDB::FindDatabaseFile(const QString& folder)
{
    // Folder and file are matched one after the other, so a file at "SYSDB/SysDb.SQLITE" is found
    // on a file system that distinguishes case.
    const QString subFolder = QDir(folder).filePath(EntryNoCase(folder, QStringLiteral("sysDB")));
    return QDir(subFolder).filePath(EntryNoCase(subFolder, QStringLiteral("sysDB.sqlite")));
}

QString TSysDB::ExecutableDatabaseFile()
{
    return FindDatabaseFile(QCoreApplication::applicationDirPath());
}

TSysDB::TSysDB(bool readOnly, const QString& fileName) : ReadOnly(readOnly)
{
    // Set before anything else is built. The catch block below has to take it back, because no
    // destructor runs for an object whose constructor throws.
    SysDB = this;
    try {
        Database = std::make_unique<db::TDatabase>(DatabaseName);
        Database->ReadOnly = ReadOnly;
        // The file is held exclusively until LoadTables has read every list and reopens it shared.
        Database->Exclusive = true;
        Database->MultiUser = false;
        if (!QFileInfo::exists(fileName)) {
            // Opening nothing would leave the program running on an empty database: stop here.
            sys::ShowErrorMessage(QStringLiteral("sysDB niet gevonden!"));
            throw db::EDatabaseError(("The definitions database " + fileName + " was not found").toStdString());
        }
        Database->FileName = fileName;
        Database->Open();
        // This can only be tested once the file is open, as OpenedReadOnly reports on the live
        // connection. ReadOnly is also what LoadTables copies to the connection when it reopens
        // the file, so a switch to reading made here lasts.
        if (!ReadOnly && !WritableFile(*Database, fileName)) {
            // An installation folder may be write-protected: the program reads from it, and each
            // edit is refused as on a database opened read-only on purpose.
            ReadOnly = true;
            Database->ReadOnly = true;
        }
        Query = std::make_unique<db::TQuery>(Database.get());
        CreateLists();
        CreateFallbackRecords();
        // The services are registered last, so nobody can reach this object through them before
        // its lists and fallback records exist.
        SetDefinitionsServices(this);
        SetDefinitionValueServices(this);
    } catch (...) {
        // The members built so far are destroyed by the language rules; only the global pointer
        // needs clearing by hand.
        if (SysDB == this)
            SysDB = nullptr;
        throw;
    }
}

// Creates the lists without loading them. Each one keeps the plain Database pointer, which is why
// the destructor resets all of them before Database.
void TSysDB::CreateLists()
{
    // Every file here is on a local disk, so the text and memo queries may be live.
    const bool fixedDrive = true;
    db::TDatabase* database = Database.get();
    Texts = std::make_unique<TTableStrings>(database);
    // LanguageID is still 0 here, which SetLanguage later takes as the sign that nothing has been
    // loaded.
    Texts->SetLanguage(LanguageID);
    Texts->LiveQueries = fixedDrive;
    Quantities = std::make_unique<TTableQuantities>(database);
    Units = std::make_unique<TTableUnits>(database);
    Enums = std::make_unique<TTableEnums>(database);
    Memos = std::make_unique<TTableMemos>(database);
    Memos->MemoType = 0;
    Memos->SetLanguage(LanguageID);
    Memos->LiveQueries = fixedDrive;
    ColorValues = std::make_unique<TTableColorValues>(database);
    NamedRefs = std::make_unique<TTableNamedRefs>(database);
    ParCodes = std::make_unique<TTableParCodes>(database);
    Applications = std::make_unique<TTableApplications>(database);
    Alarms = std::make_unique<TTableAlarms>(database);
    DeviceVersions = std::make_unique<TTableDeviceVersions>(database);
    Devices = std::make_unique<TTableDevices>(database);
    Groups = std::make_unique<TTableGroups>(database);
    IncludeGroups = std::make_unique<TTableIncludeGroups>(database);
    Parameters = std::make_unique<TTableParameters>(database);
    AppGroups = std::make_unique<TTableAppGroups>(database);
}

// Builds the records that stand in for unknown ids. They belong to no table list, so reloading or
// clearing the lists leaves them alone, and callers can use a lookup's result without a null test.
void TSysDB::CreateFallbackRecords()
{
    UnknownAlarm = MakeFallback<TDefAlarm>();
    UnknownAlarm->Text = QStringLiteral("*Onbekend alarm");
    InvalidApplication = MakeFallback<TDefApplication>();
    InvalidApplication->Caption = QStringLiteral("*Ongeldige applicatie");
    UnknownDevice = MakeFallback<TDeviceRecord>();
    UnknownDevice->Name = QStringLiteral("*Onbekend apparaat");
    FallbackDeviceVersion = MakeFallback<TDeviceVersionRecord>();
    // No refresh of the device versions may take the fallback version out of it.
    UnknownDevice->Versions.SetSource(nullptr);
    UnknownDevice->Versions.InsertSorted(FallbackDeviceVersion);
    FallbackVersionEntry = std::make_unique<TVersionEntry>();
    // The entry is a plain struct without a reference count, so a unique_ptr owns it instead of
    // MakeFallback's extra reference.
    FallbackVersionEntry->Version = 0x00640000;
    FallbackParameter = MakeFallback<TDefParameter>();
    FallbackParameter->Caption = QStringLiteral("*Onbekende parameter");
    // Its caption is its own: a lookup of text 0 would blank it.
    FallbackParameter->CaptionCurrent = true;
    FallbackParameter->FK = -1;
    FallbackParameter->Options = 1;
    FallbackParameter->UserPrivilege = 30;
    FallbackParameter->Factor = 1.0;
    FallbackParameter->Max = 65535.0;
    FallbackParameter->Min = 0.0;
    FallbackUnit = MakeFallback<TDefUnit>();
    FallbackUnit->FK_QuantityID = 59;
    AbsoluteTemperatureUnit = MakeFallback<TUnitTemperature>();
    RelativeTemperatureUnit = MakeFallback<TUnitTemperature>();
    RelativeTemperatureUnit->Relative = true;
    SystemTemperatureUnit = MakeFallback<TUnitTemperature>();
}

// Gives up the reference that MakeFallback took. The destructor calls this after it has emptied
// the lists and released the retired records, so records that still pointed at a fallback are
// dealt with first.
void TSysDB::ReleaseFallbackRecords()
{
    // UnknownDevice goes before FallbackDeviceVersion, which was inserted in its Versions.
    for (TBaseListItem* record : std::initializer_list<TBaseListItem*>{
             UnknownAlarm, InvalidApplication, UnknownDevice, FallbackDeviceVersion, FallbackParameter, FallbackUnit,
             AbsoluteTemperatureUnit, RelativeTemperatureUnit, SystemTemperatureUnit})
        if (record)
            record->Release();
    FallbackVersionEntry.reset();
}

// The order here has no meaning; it serves passes that visit every list. Loading and clearing
// depend on order and spell out their own. A new table list has to be added here, in LoadLists and
// twice in the destructor.
std::vector<TBaseTableList*> TSysDB::AllLists() const
{
    return {Alarms.get(), AppGroups.get(),      Applications.get(), ColorValues.get(), Memos.get(),
            Texts.get(),  Devices.get(),        DeviceVersions.get(), Enums.get(),     Groups.get(),
            IncludeGroups.get(), NamedRefs.get(), Parameters.get(),  ParCodes.get(),   Quantities.get(),
            Units.get()};
}

TSysDB::~TSysDB()
{
    // Both services are unregistered only if they still point at this object, so a registration
    // made by another one is left in place.
    if (::DefinitionsServices() == this)
        SetDefinitionsServices(nullptr);
    if (::DefinitionValueServices() == this)
        SetDefinitionValueServices(nullptr);
    Database->Close();
    Query.reset();
    // Records that link others go before the records they link to.
    const std::vector<TBaseTableList*> order = {
        IncludeGroups.get(), Parameters.get(), AppGroups.get(), Memos.get(), Devices.get(), DeviceVersions.get(),
        Groups.get(), Alarms.get(), Applications.get(), Enums.get(), Quantities.get(), Units.get(),
        ColorValues.get(), NamedRefs.get(), ParCodes.get(), Texts.get()};
    // All lists are emptied before the first one is destroyed, so every list object still exists
    // while records are being released.
    for (TBaseTableList* list : order)
        if (list)
            list->Clear();
    // Gives back the one reference per record that LoadLists took. From here on, plain pointers to
    // records replaced by a reload are no longer valid.
    for (TBaseListItem* record : RetiredRecords)
        record->Release();
    RetiredRecords.clear();
    ReleaseFallbackRecords();
    // The same order as for clearing, and Database comes after them all because the lists were
    // built on its pointer.
    IncludeGroups.reset();
    Parameters.reset();
    AppGroups.reset();
    Memos.reset();
    Devices.reset();
    DeviceVersions.reset();
    Groups.reset();
    Alarms.reset();
    Applications.reset();
    Enums.reset();
    Quantities.reset();
    Units.reset();
    ColorValues.reset();
    NamedRefs.reset();
    ParCodes.reset();
    Texts.reset();
    Database.reset();
    if (SysDB == this)
        SysDB = nullptr;
}

void TSysDB::SetLanguage(std::int32_t language)
{
    // Asking for the current language does nothing. That includes 0 on a new object, which leaves
    // the lists unloaded.
    if (language == LanguageID)
        return;
    // Kept because LanguageID is overwritten before the choice below. Going from 0 to 1 loads
    // everything; going from 1 to 2 afterwards only resolves texts.
    const std::int32_t previous = LanguageID;
    LanguageID = language;
    // Texts and memos switch first, since both branches below read them in the new language.
    Texts->SetLanguage(language);
    Memos->SetLanguage(language);
    if (previous == 0)
        LoadTables();
    else
        ResolveTexts();
}

// Walks the loaded records and replaces their texts in place, so pointers to those records stay
// valid across a change of language. Texts and Memos must already be set to the new language.
void TSysDB::ResolveTexts()
{
    // Keeps the old text when the new language has none, so a caption never turns blank. Fields
    // assigned directly from GetText or GetMemoText do become empty in that case.
    auto replaceIfText = [this](QString& target, std::int32_t textID) {
        const QString text = GetText(textID);
        if (!text.isEmpty())
            target = text;
    };
    ForEach<TDefAlarm>(*Alarms, [&](TDefAlarm& alarm) {
        if (alarm.FK_MemoID != 0)
            alarm.MemoText = GetMemoText(alarm.FK_MemoID);
        if (alarm.FK_TextID != 0)
            alarm.Text = GetText(alarm.FK_TextID);
    });
    ForEach<TDefGroup>(*Groups, [&](TDefGroup& group) {
        replaceIfText(group.Caption, group.FK_TextID);
        if (group.FK_MemoID != 0)
            group.MemoText = GetMemoText(group.FK_MemoID);
    });
    ForEach<TDefAppGroup>(*AppGroups, [&](TDefAppGroup& entry) { entry.ResolveTexts(); });
    ForEach<TDefApplication>(*Applications, [&](TDefApplication& application) {
        // Assigned without a test of the id: an application with no memo in this language gets an
        // empty second text.
        application.SecondText = GetMemoText(application.FK_MemoID);
        replaceIfText(application.Caption, application.FK_TextID);
    });
    ForEach<TDefColorValue>(*ColorValues, [&](TDefColorValue& colour) { replaceIfText(colour.Text, colour.FK_TextID); });
    // Enumerations are left as they are when ForeignSource is set. Otherwise the texts sit in the
    // items, hence the nested walk.
    if (!Enums->ForeignSource)
        ForEach<TEnumRecord>(*Enums, [&](TEnumRecord& enumeration) {
            ForEach<TEnumItemRecord>(enumeration.Items,
                                     [&](TEnumItemRecord& item) { replaceIfText(item.Text, item.FK_TextID); });
        });
    ForEach<TDefUnit>(*Units, [&](TDefUnit& unit) { replaceIfText(unit.Unit, unit.FK_TextID); });
    // For language 1 the captions are filled in right away and marked current; for any other
    // language they are only marked stale.
    const bool firstLanguage = LanguageID == 1;
    ForEach<TDefParameter>(*Parameters, [&](TDefParameter& parameter) {
        // Other languages look the caption up again, with their fallbacks, when it is next used.
        parameter.CaptionCurrent = firstLanguage;
        if (firstLanguage)
            parameter.Caption = GetText(parameter.FK_TextID);
    });
    ForEach<TDefParCode>(*ParCodes, [&](TDefParCode& code) {
        if (code.FK_TextID != 0)
            code.Text = GetText(code.FK_TextID);
    });
    ForEach<TDefQuantity>(*Quantities, [&](TDefQuantity& quantity) {
        if (quantity.FK_TextID != 0)
            quantity.Text = GetText(quantity.FK_TextID);
        if (quantity.FK_MemoID != 0)
            quantity.MemoText = GetMemoText(quantity.FK_MemoID);
    });
    // The groups an embedded application pulls into a view are the view's own copies: built
    // again once every text is resolved, they take the new ones.
    for (std::size_t i = 0; i < AppGroups->Views.size(); ++i)
        AppGroups->Views[i]->Refresh();
}

QString TSysDB::GetText(std::int32_t textID) const
{
    // FindText gives null for an id that the loaded texts lack; the empty string returned then is
    // what ResolveTexts tests for.
    const TStringRecord* text = Texts->FindText(textID);
    return text ? text->DecodedText() : QString();
}

QString TSysDB::GetMemoText(std::int32_t memoID) const
{
    const TMemoRecord* memo = Memos->FindMemo(memoID);
    return memo ? memo->DecodedMemo() : QString();
}

// All lists are read while the file is still held exclusively, so no other connection can change
// it halfway through. The sharing and read-only settings are changed between Close and Open so
// that the new connection starts with them.
void TSysDB::LoadTables()
{
    LoadLists();
    Database->Close();
    Database->Exclusive = false;
    Database->MultiUser = true;
    Database->ReadOnly = ReadOnly;
    Database->Open();
}

void TSysDB::LoadLists()
{
    // LoadingLists reports this flag to code that runs during a load. The guard clears it on every
    // way out, also when a list throws.
    loadingLists = true;
    const auto loaded = qScopeGuard([this] { loadingLists = false; });
    // The program holds records by plain pointers in many places (the rows of a table view, a
    // graph's series, the new-form wizard): a reload must not free any record it replaces.
    for (TBaseTableList* list : AllLists())
        for (int i = 0; i < list->Count(); ++i)
            if (auto* record = dynamic_cast<TBaseListItem*>(static_cast<rtl::TObject*>(list->Get(i))))
                RetiredRecords.push_back(record->AddRef());
    // Texts come first, and Parameters, IncludeGroups and AppGroups last: the reverse of the
    // destructor, which empties those three first because records that link others must go before
    // the ones they link to.
    for (TBaseTableList* list : std::initializer_list<TBaseTableList*>{
             Texts.get(), Units.get(), Enums.get(), Memos.get(), Alarms.get(), Applications.get(), ColorValues.get(),
             DeviceVersions.get(), Devices.get(), Groups.get(), NamedRefs.get(), ParCodes.get(), Quantities.get(),
             Parameters.get(), IncludeGroups.get(), AppGroups.get()})
        list->Load();
}

// Asks each loaded record whether `names` holds for it and stops at the first that says yes.
// Records waiting to be deleted do not count, nor does `except`; a null `except` leaves nobody
// out.
bool TSysDB::AnyOtherRecord(const TBaseListItem* except,
                            const std::function<bool(const TBaseRecordItem&)>& names) const
{
    for (TBaseTableList* list : AllLists()) {
        // These two lists hold the texts and memos themselves, not records that use them, so they
        // cannot count as users.
        if (list == Texts.get() || list == Memos.get())
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            auto* record = dynamic_cast<const TBaseRecordItem*>(static_cast<rtl::TObject*>(list->Get(i)));
            if (record && record != except && !record->DeletePending && names(*record))
                return true;
        }
    }
    return false;
}

bool TSysDB::TextInUse(std::int32_t textID, const TBaseListItem* except) const
{
    // The answer comes from the records in memory, not from the file, so the lists must be loaded
    // before it means anything.
    return AnyOtherRecord(except, [textID](const TBaseRecordItem& record) { return record.NamesText(textID); });
}

bool TSysDB::MemoInUse(std::int32_t memoID, const TBaseListItem* except) const
{
    return AnyOtherRecord(except, [memoID](const TBaseRecordItem& record) { return record.NamesMemo(memoID); });
}

// `png` is written only on success; after a false result it still holds what the caller had in it.
bool TSysDB::LoadImage(std::int32_t imageID, QByteArray& png)
{
    if (imageID == 0)
        return false;
    db::TTable images(Database.get());
    images.TableName = QStringLiteral("Images");
    images.IndexName = QStringLiteral("idxPrimaryKey");
    images.Open();
    if (!images.Locate(QStringLiteral("ImageID"), {imageID}))
        return false;
    auto stream = images.CreateBlobStream(images.FieldByName(QStringLiteral("PNGImage")), db::TBlobMode::Read);
    if (!stream || stream->size() == 0)
        return false;
    png = stream->readAll();
    return true;
}

// Chooses between overwriting and adding a row by the number of owners. With RefCount 1 the
// picture is replaced in place and the id stays. With RefCount 3 the old row drops to 2 and keeps
// its picture, while the new one goes to an added row whose id the caller receives.
bool TSysDB::StoreImage(std::int32_t& imageID, const QByteArray& png)
{
    // Lowering the old row's count and adding the new row belong together, so both fall under one
    // savepoint that is committed only after the last Post.
    db::TSavepoint savepoint(*Database);
    db::TTable images(Database.get());
    images.TableName = QStringLiteral("Images");
    images.IndexName = QStringLiteral("idxPrimaryKey");
    images.Open();
    db::TField& refCount = images.FieldByName(QStringLiteral("RefCount"));
    // Locate also moves to the row it finds, so the RefCount read in the next branch is that row's
    // value. An id that is not found is treated like 0 and gets a new row.
    if (imageID == 0 || !images.Locate(QStringLiteral("ImageID"), {imageID})) {
        images.Append();
    } else if (refCount.AsInteger() < 2) {
        images.Edit();
    } else {
        // Other owners keep the old picture.
        images.Edit();
        refCount.SetAsInteger(refCount.AsInteger() - 1);
        images.Post();
        images.Append();
    }
    {
        // The block ends the stream's life before Post, so nothing is still waiting in it when the
        // row is stored.
        auto stream = images.CreateBlobStream(images.FieldByName(QStringLiteral("PNGImage")), db::TBlobMode::Write);
        stream->write(png);
    }
    images.Post();
    // Nothing here assigns an id to an added row, so it is read back from the row after Post.
    const std::int32_t stored = images.FieldByName(QStringLiteral("ImageID")).AsInteger();
    savepoint.Commit();
    // Changed only after the commit: if anything above throws, the caller's record still names its
    // old image.
    imageID = stored;
    return true;
}

// Lowers the owner count, say from 3 to 2, and deletes the row when the count is below 2. An id of
// 0 or one without a row is ignored, so callers need not check first.
void TSysDB::ReleaseImage(std::int32_t imageID)
{
    if (imageID == 0)
        return;
    db::TTable images(Database.get());
    images.TableName = QStringLiteral("Images");
    images.IndexName = QStringLiteral("idxPrimaryKey");
    images.Open();
    if (!images.Locate(QStringLiteral("ImageID"), {imageID}))
        return;
    db::TField& refCount = images.FieldByName(QStringLiteral("RefCount"));
    if (refCount.AsInteger() < 2) {
        images.Delete();
        return;
    }
    images.Edit();
    refCount.SetAsInteger(refCount.AsInteger() - 1);
    images.Post();
}

// Uses a query of its own, so calls cannot disturb the shared Query member. No row gives nullopt,
// which is different from a row whose value is NULL: in SQLite, an aggregate such as Max returns
// one row even when nothing matches.
std::optional<db::TDbValue> TSysDB::QueryValue(const QString& sql, const std::vector<db::TDbValue>& params)
{
    db::TQuery query(Database.get());
    query.SQL = sql;
    query.Params = params;
    query.Open();
    if (query.Eof())
        return std::nullopt;
    return query.Fields(0).Value();
}

std::int32_t TSysDB::NextMemoID(std::int32_t memoType)
{
    // LastMemoIDs has five places, so types 0 to 4 pass; the check must come before the index is
    // used.
    if (memoType < 0 || memoType >= static_cast<std::int32_t>(LastMemoIDs.size()))
        throw rtl::Exception("Memo type " + std::to_string(memoType) + " has no id numbering");
    // A reference, so the increment below is remembered for this type. Zero means that the file
    // has not been asked yet. With 312 as the highest id, the first call returns 313 and the
    // second returns 314 without a query.
    std::int32_t& last = LastMemoIDs[static_cast<std::size_t>(memoType)];
    if (last == 0) {
        const auto highest = QueryValue(QStringLiteral("SELECT Max(MemoID) FROM Memos WHERE Type = ?"), {memoType});
        last = highest ? static_cast<std::int32_t>(highest->ToInt64()) : 0;
    }
    return ++last;
}

// Counts on from the highest id in use below the numbering limit: 1200 gives 1201. Later calls do
// not look at the file again.
std::int32_t TSysDB::NextTextID()
{
    if (LastTextID == 0) {
        const auto highest =
            QueryValue(QStringLiteral("SELECT Max(TextID) FROM Texts WHERE TextID < ?"), {TextNumberingLimit});
        LastTextID = highest ? static_cast<std::int32_t>(highest->ToInt64()) : 0;
    }
    // Still 0 means that no id was found. It is set to 49 so that the increment gives out 50 as
    // the first id.
    if (LastTextID == 0)
        LastTextID = FirstTextID - 1;
    return ++LastTextID;
}

rtl::TDateTime TSysDB::GetLastModified()
{
    rtl::TDateTime newest = 0.0;
    // Each statement asks the file itself, not the loaded lists, for at most one row. A table
    // without rows adds nothing, and the result stays 0 if all four are empty.
    for (const char* sql : {"SELECT Modified FROM Pars ORDER BY Created DESC LIMIT 1",
                            "SELECT Modified FROM Alarms ORDER BY Created DESC LIMIT 1",
                            "SELECT modified FROM AppGroups ORDER BY modified DESC LIMIT 1",
                            "SELECT stamp FROM Texts ORDER BY stamp DESC LIMIT 1"}) {
        if (const auto value = QueryValue(QString::fromLatin1(sql), {}))
            newest = std::max(newest, value->ToDouble());
    }
    return newest;
}

// Clears the marks in the file only; the records already in memory are not touched.
void TSysDB::ResetChangedFlags()
{
    // All or nothing; a table or column that the file lacks is skipped, as optional ones are.
    db::TSavepoint savepoint(*Database);
    for (const char* table : {"Alarms", "AppGroups", "DefNamedRefs", "DefParCodes", "Pars", "Quantities", "Units"}) {
        const auto schema = Database->TableSchema(QString::fromLatin1(table));
        if (!schema || !schema->Columns.contains(QStringLiteral("Changed"), Qt::CaseInsensitive))
            continue;
        // A table name cannot be bound as a parameter, so it is put into the text, spelled as the
        // schema gives it. The WHERE part leaves unmarked rows unwritten.
        ExecSQL(QStringLiteral("UPDATE %1 SET Changed = ? WHERE Changed = ?").arg(schema->Name), {false, true});
    }
    savepoint.Commit();
}

// Runs on the shared connection, so a savepoint that the caller has open, as in ResetChangedFlags,
// covers the statement too.
void TSysDB::ExecSQL(const QString& sql, const std::vector<db::TDbValue>& params)
{
    db::TQuery query(Database.get());
    query.SQL = sql;
    query.Params = params;
    query.ExecSQL();
}
