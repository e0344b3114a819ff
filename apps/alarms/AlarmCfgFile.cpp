// The alarm configuration's "Default Alarm Config" file: the settings of a terminal's alarm lines
// added to a file that may hold those of other terminals, and read back as one change set.
#include "apps/alarms/AlarmCfgFile.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmCfgControl.h"
#include "apps/alarms/AlarmCodes.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/ParMetaName.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "foundation/DefinitionsServices.h"
#include "model/KPTFile.h"
#include "model/KPTObject.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/sys/SaveFileDialog.h"
#include "protocol/ScadaUserInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstring>

using bkv::parvalue::TParValue3;
using namespace alarmcfgparameters;

namespace {

// Writes alarm line settings to a tagged node file and reads them back into the parameter change
// set. Export builds a new tree of header and records, appends records from an existing file that
// match no line in Items, and replaces the file. Import loads the tree, checks kind and limits
// first, and only then opens a change set, which FinishChangeSet sends or cancels. Both directions
// share the record layout of Encode and Decode, in which target and code form the key. The helpers
// that add a change also serve the copy between terminals.
constexpr std::int32_t ValueOutOfRangeText = 2425;
constexpr std::uint16_t KindNode = 1;
constexpr std::uint16_t VersionNode = 2;
constexpr std::uint16_t RecordNode = 3;
const QString FolderSetting = QStringLiteral("ImportExportPath");

// Assembles the value from single bytes, low byte first, so the result depends on neither the
// machine's byte order nor the pointer's alignment. The caller must guarantee two readable bytes.
std::uint16_t Get16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(Get16(p)) | (std::uint32_t(Get16(p + 2)) << 16);
}

// The counterpart of Get16: 302 is 0x012E and goes out as 2E, then 01.
void Put16(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// A value as the file stores it: truncated toward zero, low 16 bits.
std::uint16_t Low16(const TParValue3& v)
{
    // The finite test guards the integer cast, which is undefined for NaN and infinity; those are
    // stored as 0. Otherwise 12.9 gives 12, and 70000 gives 4464 because only the low 16 bits
    // remain.
    const double x = std::trunc(TParValue3::as_double(&v));
    return std::isfinite(x) ? static_cast<std::uint16_t>(static_cast<std::int64_t>(x) & 0xFFFF) : 0;
}

// Like Low16 but keeping 32 bits, the width the target has in a record.
std::uint32_t TargetNumberOf(const TParValue3& target)
{
    const double x = std::trunc(TParValue3::as_double(&target));
    return std::isfinite(x) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(x) & 0xFFFFFFFF) : 0;
}

QString DialogFilter()
{
    return CoreText(3402) + QStringLiteral(" (*.kptcs)|*.kptcs|");
}

QString StoredFolder()
{
    rtl::Variant value;
    // The setting counts only when it exists and holds a string; otherwise the dialog gets an
    // empty initial folder.
    if (ReadFormSetting(AlarmViewID, FolderSetting, value))
        if (const QString* text = value.TryGet<QString>())
            return *text;
    return {};
}

void StoreFolder(const QString& file)
{
    QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    // The size test keeps a lone root separator, which would otherwise become an empty path.
    if (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    WriteFormSetting(AlarmViewID, FolderSetting, rtl::Variant(folder));
}

// The hourglass and a disabled host window for the length of a command.
class TBusyScope {
public:
    // Remembers the window at construction, so the destructor enables the same one again. Qt
    // stacks override cursors, hence each set here needs exactly one restore; doing that in the
    // destructor covers every early return of a command.
    explicit TBusyScope(TAlarmCfgControl& control) : host(control.UIHost ? control.UIHost->window() : nullptr)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (host)
            host->setEnabled(false);
    }
    ~TBusyScope()
    {
        if (host)
            host->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would run the destructor a second time and take a cursor off the stack that it never
    // put there.
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    QWidget* host;
};

// The services answer with a shared placeholder for unknown parameters, so a non-null pointer
// alone proves nothing. Without services, every non-null definition is accepted.
bool IsDefinition(const TDefParameter* definition)
{
    const TDefinitionsServices* services = DefinitionsServices();
    return definition && !(services && definition == services->UnknownParameter());
}

} // namespace

namespace alarmcfgfile {

// Yields 16 bytes: four for the target, low half first, then six 16-bit values, the last a
// constant zero. Callers pass RecordSize as the length of this buffer, so the layout and that
// constant must change together.
QByteArray TRecord::Encode() const
{
    QByteArray out;
    Put16(out, static_cast<std::uint16_t>(TargetNumber & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(TargetNumber >> 16));
    for (std::uint16_t v : {Code, Level, Delay, CycleCount, CyclePeriod, std::uint16_t(0)})
        Put16(out, v);
    return out;
}

// Reads offsets 0 to 13 and ignores the closing zero. It has no length to check against, so
// callers compare the node's size with RecordSize first.
TRecord TRecord::Decode(const std::uint8_t* p)
{
    return {Get32(p), Get16(p + 4), Get16(p + 6), Get16(p + 8), Get16(p + 10), Get16(p + 12)};
}

// A missing node or one without data gives an empty array, so callers can compare the result
// without a separate test.
QByteArray FileKind(const TKPTObject& tree)
{
    const TKPTNode* node = tree.FindChild(KindNode);
    return node && node->Data() ? QByteArray(reinterpret_cast<const char*>(node->Data()), node->Size()) : QByteArray();
}

// Anything shorter than two bytes counts as version 0, which also keeps Get16 within the node's
// data.
std::uint16_t FileVersion(const TKPTObject& tree)
{
    const TKPTNode* node = tree.FindChild(VersionNode);
    return node && node->Data() && node->Size() >= 2 ? Get16(node->Data()) : 0;
}

void WriteHeader(TKPTObject& tree)
{
    // The text is stored without its terminating zero; FileKind takes the node's size as the
    // length, so the comparison with Kind works out.
    tree.AddData(KindNode, Kind, static_cast<std::uint32_t>(std::strlen(Kind)));
    QByteArray version;
    Put16(version, Version);
    tree.AddData(VersionNode, version.constData(), 2);
}

} // namespace alarmcfgfile

// The first matching record wins, and record is written only on success. A different version finds
// nothing at all, since Decode knows one layout.
bool FindAlarmConfigRecord(const TKPTObject& tree, std::uint16_t version, std::int32_t code, const TParValue3& target,
                           alarmcfgfile::TRecord& record)
{
    if (version != alarmcfgfile::Version)
        return false;
    const double number = TParValue3::as_double(&target);
    for (const TKPTNode* node : tree.Children()) {
        // Nodes of another kind or size are passed over, which also protects Decode from reading
        // past the data.
        if (node->ID != RecordNode || node->Size() != alarmcfgfile::RecordSize || !node->Data())
            continue;
        const alarmcfgfile::TRecord r = alarmcfgfile::TRecord::Decode(node->Data());
        if (double(r.TargetNumber) == number && r.Code == static_cast<std::uint16_t>(code & 0xFFFF)) {
            record = r;
            return true;
        }
    }
    return false;
}

// Meant to be chained: once one value is invalid it is handed on unchanged, so the final result is
// valid only if every value read along the way was.
TParValue3 GetParValueIfValid(TScadaGroupItem* group, std::uint32_t number, const TParValue3& previous)
{
    return TParValue3::is_valid(&previous) ? group->GetParValue(number) : previous;
}

// Returns whether a change was really added, which the caller collects to decide between sending
// and cancelling. A setting whose current value is invalid is left alone, and an equal one adds
// nothing: 5 in the file against 5 in the group returns false.
bool AddParChangeIfDifferent(TVuskClient* session, TScadaGroupItem* group, std::uint32_t number, std::uint32_t userId,
                             double value)
{
    const TParValue3 current = group->GetParValue(number);
    if (!TParValue3::is_valid(&current) || TParValue3::as_double(&current) == value)
        return false;
    const TDefParameter* definition = group->GetDefParameter(number);
    // A setting the session may not write is left as it is, as editing its cell would.
    if (!IsDefinition(definition) || !session->CanWritePar(group, definition, false))
        return false;
    return session->ParametersClient->AddParChangeFloat(group, number, userId, value);
}

// Both limits are inclusive: with limits 0 and 60, 60 passes and 61 does not. A limit that is NaN
// makes its comparison false, so the value is refused.
bool ParValueWithinLimits(TVuskClient* session, TScadaGroupItem* group, std::uint32_t number, double value)
{
    const TDefParameter* definition = group->GetDefParameter(number);
    if (!IsDefinition(definition))
        return true; // a setting the line lacks is never written
    const double low = session->GetParLevelLimit(ParMetaMin, group, 0, definition);
    const double high = session->GetParLevelLimit(ParMetaMax, group, 0, definition);
    return value >= low && value <= high;
}

// Here the incoming value must be valid, whereas AddParChangeIfDifferent tests the current one.
// The value is passed on as it is, without the 16-bit reduction the file imposes.
bool AddParValueIfDifferent(TVuskClient* session, TScadaGroupItem* group, std::uint32_t number, std::uint32_t userId,
                            const TParValue3& value)
{
    if (!TParValue3::is_valid(&value))
        return false;
    const TParValue3 current = group->GetParValue(number);
    if (TParValue3::as_double(&current) == TParValue3::as_double(&value))
        return false;
    const TDefParameter* definition = group->GetDefParameter(number);
    if (!IsDefinition(definition) || !session->CanWritePar(group, definition, false))
        return false;
    return session->ParametersClient->AddParChange(group, number, userId, value);
}

bool TAlarmCfgControl::SettingsWritable() const
{
    // Level 11 passes and level 10 gets the message. Callers test Client beforehand, so without a
    // client they return silently.
    if (Client && Client->GetSessionLevel() >= SettingsLevel)
        return true;
    ShowPopupMessage(CoreText(SettingsLevelTextID), 2);
    return false;
}

void TAlarmCfgControl::ExportToFile()
{
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    sys::SaveFileRequest request;
    request.Filter = DialogFilter();
    request.DefaultExtension = QStringLiteral(".kptcs");
    request.FileName = QString::fromLatin1(alarmcfgfile::Kind);
    request.InitialFolder = StoredFolder();
    // The dialog's own overwrite prompt stays off because an existing configuration file is
    // normally extended; the question for a foreign file is asked below.
    request.PromptOverwrite = false;
    QString file;
    if (!dialog || !dialog->Execute(request, file))
        return;
    TBusyScope busy(*this);
    StoreFolder(file);
    std::unique_ptr<TKPTObject> old;
    bool merge = false;
    if (QFileInfo::exists(file)) {
        QString error;
        old = LoadKPTFile(file, &error);
        if (!old && !error.isEmpty()) {
            sys::ShowErrorMessage(error);
            return;
        }
        if (!old || alarmcfgfile::FileKind(*old) != alarmcfgfile::Kind) {
            // The file would be overwritten with the configuration: the user confirms it first.
            if (!DeletionConfirmedText(10113, CoreText(1171)))
                return;
        } else {
            merge = alarmcfgfile::FileVersion(*old) == alarmcfgfile::Version;
        }
    }
    TKPTObject tree;
    alarmcfgfile::WriteHeader(tree);
    for (const auto& line : Items) {
        if (!line->Group)
            continue;
        TScadaGroupItem* g = line->Group;
        // Only a line whose level, reference, delay, cycle count and cycle period are all valid is
        // written. Reference takes part in this test although the record does not store it.
        TParValue3 chain = g->GetParValue(LevelParameter);
        for (int number : {ReferenceParameter, DelayParameter, CycleCountParameter, CyclePeriodParameter})
            chain = GetParValueIfValid(g, static_cast<std::uint32_t>(number), chain);
        if (!TParValue3::is_valid(&chain))
            continue;
        const auto value = [&](int number) { return Low16(g->GetParValue(static_cast<std::uint32_t>(number))); };
        const alarmcfgfile::TRecord record{TargetNumberOf(line->Target), static_cast<std::uint16_t>(line->Code & 0xFFFF),
                                           value(LevelParameter), value(DelayParameter), value(CycleCountParameter),
                                           value(CyclePeriodParameter)};
        const QByteArray bytes = record.Encode();
        tree.AddData(RecordNode, bytes.constData(), alarmcfgfile::RecordSize);
    }
    // The records of lines this terminal does not have stay, after its own.
    if (merge)
        for (const TKPTNode* node : old->Children()) {
            if (node->ID != RecordNode || node->Size() != alarmcfgfile::RecordSize || !node->Data())
                continue;
            // Target and code decide whether an old record belongs to a line in Items; those that
            // do are dropped, so an older record does not follow the fresh one.
            const alarmcfgfile::TRecord r = alarmcfgfile::TRecord::Decode(node->Data());
            if (!FindAlarmConfigItem(Items, r.TargetNumber, r.Code))
                tree.AddData(RecordNode, node->Data(), alarmcfgfile::RecordSize);
        }
    // Written aside and renamed over the old file: a failed write keeps what it held.
    QString error;
    if (!sys::WriteFileAtomically(file, tree.SaveToBytes(), 0644, &error))
        sys::ShowErrorMessage(error);
}

void TAlarmCfgControl::ImportFromFile()
{
    if (!Client || !SettingsWritable())
        return;
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    sys::OpenFileRequest request;
    request.Filter = DialogFilter();
    request.DefaultExtension = QStringLiteral(".kptcs");
    request.InitialFolder = StoredFolder();
    request.FileMustExist = false;
    QString file;
    if (!dialog || !dialog->Execute(request, file))
        return;
    TBusyScope busy(*this);
    StoreFolder(file);
    QString error;
    const std::unique_ptr<TKPTObject> tree = LoadKPTFile(file, &error);
    if (!tree && !error.isEmpty()) {
        sys::ShowErrorMessage(error);
        return;
    }
    // A file that exists but has no usable tree or the wrong kind gets a message; a path without a
    // file falls through to the silent return below.
    if (QFileInfo::exists(file) && (!tree || alarmcfgfile::FileKind(*tree) != alarmcfgfile::Kind)) {
        ShowPopupMessage(CoreText(1175), 1);
        return;
    }
    if (!tree)
        return;
    const std::uint16_t version = alarmcfgfile::FileVersion(*tree);
    // A file is taken whole or not at all: one value the parameter cannot hold keeps every other.
    if (const QString refused = SettingsOutOfLimits(*tree, version); !refused.isEmpty()) {
        sys::ShowErrorMessage(CoreText(ValueOutOfRangeText) + QLatin1Char('\n') + refused);
        return;
    }
    TScadaClientParameters& handler = *Client->ParametersClient;
    handler.BeginParChanges();
    handler.SetChangeComment(CoreText(1176));
    const std::uint32_t userId = Client->Session ? Client->Session->UserID : 0;
    bool changed = false;
    // The loop runs over the terminal's lines, not the file's records, so records meant for other
    // terminals are simply never asked for. If none match, changed stays false and the set is
    // cancelled.
    for (const auto& line : Items) {
        alarmcfgfile::TRecord record;
        if (!line->Group || !FindAlarmConfigRecord(*tree, version, line->Code, line->Target, record))
            continue;
        // Always all four: no short-circuit.
        changed |= AddParChangeIfDifferent(Client, line->Group, LevelParameter, userId, record.Level);
        changed |= AddParChangeIfDifferent(Client, line->Group, DelayParameter, userId, record.Delay);
        changed |= AddParChangeIfDifferent(Client, line->Group, CycleCountParameter, userId, record.CycleCount);
        changed |= AddParChangeIfDifferent(Client, line->Group, CyclePeriodParameter, userId, record.CyclePeriod);
    }
    FinishChangeSet(changed);
}

// Uses the same record lookup as the import, so it judges exactly the lines the import would
// touch. Client must be set, because the limits come from the session.
QString TAlarmCfgControl::SettingsOutOfLimits(const TKPTObject& tree, std::uint16_t version) const
{
    QStringList refused;
    for (const auto& line : Items) {
        alarmcfgfile::TRecord record;
        if (!line->Group || !FindAlarmConfigRecord(tree, version, line->Code, line->Target, record))
            continue;
        const std::pair<int, double> settings[] = {{LevelParameter, record.Level},
                                                   {DelayParameter, record.Delay},
                                                   {CycleCountParameter, record.CycleCount},
                                                   {CyclePeriodParameter, record.CyclePeriod}};
        for (const auto& [number, value] : settings) {
            if (ParValueWithinLimits(Client, line->Group, static_cast<std::uint32_t>(number), value))
                continue;
            // The definition can be dereferenced without a test: ParValueWithinLimits returns true
            // when there is none, so the loop has already moved on.
            const TDefParameter* definition = line->Group->GetDefParameter(static_cast<std::uint32_t>(number));
            refused << QStringLiteral("%1, %2: %3").arg(line->Caption, definition->Caption).arg(value);
        }
    }
    return refused.join(QLatin1Char('\n'));
}

// Closes the set its callers opened with BeginParChanges; one of the two branches must run, or the
// set would stay pending. Client must not be null, while Grid may be.
void TAlarmCfgControl::FinishChangeSet(bool changed)
{
    TScadaClientParameters& handler = *Client->ParametersClient;
    if (changed) {
        handler.SendParChanges();
        if (Grid)
            Grid->Invalidate();
    } else {
        handler.CancelParChanges();
    }
}
