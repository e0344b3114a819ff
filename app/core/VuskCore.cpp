#include "app/core/VuskCore.h"

#include "app/core/ComponentTranslation.h"
#include "app/core/InterfaceLanguage.h"
#include "app/core/CoreGlobals.h"
#include "app/core/LanguagesList.h"
#include "app/core/UserDatabaseUnavailable.h"
#include "app/core/UserSettings.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TVuskCore* VuskCore = nullptr;

QString CoreText(std::int32_t textId)
{
    return VuskCore ? VuskCore->GetText(textId) : QString();
}

namespace {

QByteArray CarriedAppDatabase()
{
    QFile file(QStringLiteral(":/appDB/appDB.sqlite"));
    if (!file.open(QIODevice::ReadOnly))
        throw db::EDatabaseError("The application database is missing from the program");
    return file.readAll();
}

const QString UserDatabaseName = QStringLiteral("userDB.sqlite");
// The database cannot be opened or made in its folder, and what the user can do about it.
constexpr std::int32_t UserDatabaseUnavailableText = 99503;
constexpr std::int32_t UserDataFolderRightsText = 99504;

// "Brakvel/ZURAROVO" in the user's data folder (~/.local/share), where users look for it.
QString DefaultUserDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Brakvel/ZURAROVO"));
}

// Where earlier versions made it: below the program's own data folder, which already names the
// organisation and the program (~/.local/share/Brakvel/ZurArovoViewer/Brakvel/ZURAROVO).
QString FormerUserDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Brakvel/ZURAROVO/") + UserDatabaseName);
}

// The database to open at `path`. One that only an earlier version made is moved there; when it
// cannot move, or a journal beside it still holds a write that was cut off, it is read where it
// lies: either way the user keeps his stored pictures and choices.
QString TakeOverFormerUserDatabase(const QString& path)
{
    const QString former = FormerUserDatabasePath();
    if (former == path || QFileInfo::exists(path) || !QFileInfo::exists(former))
        return path;
    if (QFileInfo::exists(former + QStringLiteral("-journal")) || QFileInfo::exists(former + QStringLiteral("-wal")))
        return former;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QFile::rename(former, path) ? path : former;
}

// The language the user last chose (the nameless user's, as the start reads it); Dutch when none.
std::int32_t StoredLanguageID()
{
    rtl::Variant value;
    if (!ReadUserSetting(QString(), QStringLiteral("LanguageID"), value))
        return 1;
    try {
        return value.ToInt32();
    } catch (const rtl::Exception&) {
        return 1;
    }
}

// The local cache of server blobs; the session's cache relies on these names and one row per
// (CanServerID, ID).
const char* const BlobTableSql = "CREATE TABLE Blob (ID INTEGER, CanServerID INTEGER, Size INTEGER, Stamp REAL, "
                                 "Data BLOB);"
                                 "CREATE UNIQUE INDEX Blob_idxPrimaryKey ON Blob (CanServerID, ID);";

rtl::TObject* AsObject(std::intptr_t value)
{
    return reinterpret_cast<rtl::TObject*>(value);
}

struct NamedColor {
    std::int32_t TextID;
    rtl::TColor Color;
};

constexpr NamedColor NamedColors[] = {
    {10035, rtl::RGBColor(255, 255, 255)}, {10028, rtl::RGBColor(192, 192, 192)},
    {10027, rtl::RGBColor(128, 128, 128)}, {10020, rtl::RGBColor(0, 0, 0)},
    {10024, rtl::RGBColor(0, 0, 128)},     {10032, rtl::RGBColor(0, 0, 255)},
    {10026, rtl::RGBColor(0, 128, 128)},   {10034, rtl::RGBColor(0, 255, 255)},
    {10037, rtl::RGBColor(146, 192, 31)},  {10022, rtl::RGBColor(0, 128, 0)},
    {10030, rtl::RGBColor(0, 255, 0)},     {10031, rtl::RGBColor(255, 255, 0)},
    {10023, rtl::RGBColor(128, 128, 0)},   {10038, rtl::RGBColor(255, 128, 0)},
    {10029, rtl::RGBColor(255, 0, 0)},     {10021, rtl::RGBColor(128, 0, 0)},
    {10033, rtl::RGBColor(255, 0, 255)},   {10025, rtl::RGBColor(128, 0, 128)},
};

struct NamedPenStyle {
    std::int32_t TextID;
    ui::TPenStyle Style;
};

constexpr NamedPenStyle NamedPenStyles[] = {
    {10040, ui::psSolid}, {10041, ui::psDash}, {10042, ui::psDashDot}, {10043, ui::psDashDotDot}, {10044, ui::psDot},
};

} // namespace

QString TVuskCore::UserDatabasePath(const QString& userDataFolder)
{
    return QDir(userDataFolder.isEmpty() ? DefaultUserDataFolder() : userDataFolder).filePath(UserDatabaseName);
}

namespace {

// Opens (or makes) the core's per-user database with its table "Blob"; a failure raises
// EUserDatabaseUnavailable with the user's message.
void OpenUserDatabase(TVuskCore& core, const QString& userDataFolder)
{
    db::TDatabase& userDB = core.userDB;
    const QString path = TVuskCore::UserDatabasePath(userDataFolder);
    userDB.FileName = userDataFolder.isEmpty() ? TakeOverFormerUserDatabase(path) : path;
    try {
        if (!QFileInfo::exists(userDB.FileName)) {
            QDir().mkpath(QFileInfo(userDB.FileName).absolutePath());
            userDB.CreateIfMissing = true;
        }
        userDB.Open();
        if (!userDB.TableExists(QStringLiteral("Blob")))
            userDB.ExecuteScript(QString::fromLatin1(BlobTableSql));
    } catch (const db::EDatabaseError& error) {
        // The main window has not yet made the user's language current: the text is read in it
        // here. The database layer's own words follow for whoever looks into it.
        core.tblAppTexts.Open(StoredLanguageID());
        const QString folder = QDir::toNativeSeparators(QFileInfo(userDB.FileName).absolutePath());
        const QString file = QDir::toNativeSeparators(userDB.FileName);
        const QString text = core.GetText(UserDatabaseUnavailableText).replace(QStringLiteral("%s1"), file) +
                             QLatin1Char(' ') + core.GetText(UserDataFolderRightsText).replace(QStringLiteral("%s1"), folder);
        throw EUserDatabaseUnavailable((text + QStringLiteral("\n\n") + QString::fromUtf8(error.what())).toStdString());
    }
}

} // namespace

TVuskCore::TVuskCore(const TVuskCoreSetup& setup) : MainTasks(std::make_unique<TMainTasksEngine>())
{
    VuskCore = this;
    try {
        appDB.ReadOnly = true;
        appDB.FileName = QStringLiteral("appDB");
        appDB.OpenImage(setup.AppDatabaseImage.isEmpty() ? CarriedAppDatabase() : setup.AppDatabaseImage);

        // Until the main window makes the user's language current this is language 0, which has
        // no rows, so texts come from the fallback languages.
        tblAppTexts.Open(CurrentUserSettings.LanguageID);
        Languages = std::make_unique<TLanguagesList>(&appDB);
        OpenUserDatabase(*this, setup.UserDataFolder);
    } catch (...) {
        VuskCore = nullptr;
        throw;
    }
}

TVuskCore::~TVuskCore()
{
    MainTasks.reset();
    tblAppTexts.Close();
    Languages.reset();
    ImageCache.clear();
    if (VuskCore == this)
        VuskCore = nullptr;
}

QString TVuskCore::GetText(std::int32_t textId) const
{
    if (!tblAppTexts.Active())
        return QString();
    if (const QString* text = tblAppTexts.Find(textId); text && !text->isEmpty())
        return *text;
    const std::int32_t current = tblAppTexts.LanguageID();
    if (current == 2)
        return GetTextInLanguage(textId, 1);
    const QString english = GetTextInLanguage(textId, 2);
    if (!english.isEmpty() || current == 1)
        return english;
    return GetTextInLanguage(textId, 1);
}

QString TVuskCore::GetTextInLanguage(std::int32_t textId, std::int32_t langId) const
{
    return tblAppTexts.ReadInLanguage(textId, langId);
}

bool TVuskCore::SetLanguage(std::int32_t langId)
{
    const TLanguageRec* language = Languages ? Languages->FindLanguage(langId) : nullptr;
    if (!language)
        return false;
    CurrentUserSettings.LanguageID = langId;
    CurrentUserSettings.LocaleID = language->LCID;
    tblAppTexts.Open(langId);
    ApplyInterfaceLanguage(static_cast<std::uint32_t>(language->LCID));
    return true;
}

std::uint32_t TVuskCore::CurrentLCID() const
{
    const TLanguageRec* language = Languages ? Languages->FindLanguage(CurrentUserSettings.LanguageID) : nullptr;
    return language ? static_cast<std::uint32_t>(language->LCID) : 0;
}

void TVuskCore::ReloadTexts()
{
    if (Languages)
        Languages->RefreshNames();
    for (int i = 0; i < 5; ++i)
        RelativeDayNames[i] = GetText(10 + i);
}

void TVuskCore::TranslateComponents(QObject* root) const
{
    TranslateComponentTree(root, *this);
}

void TVuskCore::TranslateComponent(QObject* component) const
{
    TranslateOneComponent(component, *this);
}

void TVuskCore::FillColorNames(rtl::TStringList& strings) const
{
    strings.BeginUpdate();
    strings.Clear();
    for (const NamedColor& named : NamedColors)
        strings.AddObject(GetText(named.TextID), AsObject(named.Color));
    strings.EndUpdate();
}

void TVuskCore::FillPenStyleNames(rtl::TStringList& strings) const
{
    strings.BeginUpdate();
    strings.Clear();
    for (const NamedPenStyle& named : NamedPenStyles)
        strings.AddObject(GetText(named.TextID), AsObject(named.Style));
    strings.EndUpdate();
}

void TVuskCore::AddMainTask(const TMainTaskEvent& event)
{
    MainTasks->Add(event);
}

void TVuskCore::RemoveMainTask(const TMainTaskEvent& event)
{
    MainTasks->Remove(event);
}

int TVuskCore::IndexOfObject(const rtl::TStringList& strings, const rtl::TObject* value)
{
    for (int i = 0; i < strings.Count(); ++i)
        if (strings.Objects(i) == value)
            return i;
    return -1;
}

int TVuskCore::IndexOfObject(const rtl::TStringList& strings, std::intptr_t value)
{
    return IndexOfObject(strings, AsObject(value));
}
