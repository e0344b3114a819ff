#include "demo/plant/DemoInstallation.h"

#include "demo/plant/DemoPhytotron.h"
#include "demo/plant/DemoReportSeries.h"

#include "foundation/BufferCipher.h"
#include "foundation/DecimalWords.h"
#include "foundation/TimeUtils.h"
#include "foundation/UniversalToLocal.h"
#include "model/KPTObject.h"
#include "protocol/LoginKeys.h"
#include "protocol/PayloadBytes.h"
#include "demo/plant/DemoImages.h"
#include "demo/plant/DemoPlantTables.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace fake {

namespace {

constexpr std::uint8_t Accepted = 8;
constexpr std::uint8_t Refused = 9;
constexpr std::uint32_t AccessDenied = 100;
constexpr std::uint32_t BadParameter = 107;
constexpr std::uint8_t SubSubscribe = 1;
constexpr std::uint8_t SubRefresh = 8;
constexpr std::uint8_t SubGroupTable = 10;
constexpr std::uint8_t SubCleanUp = 11;
constexpr std::uint8_t SubExportMemory = 20;
constexpr std::uint8_t SubImportMemory = 21;
constexpr std::uint8_t CodeAccepted = 13;
constexpr std::uint8_t CodeRefused = 12;
constexpr std::uint8_t TimeRefused = 10;
constexpr std::uint32_t RecordNotFound = 102;
constexpr std::uint32_t InvalidTerminal = 127;
constexpr std::uint16_t AlarmsTable = 8;
constexpr std::uint16_t ParChangesTable = 16;
constexpr std::uint8_t AlarmDone = 2;
constexpr std::uint8_t AlarmReadSettings = 19;
constexpr std::uint8_t AlarmWriteSettings = 20;
constexpr std::uint8_t AlarmRefused = 1;
constexpr std::uint8_t AlarmAcknowledge = 17;
constexpr std::uint8_t AlarmReset = 18;
constexpr double SampleStep = 5.0 / (24 * 60); // logged data: one sample every five minutes
constexpr std::uint32_t SampleLimit = 34464;

std::uint32_t WordAt(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(at + i < bytes.size() ? bytes[at + i] : 0);
    return value;
}

// Days since 1899-12-30: the time stamps of the wire (universal time for alarms and logged
// data) and of the plant's curves (local time).
double Days(const QDateTime& at)
{
    return static_cast<double>(at.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay()) +
           at.time().msecsSinceStartOfDay() / 86400000.0;
}

double MachineNowUtc()
{
    return Days(QDateTime::currentDateTimeUtc());
}

// The numbers of the first step of `step` days at or after `start` and of the last at or before
// `end`: a bound that is a whole step but a hair off it in floating point (a local midnight in
// universal time) is its own step.
double FirstStepIndex(double start, double step)
{
    return std::ceil(start / step - 1e-6);
}

double LastStepIndex(double end, double step)
{
    return std::floor(end / step + 1e-6);
}

// Every how many of `steps` logged values an answer of at most `limit` values takes. A window of
// one step more than the limit (both its ends counted) is not thinned: its last step is left out.
std::uint32_t ThinningStride(double steps, std::uint32_t limit)
{
    if (limit == 0 || !(steps > limit + 1.0))
        return 1;
    return static_cast<std::uint32_t>(std::min(std::ceil(steps / limit), 4294967295.0));
}

// Logging steps as a server keeps them: a whole number of milliseconds each, the stamp of a step
// worked out from its number. Added up step by step, the fraction of a day drifts off the minute
// within a month.
class LoggingSteps {
public:
    LoggingSteps(double start, double step)
        : stepMs(std::max<std::int64_t>(1, std::llround((step > 0 ? std::min(step, 1e6) : 0.0) * MsPerDay)))
    {
        const double first = FirstStepIndex(start * MsPerDay, static_cast<double>(stepMs));
        // A start that counts no step (not a number, beyond the calendar) serves none.
        valid = first >= -Countable / static_cast<double>(stepMs) && first <= Countable / static_cast<double>(stepMs);
        firstIndex = valid ? static_cast<std::int64_t>(first) : 0;
    }
    bool Valid() const { return valid; }
    // The stamp of the n-th step from the first at or after the start.
    double At(std::uint32_t n) const { return static_cast<double>((firstIndex + n) * stepMs) / MsPerDay; }
    // Every how many steps a server answers so that at most `limit` of them span the steps up to
    // `last`: a long window is thinned over its whole length, never cut off after `limit` steps.
    std::uint32_t StrideUpTo(double last, std::uint32_t limit) const
    {
        const double steps = std::floor(last * MsPerDay / static_cast<double>(stepMs)) - static_cast<double>(firstIndex) + 1;
        return ThinningStride(steps, limit);
    }

private:
    static constexpr double MsPerDay = 86400000.0;
    static constexpr double Countable = 1e15;
    std::int64_t stepMs;
    std::int64_t firstIndex = 0;
    bool valid = false;
};

// The wide short answer of 19 bytes: code, the command at byte 10 and a result word.
QByteArray ShortAnswer(char letter, std::uint8_t code, std::uint32_t terminal, std::uint8_t command,
                       std::uint32_t result)
{
    QByteArray p = Message(letter, code, QByteArray(17, 0));
    p.replace(6, 4, U32(terminal));
    p[10] = static_cast<char>(command);
    p.replace(11, 4, U32(result));
    return p;
}

// The answer that refuses with a result code (11 bytes).
QByteArray RefusedAnswer(std::uint32_t result)
{
    QByteArray p = Message('U', Refused, QByteArray(9, 0));
    p.replace(3, 4, U32(result));
    return p;
}

// A demo user as a server checks who may act on him: his levels and the rights of his record.
TUserRank DemoRank(const DemoPlant::User& user)
{
    return AccountRank(user.level, user.maxLevel, user.rights);
}

} // namespace

struct DemoInstallation::State {
    std::mutex guard;
    // Held while the log runs, so that a log replaced is no longer called once SetLog returns.
    std::mutex logCall;
    std::function<void(const QString&)> log;
    std::vector<std::uint16_t> handled;
    // Per link: the level of the user logged in, the subscription and its packet count.
    std::uint8_t level = 0;
    std::uint32_t userID = 0;
    std::uint32_t rights = 0;
    std::uint32_t nextChangeID = 1;
    std::uint64_t subscription = 0;
    std::uint64_t alarmSubscription = 0;
    std::uint32_t packetNumber = 0;
    std::map<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>, double> lastSent;
    // Each terminal's alarm signalling window (hhmm) and minutes before a cleared alarm goes.
    struct TerminalAlarmSettings {
        std::uint16_t from = 700;
        std::uint16_t to = 1900;
        std::uint16_t minutes = 1440;
    };
    std::map<std::uint32_t, TerminalAlarmSettings> alarmSettings;
    bool alive = true;
};

DemoSite::DemoSite() : alarms(plant, MachineNowUtc()) {}

double DemoInstallation::Now() const
{
    return Days(QDateTime::currentDateTime()) + ClockShift.load();
}

double DemoInstallation::NowUtc() const
{
    return MachineNowUtc() + ClockShift.load();
}

DemoInstallation::DemoInstallation(FakeServer& s, std::uint16_t protocolVersion, std::shared_ptr<DemoSite> shared)
    : server(s), site(shared ? std::move(shared) : std::make_shared<DemoSite>()), tables(s, site->plant.SharedTables()),
      plant(site->plant),
      protocol(protocolVersion), alarms(site->alarms), state(std::make_unique<State>())
{
    LoadDemoTables(tables, plant);
    server.OnConnect([this](FakeServer& link) {
        // A link made while the spell lasts is damaged from its greeting on.
        if (DamageSpell && DamageSpell->Begun())
            ApplyDamageSpell(link);
        Greet(link);
    });
    server.OnNotServed([this](FakeServer&, const Frame& f) {
        Log(QStringLiteral("request '%1'%2: not served").arg(QChar(f.letter())).arg(f.code()));
    });
    Handle('U', 50, [this](FakeServer& l, const Frame& f) { Hello(l, f); }, "hello");
    Handle('U', 51, [this](FakeServer& l, const Frame& f) { Login(l, f); }, "login");
    Handle('U', 52, [this](FakeServer& l, const Frame& f) { Verify(l, f); }, "verify user");
    Handle('U', 53, [this](FakeServer& l, const Frame& f) { ChangePassword(l, f); }, "password change");
    Handle('U', 58, [this](FakeServer& l, const Frame& f) { SetUserDisabled(l, f); }, "disable a user");
    Handle('U', 56, [this](FakeServer& l, const Frame& f) { SaveLockCode(l, f); }, "lock code");
    Handle('U', 57, [this](FakeServer& l, const Frame& f) { SaveAccount(l, f); }, "account settings");
    // A station ends the session of an operator who logs off and waits for the word.
    Handle('U', 59, [](FakeServer& l, const Frame& f) { l.Answer(f, Message('U', Accepted, {})); }, "end a session");
    Handle('U', 60, [](FakeServer& l, const Frame&) { l.TakeUnanswered(); }, "log off");
    Handle('U', 61, [](FakeServer& l, const Frame& f) { l.Answer(f, Message('U', Accepted, {})); },
           "last read message");
    // The write keys: a station's own key lifts the write lock, empty keys set it (0 granted).
    for (std::uint8_t code : {10, 11})
        Handle('U', code, [code](FakeServer& l, const Frame& f) {
            const bool granted = f.payload.mid(2, 5) != QByteArray(5, 0);
            l.Send(Frame{0, 0, Message('U', code, {std::uint8_t(granted ? 0 : 1)}), false, {}});
        }, "write key");
    Handle('?', 3, [](FakeServer& l, const Frame&) { l.TakeUnanswered(); }, "keep-alive");
    Handle('c', 21, [this](FakeServer& l, const Frame& f) { ListTerminals(l, f); }, "terminal list");
    Handle('c', 14, [this](FakeServer& l, const Frame& f) { ListTerminals(l, f); }, "terminal list");
    Handle('c', 45, [this](FakeServer& l, const Frame& f) { SetTerminalClock(l, f); }, "terminal clock");
    Handle('B', 3, [this](FakeServer& l, const Frame& f) { ListDevices(l, f); }, "device list");
    Handle('c', 44, [this](FakeServer& l, const Frame& f) { TerminalInfo(l, f); }, "terminal name");
    Handle('B', 14, [this](FakeServer& l, const Frame& f) { BusEvents(l, f); }, "bus events");
    Handle('B', 8, [this](FakeServer& l, const Frame& f) { FlashUpload(l, f); }, "firmware upload");
    Handle('B', 20, [this](FakeServer& l, const Frame& f) { WriteBootblock(l, f); }, "boot block");
    // Registers of the bus devices: the one word the station reads from the lights' controller
    // (the number of the strategy's first points group) is 1; written words are kept.
    Handle('B', 1, [this](FakeServer& l, const Frame& f) {
        if (LogBusWords.load())
            LogBusWord(f.payload);
        bus.ApplyDeviceCommand(f.payload);
        if (std::optional<QByteArray> reply; bus.AnswerBusRequest(f.payload, reply)) {
            if (reply)
                l.Answer(f, *reply);
            return;
        }
        l.Answer(f, bus.AnswerRegister(f.payload));
    }, "device word");
    Handle('P', 10, [this](FakeServer& l, const Frame& f) { Parameters(l, f); }, "parameters");
    Handle('P', 17, [this](FakeServer& l, const Frame& f) { WriteValues(l, f); }, "parameter write");
    Handle('P', 15, [this](FakeServer& l, const Frame& f) { StoreGroups(l, f); }, "group store");
    Handle('P', 19, [this](FakeServer& l, const Frame& f) { DeleteGroup(l, f); }, "group delete");
    Handle('P', 20, [this](FakeServer& l, const Frame& f) { PushConfiguration(l, f); }, "configuration push");
    Handle('E', 10, [this](FakeServer& l, const Frame& f) { SubscribeAlarms(l, f); }, "alarm list");
    Handle('E', AlarmAcknowledge, [this](FakeServer& l, const Frame& f) { AlarmCommand(l, f); }, "acknowledge alarm");
    Handle('E', AlarmReset, [this](FakeServer& l, const Frame& f) { AlarmCommand(l, f); }, "reset alarm");
    Handle('E', AlarmReadSettings, [this](FakeServer& l, const Frame& f) { AlarmSettings(l, f); },
           "terminal alarm settings");
    Handle('E', AlarmWriteSettings, [this](FakeServer& l, const Frame& f) { AlarmSettings(l, f); },
           "store terminal alarm settings");
    Handle('L', 12, [this](FakeServer& l, const Frame& f) { LoggedData(l, f); }, "logged data");
    Handle('L', 21, [this](FakeServer& l, const Frame& f) { ExportData(l, f); }, "export of logged data");
    Handle('L', 17, [this](FakeServer& l, const Frame& f) { PeriodTable(l, f); }, "period table of a report");
    Handle('t', 27, [this](FakeServer& l, const Frame& f) { Blob(l, f); }, "blob");
    Handle('t', 24, [this](FakeServer& l, const Frame& f) { l.Answer(f, blobs.Store(f)); }, "store blob");
    // Table requests are answered by the table service, the alarm history by the alarms; they
    // are logged here.
    for (std::uint8_t code : {4, 6, 7, 41, 44}) {
        const FakeServer::Handler served = [this](FakeServer& l, const Frame& f) {
            Log(QStringLiteral("table %1: request '%2'%3").arg(WordAt(f.payload, 6) & 0xFFFF).arg('t').arg(f.code()));
            if (f.is('t', 4))
                Subscribe(l, f);
            else
                tables.Serve(l, f);
        };
        server.On('t', code, served);
    }
}

DemoInstallation::~DemoInstallation()
{
    {
        std::lock_guard lock(state->guard);
        state->alive = false;
    }
    for (std::uint16_t key : state->handled)
        server.Ignore(static_cast<char>(key & 0xFF), static_cast<std::uint8_t>(key >> 8));
    for (std::uint8_t code : {4, 6, 7, 41, 44})
        server.Ignore('t', code);
    server.OnConnect({});
    server.OnNotServed({});
    server.Barrier();
}

void DemoInstallation::LogBusWord(const QByteArray& payload) const
{
    const std::optional<DemoBusRequest> r = DecodeBusRequest(payload);
    if (!r)
        return;
    Log(QStringLiteral("bus word: terminal %1 device %2 %3 %4[%5]")
            .arg(r->terminal)
            .arg(r->address)
            .arg(QLatin1String(r->write ? "write" : "read"))
            .arg(QStringLiteral("0x%1").arg(r->property, 8, 16, QLatin1Char('0')))
            .arg(r->index));
}

void DemoInstallation::SetLog(std::function<void(const QString&)> log)
{
    std::lock_guard lock(state->logCall);
    state->log = std::move(log);
}

void DemoInstallation::Log(const QString& line) const
{
    std::lock_guard lock(state->logCall);
    if (state->log)
        state->log(line);
}

void DemoInstallation::Handle(char letter, std::uint8_t code, FakeServer::Handler handler, const char* what)
{
    state->handled.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(letter) | (code << 8)));
    server.On(letter, code, [this, handler = std::move(handler), letter, code, what](FakeServer& l, const Frame& f) {
        Log(QStringLiteral("request '%1'%2: %3").arg(QChar(letter)).arg(code).arg(QLatin1String(what)));
        handler(l, f);
    });
}

// ---- greeting and users ----

void DemoInstallation::Greet(FakeServer& s)
{
    {
        std::lock_guard lock(state->guard);
        state->level = 0;
        state->rights = 0;
        ++state->subscription; // pushes of an earlier link end
        ++state->alarmSubscription;
        state->packetNumber = 0;
        state->lastSent.clear();
    }
    Log(QStringLiteral("connection %1 opened").arg(s.Connections()));
    TKPTObject info;
    QByteArray words(13, 0);
    // The server's own version 147.1; servers before protocol 146 give their protocol instead.
    words.replace(0, 2, U16(147));
    words.replace(2, 2, U16(1));
    words.replace(4, 2, U16(protocol >= 146 ? 147 : protocol));
    words.replace(6, 2, U16(protocol >= 146 ? 1 : 30));
    words[12] = 1; // a login is required
    info.AddData(6, words.constData(), 13);
    if (protocol >= 146) {
        QByteArray packed(12, 0);
        packed.replace(0, 2, U16(ProtocolMinor));
        packed.replace(6, 2, U16(protocol));
        info.AddData(1, packed.constData(), 12);
    }
    info.AddString(2, QStringLiteral("Demo installation"));
    info.AddString(4, QStringLiteral("Kwekerij De Kas"));
    const QByteArray number = U32(4711) + U32(0);
    info.AddData(3, number.constData(), 8);
    info.AddData(5, ServerBlob.constData(), static_cast<std::uint32_t>(ServerBlob.size()));
    s.SendWithStream(Message('?', 2), info.SaveToBytes());
}

void DemoInstallation::Hello(FakeServer& s, const Frame& f)
{
    QByteArray answer = Message('U', Accepted, QByteArray(9, 0));
    if (protocol >= 146) {
        answer += U32(1);               // session ID
        answer += QByteArray(32, 'k');  // session key
    }
    s.Answer(f, answer);
}

QString DemoInstallation::Secret(const QByteArray& stream, std::uint16_t id)
{
    TKPTObject tree;
    try {
        tree.LoadFromBytes(stream);
    } catch (...) {
        return {};
    }
    const TKPTNode* node = tree.FindChild(id);
    if (!node)
        return {};
    TByteBuffer data = TByteBuffer::FromBytes(node->Data(), static_cast<std::int32_t>(node->Size()));
    EncryptBufferRC4(data, LoginPasswordKey(),
                     TByteBuffer::FromBytes(ServerBlob.constData(), static_cast<std::int32_t>(ServerBlob.size())));
    return QString::fromUtf8(reinterpret_cast<const char*>(data.Data()), data.Length());
}

void DemoInstallation::Login(FakeServer& s, const Frame& f)
{
    QString login;
    try {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        tree.GetChildString(10, login);
    } catch (...) {
    }
    // Clients of servers before protocol 141 send no password: those servers know the name only.
    std::optional<DemoPlant::User> user = plant.Check(login, Secret(f.stream, 14));
    if (!user && protocol < 141)
        user = plant.UserNamed(login);
    if (!user) {
        Log(QStringLiteral("login of \"%1\" refused").arg(login));
        s.Answer(f, RefusedAnswer(AccessDenied));
        return;
    }
    if (int left = UnreadableLoginAnswers.load();
        left > 0 && UnreadableLoginAnswers.compare_exchange_strong(left, left - 1)) {
        Log(QStringLiteral("login of \"%1\" answered unreadably").arg(login));
        QByteArray garbage(13, '\x5a');
        garbage[0] = 'U';
        s.Answer(f, garbage);
        return;
    }
    if (const std::int64_t code = RefuseLoginsWith.load(); code >= 0) {
        Log(QStringLiteral("login of \"%1\" refused with %2").arg(login).arg(code));
        s.Answer(f, RefusedAnswer(static_cast<std::uint32_t>(code)));
        return;
    }
    {
        std::lock_guard lock(state->guard);
        state->level = user->level;
        state->userID = user->id;
        state->rights = user->rights;
    }
    // The tables check what this user writes to the users and their groups.
    tables.SetWriter(TableWriter{user->id, user->level, user->rights});
    Log(QStringLiteral("login of \"%1\" at level %2").arg(login).arg(user->level));
    QByteArray p = Message('U', Accepted, QByteArray(38, 0));
    p[7] = static_cast<char>(user->level);
    p[8] = static_cast<char>(user->maxLevel);
    p.replace(9, 4, U32(user->id));
    p.replace(13, 4, U32(user->rights));
    const DemoPlant::Account account = plant.AccountOf(user->id);
    p.replace(17, 4, U32(account.minutes));
    p[21] = static_cast<char>(account.autoLogoff);
    p[22] = static_cast<char>(account.autoLock);
    p.replace(36, 4, U32(user->id));
    TKPTObject names;
    names.AddString(12, user->login);
    names.AddString(10, user->fullName);
    s.AnswerWithStream(f, p, names.SaveToBytes());
    if (const int dropMs = DropLinkAfterLoginMs.load(); dropMs > 0) {
        Log(QStringLiteral("ending the link %1 ms after the login").arg(dropMs));
        s.CloseLink(dropMs);
    }
}

bool DemoInstallation::Proves(std::uint32_t userID, const QByteArray& stream, std::uint16_t node,
                              std::uint16_t other) const
{
    return plant.Verify(userID, Secret(stream, node)) || plant.Verify(userID, Secret(stream, other));
}

// The lock panel's check: the password or the lock code of the user the session names.
void DemoInstallation::Verify(FakeServer& s, const Frame& f)
{
    if (Proves(WordAt(f.payload, 6), f.stream, 14, 16)) {
        s.Answer(f, Message('U', Accepted, QByteArray(32, 0)));
        return;
    }
    Log(QStringLiteral("user check refused"));
    s.Answer(f, RefusedAnswer(AccessDenied));
}

// A password change: the user's own (user 0, the user of the link), proved by the old password;
// or, naming the user and without an old password, a reset by a user who may manage the users and
// is not below the user.
void DemoInstallation::ChangePassword(FakeServer& s, const Frame& f)
{
    const TableWriter writer = LinkWriter();
    const std::uint32_t named = WordAt(f.payload, 6);
    const std::uint32_t userID = named == 0 ? writer.userID : named;
    const std::optional<DemoPlant::User> user = plant.UserWithID(userID);
    const QString oldPassword = Secret(f.stream, 15);
    const QString newPassword = Secret(f.stream, 14);
    if (f.payload.size() != 10 || !user || newPassword.isEmpty()) {
        Log(QStringLiteral("password change refused: no such user or no password"));
        s.Answer(f, RefusedAnswer(BadParameter));
        return;
    }
    const bool reset = named != 0 && oldPassword.isEmpty();
    const bool proved =
        reset ? MayManageUser(writer, DemoRank(*user)) : plant.Check(user->login, oldPassword).has_value();
    if (!proved) {
        Log(QStringLiteral("password change of user %1 refused: not proved").arg(userID));
        s.Answer(f, RefusedAnswer(AccessDenied));
        return;
    }
    plant.SetPasswordOf(userID, newPassword);
    Log(QStringLiteral("password of user %1 changed%2")
            .arg(userID)
            .arg(reset ? QStringLiteral(" by a reset") : QString()));
    s.Answer(f, Message('U', Accepted, {}));
}

// The user manager's disabling of a user, or his enabling again: a disabled user logs in no more.
void DemoInstallation::SetUserDisabled(FakeServer& s, const Frame& f)
{
    const std::uint32_t userID = WordAt(f.payload, 2);
    const std::optional<DemoPlant::User> user = plant.UserWithID(userID);
    const bool disabled = f.payload.size() == 8 && f.payload[6] != 0;
    if (f.payload.size() != 8 || !user || !MayManageUser(LinkWriter(), DemoRank(*user)) ||
        !plant.SetDisabled(userID, disabled)) {
        Log(QStringLiteral("disabling of user %1 refused").arg(userID));
        s.Answer(f, RefusedAnswer(AccessDenied));
        return;
    }
    Log(QStringLiteral("user %1 %2")
            .arg(userID)
            .arg(disabled ? QStringLiteral("disabled") : QStringLiteral("enabled")));
    s.Answer(f, Message('U', Accepted, {}));
}

TableWriter DemoInstallation::LinkWriter() const
{
    std::lock_guard lock(state->guard);
    return TableWriter{state->userID, state->level, state->rights};
}

// The account page's and the lock band's saves are proved alike, by the lock code or password of
// the user they are for; a lock code the keypad cannot type is refused, and so is what `store`
// does not take. A wrong proof is answered at once, so the station can say so.
void DemoInstallation::SaveLockSettings(FakeServer& s, const Frame& f, const LockSave& save)
{
    if (f.payload.size() != save.payloadSize || !Proves(save.userID, f.stream, 17, 15)) {
        Log(QStringLiteral("%1 refused: not proved").arg(save.what));
        s.Answer(f, RefusedAnswer(AccessDenied));
        return;
    }
    const QString lockCode = Secret(f.stream, 16);
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if ((!lockCode.isEmpty() && !fourDigits.match(lockCode).hasMatch()) || !save.store(lockCode)) {
        Log(QStringLiteral("%1 refused: out of range").arg(save.what));
        s.Answer(f, RefusedAnswer(BadParameter));
        return;
    }
    Log(QStringLiteral("%1 of user %2 saved%3")
            .arg(save.what)
            .arg(save.userID)
            .arg(lockCode.isEmpty() ? QString() : QStringLiteral(" with a new lock code")));
    s.Answer(f, Message('U', Accepted, {}));
}

// The account page's save: the lock time, the two automatic actions and, when one is given, the
// new lock code, which opens the keypad from then on.
void DemoInstallation::SaveAccount(FakeServer& s, const Frame& f)
{
    const std::uint32_t userID = WordAt(f.payload, 6);
    SaveLockSettings(s, f, {QStringLiteral("account settings"), userID, 16, [&](const QString& lockCode) {
        const DemoPlant::Account account{WordAt(f.payload, 10), static_cast<std::uint8_t>(f.payload[14]),
                                         static_cast<std::uint8_t>(f.payload[15])};
        return account.minutes <= 59 && plant.SaveAccount(userID, account, lockCode);
    }});
}

// The lock band's save: a new lock code for the user logged in on this link, who then locks.
void DemoInstallation::SaveLockCode(FakeServer& s, const Frame& f)
{
    const std::uint32_t userID = LinkWriter().userID;
    SaveLockSettings(s, f, {QStringLiteral("lock code"), userID, 6, [&](const QString& lockCode) {
        return !lockCode.isEmpty() && plant.SaveLockCode(userID, lockCode);
    }});
}

// ---- terminals ----

void DemoInstallation::ListTerminals(FakeServer& s, const Frame& f)
{
    // The same code with a terminal and kind 8 (look for it again) or 9 (leave it alone) switches
    // the server's connection to one terminal.
    if (f.payload.size() == 17 && (f.payload[8] == 8 || f.payload[8] == 9)) {
        Log(QStringLiteral("connection of terminal %1 %2")
                .arg(WordAt(f.payload, 6) & 0xFFFF)
                .arg(f.payload[8] == 9 ? QStringLiteral("disabled") : QStringLiteral("enabled")));
        s.Answer(f, Message('c', 13, QByteArray(15, 0)));
        return;
    }
    TKPTObject tree;
    for (const DemoPlant::Terminal& t : plant.Terminals()) {
        TKPTNode* node = tree.AddInt32(2, t.number);
        node->AddString(1, t.name);
        node->AddString(7, t.shortName.isEmpty() ? QStringLiteral("T%1").arg(t.number) : t.shortName);
        node->AddInt32(8, static_cast<std::int32_t>(t.site));
        // The long form of the record, as a terminal with a boot loader reports itself.
        std::uint8_t info[30] = {};
        PutU16(info + 2, t.deviceType);
        PutU32(info + 4, TerminalSerial(t.number));
        PutU16(info + 8, 3);               // firmware generation
        PutU16(info + 12, t.deviceVersion);
        PutU16(info + 16, t.application);
        PutU16(info + 18, 100);            // application version 1.00
        PutU16(info + 22, TerminalBootLoader);
        node->AddData(3, info, sizeof info);
        std::uint8_t status[53] = {};
        PutU32(status, t.number);
        status[4] = 2; // online
        const double clock = clocks.LocalTime(t.number, Now());
        PutF64(status + 27, clock);
        PutF64(status + 35, clock);
        node->AddData(5, status, sizeof status);
    }
    s.AnswerWithStream(f, Message('c', 15, QByteArray(4, 0)), tree.SaveToBytes());
}

// A station sets a terminal's clock: 14 bytes, the terminal number at 2 and the time (UTC) at 6.
void DemoInstallation::SetTerminalClock(FakeServer& s, const Frame& f)
{
    const auto terminal = static_cast<std::uint16_t>(WordAt(f.payload, 2));
    const auto& all = plant.Terminals();
    const bool known = std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.number == terminal; });
    if (f.payload.size() != 14 || !known) {
        s.Answer(f, Message('c', TimeRefused, QByteArray(4, 0)));
        return;
    }
    clocks.Set(terminal, F64At(f.payload, 6), NowUtc());
    Log(QStringLiteral("clock of terminal %1 set").arg(terminal));
    s.Answer(f, Message('c', Accepted, QByteArray(4, 0)));
}

// Each terminal reports the boards of its bus (none while its bus is off). A request for all
// terminals is refused as servers do, so that the client asks terminal by terminal.
void DemoInstallation::ListDevices(FakeServer& s, const Frame& f)
{
    const bool wide = f.payload.size() == 19;
    if (!wide && f.payload.size() != 17)
        return;
    const std::uint32_t terminal = wide ? WordAt(f.payload, 6) : (WordAt(f.payload, 6) & 0xFFFF);
    if (!wide && terminal == 0xFFFF) {
        // Servers before protocol 141 refuse the request for all terminals and report each
        // terminal's list on its own (from protocol 140 on).
        s.Answer(f, Message('B', 11, QByteArray(15, 0)));
        if (protocol >= 140)
            for (const DemoPlant::Terminal& t : plant.Terminals())
                s.SendWithStream(Message('B', 4, QByteArray(8, 0)), bus.TreeList(t.number));
        return;
    }
    if (terminal > 0xFFFF || !bus.Knows(static_cast<std::uint16_t>(terminal))) {
        s.Answer(f, wide ? ShortAnswer('B', 11, 0, 3, InvalidTerminal) : Message('B', 11, QByteArray(15, 0)));
        return;
    }
    if (wide)
        s.AnswerWithStream(f, Message('B', 4, QByteArray(8, 0)), bus.TreeList(static_cast<std::uint16_t>(terminal)));
    else
        s.Answer(f, bus.ShortList(static_cast<std::uint16_t>(terminal)));
}

// A terminal's name or short name (mask bit 2 or 4), taken from protocol 141 on and listed with
// the terminals from then on.
void DemoInstallation::TerminalInfo(FakeServer& s, const Frame& f)
{
    constexpr int TextOffset = 23;
    constexpr int TextBytes = 50;
    const std::uint32_t terminal = WordAt(f.payload, 6);
    const std::uint32_t mask = WordAt(f.payload, 10);
    const QByteArray field = f.payload.mid(TextOffset, TextBytes);
    const QString text = QString::fromUtf8(field.left(field.indexOf('\0') < 0 ? field.size() : field.indexOf('\0')));
    const bool shortName = (mask & 16) != 0;
    if (protocol < 141 || f.payload.size() < TextOffset + TextBytes || (mask & (4 | 16)) == 0 ||
        !plant.RenameTerminal(static_cast<std::uint16_t>(terminal), text, shortName)) {
        Log(QStringLiteral("terminal %1: name refused").arg(terminal));
        s.Answer(f, ShortAnswer('c', 11, terminal, 44, InvalidTerminal));
        return;
    }
    Log(QStringLiteral("terminal %1: %2 \"%3\"").arg(terminal).arg(shortName ? "short name" : "name", text));
    s.Answer(f, ShortAnswer('c', CodeAccepted, terminal, 44, 0));
}

// ---- parameters ----

namespace {

constexpr std::uint32_t GroupRecordSize = 30;
// The type of a value record that carries a variant word (quantity and value) instead of a number.
constexpr std::uint8_t VariantWordValue = 2;

// A group as the group tables and their announcements carry it (30 bytes, the label and alias).
TKPTNode* AddGroupRecord(TKPTNode& terminal, const DemoGroupStore::Stored& stored, std::uint32_t creationKey = 0)
{
    const DemoPlant::Group& g = stored.group;
    std::uint8_t record[GroupRecordSize] = {};
    PutU32(record, g.id);
    PutU32(record + 4, g.parent);
    PutU32(record + 8, g.offset);
    PutU32(record + 12, g.definition);
    PutU32(record + 16, creationKey);
    record[28] = g.kind;
    TKPTNode* group = terminal.AddData(10, record, sizeof record);
    group->AddString(1, g.label);
    group->AddString(2, stored.alias);
    return group;
}

} // namespace

QByteArray DemoInstallation::GroupTables(std::int32_t terminal) const
{
    TKPTObject tree;
    for (const DemoPlant::Terminal& t : plant.Terminals()) {
        if (terminal >= 0 && terminal != t.number)
            continue;
        TKPTNode* node = tree.AddInt32(1, t.number);
        const std::vector<DemoPlant::SegmentFunction> functions = DemoPlant::SegmentFunctionsOf(t);
        if (!functions.empty()) {
            TKPTNode* list = node->AddInt32(12, static_cast<std::int32_t>(functions.size()));
            for (const DemoPlant::SegmentFunction& sf : functions) {
                std::uint8_t record[8] = {};
                PutU16(record, sf.number);
                PutU16(record + 2, sf.version);
                PutU16(record + 6, sf.flags);
                list->AddData(1, record, sizeof record);
            }
        }
        for (const DemoGroupStore::Stored& stored : storedGroups.GroupsOf(t.number, plant.Groups()))
            AddGroupRecord(*node, stored);
    }
    return tree.SaveToBytes();
}

QByteArray DemoInstallation::ValuePacket(bool full)
{
    const double now = Now();
    TKPTObject tree;
    std::lock_guard lock(state->guard);
    for (const DemoPlant::Terminal& t : plant.Terminals()) {
        TKPTNode* terminal = nullptr;
        for (const DemoPlant::Group& g : plant.Groups()) {
            if (g.terminal != t.number || storedGroups.Deleted(g.terminal, g.id))
                continue;
            TKPTNode* group = nullptr;
            for (const DemoPlant::Parameter& p : DemoPlant::ParametersOf(g.definition)) {
                const double value = plant.Value(g, p.parID, now);
                auto& last = state->lastSent[{g.terminal, g.id, p.parID}];
                if (!full && last == value)
                    continue;
                last = value;
                if (!terminal)
                    terminal = tree.AddInt32(1, t.number);
                if (!group)
                    group = terminal->AddInt32(11, static_cast<std::int32_t>(g.id));
                std::uint8_t record[12] = {};
                PutU32(record, p.parID);
                const std::optional<std::uint16_t> quantity = DemoPlant::IOQuantity(g, p.parID);
                if (quantity)
                    PutU32(record + 4, TVariant32::Make(*quantity, value));
                else
                    PutF64(record + 4, value);
                TKPTNode* node = group->AddData(1, record, sizeof record);
                if (quantity)
                    node->Type = VariantWordValue;
            }
        }
    }
    return tree.SaveToBytes();
}

void DemoInstallation::SendValues()
{
    bool full;
    {
        std::lock_guard lock(state->guard);
        full = state->packetNumber == 0;
    }
    const QByteArray values = ValuePacket(full);
    std::uint32_t number;
    {
        std::lock_guard lock(state->guard);
        number = ++state->packetNumber;
    }
    server.SendWithStream(Message('P', 16, QByteArray(4, 0) + U32(number)), values);
}

void DemoInstallation::Push(std::uint64_t subscription)
{
    {
        std::lock_guard lock(state->guard);
        if (!state->alive || subscription != state->subscription)
            return;
    }
    SendValues();
    server.Later(PushIntervalMs, [this, subscription] { Push(subscription); });
}

void DemoInstallation::Parameters(FakeServer& s, const Frame& f)
{
    // The memory transfers of a wide terminal number are the only 19-byte requests.
    if (f.payload.size() == 19) {
        TransferMemory(s, f, WordAt(f.payload, 6), static_cast<std::uint8_t>(f.payload[10]));
        return;
    }
    if (f.payload.size() < 13)
        return;
    const std::uint8_t sub = static_cast<std::uint8_t>(f.payload[8]);
    const auto argument = static_cast<std::int32_t>(WordAt(f.payload, 9));
    if (sub == SubExportMemory) {
        TransferMemory(s, f, WordAt(f.payload, 6) & 0xFFFF, sub);
    } else if (sub == SubCleanUp) {
        // Sent without waiting: nothing goes back.
        Log(QStringLiteral("group tables of terminal %1 cleaned up").arg(argument));
        s.TakeUnanswered();
    } else if (sub == SubGroupTable) {
        s.AnswerWithStream(f, Message('P', 14, QByteArray(4, 0)), GroupTables(argument));
    } else if (sub == SubSubscribe) {
        std::uint64_t subscription;
        {
            std::lock_guard lock(state->guard);
            subscription = ++state->subscription;
            state->packetNumber = 0;
            state->lastSent.clear();
        }
        s.Answer(f, Message('P', CodeAccepted, QByteArray(17, 0)));
        s.Later(50, [this, subscription] { Push(subscription); });
    } else if (sub == SubRefresh) {
        const QByteArray values = ValuePacket(true);
        std::uint32_t number;
        {
            std::lock_guard lock(state->guard);
            number = state->packetNumber;
        }
        s.AnswerWithStream(f, Message('P', 14, QByteArray(4, 0) + U32(number)), values);
    }
}

// A back-up of a terminal's parameter memory gets its image attached; a restore, which takes a
// user who may change the memory, replaces it with an image of the same length.
void DemoInstallation::TransferMemory(FakeServer& s, const Frame& f, std::uint32_t terminal, std::uint8_t sub)
{
    constexpr std::uint8_t RestoreLevel = 30;
    if (sub != SubExportMemory && sub != SubImportMemory)
        return;
    const auto& all = plant.Terminals();
    const bool known = std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.number == terminal; });
    std::uint8_t level;
    {
        std::lock_guard lock(state->guard);
        level = state->level;
    }
    const std::uint32_t refusal = !known ? InvalidTerminal
                                  : sub == SubImportMemory && level < RestoreLevel ? AccessDenied
                                                                                   : 0;
    if (refusal != 0) {
        Log(QStringLiteral("memory of terminal %1: %2 refused (%3)")
                .arg(terminal)
                .arg(sub == SubExportMemory ? "back-up" : "restore")
                .arg(refusal));
        s.Answer(f, Message('P', CodeRefused, QByteArray(7, 0) + U32(refusal)));
        return;
    }
    const auto number = static_cast<std::uint16_t>(terminal);
    if (const std::int64_t word = FailBackUpsWith.load(); sub == SubExportMemory && word >= 0) {
        Log(QStringLiteral("memory of terminal %1: back-up answered as failed with result %2").arg(terminal).arg(word));
        s.Answer(f, Message('P', CodeRefused, QByteArray(7, 0) + U32(static_cast<std::uint32_t>(word))));
        return;
    }
    if (sub == SubExportMemory && HalveBackUps) {
        const QByteArray image = memory.Image(number);
        const QByteArray half = image.left(image.size() / 8 * 4); // in whole words
        Log(QStringLiteral("memory of terminal %1: back-up of %2 of its %3 bytes, no size announced")
                .arg(terminal)
                .arg(half.size())
                .arg(image.size()));
        Frame answer;
        answer.requestId = f.requestId;
        answer.payload = Message('P', CodeAccepted, QByteArray(17, 0));
        answer.hasStream = true;
        answer.stream = half;
        s.Send(answer);
        return;
    }
    if (sub == SubExportMemory) {
        const QByteArray image = memory.Image(number);
        Log(QStringLiteral("memory of terminal %1: back-up of %2 bytes").arg(terminal).arg(image.size()));
        s.AnswerWithStream(f, Message('P', CodeAccepted, QByteArray(17, 0)), image);
        return;
    }
    // A controller takes only an image of its own memory's length.
    if (const qsizetype length = memory.Image(number).size(); f.stream.size() != length) {
        Log(QStringLiteral("memory of terminal %1: restore of %2 bytes refused (its memory is %3 bytes)")
                .arg(terminal)
                .arg(f.stream.size())
                .arg(length));
        s.Answer(f, Message('P', CodeRefused, QByteArray(7, 0) + U32(BadParameter)));
        return;
    }
    memory.Restore(number, f.stream);
    Log(QStringLiteral("memory of terminal %1: restore of %2 bytes").arg(terminal).arg(f.stream.size()));
    s.Answer(f, Message('P', CodeAccepted, QByteArray(17, 0)));
}

// Every record is stored, or none when a refusal is scripted; new groups get ids and the stored
// records go out to the station as an announcement, as a server's do.
void DemoInstallation::StoreGroups(FakeServer& s, const Frame& f)
{
    TKPTObject answer;
    TKPTObject announcement;
    std::size_t count = 0;
    try {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        for (const TKPTNode* terminal : tree.Children()) {
            if (terminal->ID != 1 || terminal->Size() != 4 || storedGroups.RefuseStores)
                continue;
            const auto number = static_cast<std::uint16_t>(terminal->AsPointer());
            TKPTNode* answered = answer.AddInt32(1, number);
            TKPTNode* announced = announcement.AddInt32(1, number);
            for (const TKPTNode* record : terminal->Children()) {
                if (record->ID != 10 || record->Size() != GroupRecordSize)
                    continue;
                const std::uint8_t* p = record->Data();
                DemoGroupStore::Stored stored;
                stored.group = {number, GetU32(p), GetU32(p + 12), GetU32(p + 8), {}, GetU32(p + 4)};
                record->GetChildString(1, stored.group.label);
                record->GetChildString(2, stored.alias);
                const std::uint32_t key = GetU32(p + 16);
                stored.group.id = storedGroups.Store(stored, plant.Groups());
                std::uint8_t entry[16] = {};
                PutU32(entry, key);
                PutU32(entry + 4, stored.group.id);
                PutU32(entry + 8, stored.group.offset);
                answered->AddData(13, entry, sizeof entry);
                stored.group.kind = 1;
                AddGroupRecord(*announced, stored, key);
                ++count;
            }
        }
    } catch (...) {
        count = 0;
    }
    if (count == 0) {
        Log(QStringLiteral("group store refused"));
        s.Answer(f, Message('P', CodeRefused, QByteArray(4, 0)));
        return;
    }
    Log(QStringLiteral("%1 group(s) stored").arg(count));
    s.AnswerWithStream(f, Message('P', CodeAccepted, QByteArray(4, 0)), answer.SaveToBytes(),
                       storedGroups.StoreAnswerDelayMs);
    s.SendWithStream(Message('P', 18, QByteArray(4, 0)), announcement.SaveToBytes());
}

void DemoInstallation::DeleteGroup(FakeServer& s, const Frame& f)
{
    std::int32_t terminal = -1;
    std::int32_t id = -1;
    try {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        tree.GetChildInt32(1, terminal);
        tree.GetChildInt32(11, id);
    } catch (...) {
    }
    if (storedGroups.RefuseDeletes || terminal < 0 ||
        !storedGroups.Delete(static_cast<std::uint16_t>(terminal), static_cast<std::uint32_t>(id), plant.Groups())) {
        Log(QStringLiteral("group delete refused"));
        s.Answer(f, Message('P', CodeRefused, QByteArray(4, 0)));
        return;
    }
    Log(QStringLiteral("group %1 of terminal %2 deleted").arg(id).arg(terminal));
    s.Answer(f, Message('P', CodeAccepted, QByteArray(4, 0)));
    // A deleted group is gone from the terminal's table. An announced record, whatever its kind,
    // would put it back in a station's list, so the table itself is announced as changed: a
    // station reads it again and finds the group gone.
    const QByteArray changed =
        QByteArray(4, 0) + U16(0) + QByteArray(1, 1) + U32(1) + U32(static_cast<std::uint32_t>(terminal));
    s.Send(Frame{0, 0, Message('P', 11, changed), false, {}});
}

void DemoInstallation::PushConfiguration(FakeServer& s, const Frame& f)
{
    const bool refused = storedGroups.RefuseConfigurations;
    Log(QStringLiteral("configuration push of %1 bytes %2").arg(f.stream.size()).arg(refused ? "refused" : "taken"));
    s.Answer(f, Message('P', refused ? CodeRefused : CodeAccepted, QByteArray(4, 0)));
}

// A change set is taken whole or not at all: every value must name a served parameter the
// user may change. Taken values go out again as changes, as a server's do.
void DemoInstallation::WriteValues(FakeServer& s, const Frame& f)
{
    std::uint8_t level;
    {
        std::lock_guard lock(state->guard);
        level = state->level;
    }
    struct Change {
        DemoPlant::Group group;
        std::uint32_t parID;
        double value; // as the wire carries it
    };
    std::vector<Change> changes;
    bool allowed = true;
    QString reason;
    try {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        tree.GetChildString(100, reason);
        for (const TKPTNode* terminal : tree.Children()) {
            if (terminal->ID != 1 || terminal->Size() != 4)
                continue;
            for (const TKPTNode* groupNode : terminal->Children()) {
                if (groupNode->ID != 11 || groupNode->Size() != 4)
                    continue;
                // The plant's groups, then those only stations stored; a deleted group takes nothing.
                const auto number = static_cast<std::uint16_t>(terminal->AsPointer());
                const std::uint32_t id = groupNode->AsPointer();
                const DemoPlant::Group* served = storedGroups.Deleted(number, id) ? nullptr : plant.FindGroup(number, id);
                const std::optional<DemoPlant::Group> group =
                    served ? std::optional<DemoPlant::Group>(*served) : storedGroups.Find(number, id, plant.Groups());
                for (const TKPTNode* value : groupNode->Children()) {
                    if (value->ID != 2 || value->Size() != 12)
                        continue;
                    const std::uint32_t parID = GetU32(value->Data());
                    const DemoPlant::Parameter* par = group ? DemoPlant::FindParameter(group->definition, parID) : nullptr;
                    if (!par || level < par->writeLevel) {
                        allowed = false;
                        continue;
                    }
                    const std::uint8_t* bytes = value->Data() + 4;
                    double wire = 0;
                    if (value->Type == 0)
                        wire = GetF64(bytes);
                    else if (value->Type == 1)
                        wire = static_cast<double>(static_cast<std::int64_t>(
                            std::uint64_t(GetU32(bytes)) | (std::uint64_t(GetU32(bytes + 4)) << 32)));
                    else
                        wire = GetU32(bytes);
                    changes.push_back({*group, parID, wire});
                }
            }
        }
    } catch (...) {
        allowed = false;
    }
    if (!allowed || changes.empty()) {
        Log(QStringLiteral("parameter write refused (level %1)").arg(level));
        s.Answer(f, Message('P', CodeRefused, QByteArray(4, 0)));
        return;
    }
    for (const Change& c : changes) {
        LogChange(s, c.group, c.parID, plant.Value(c.group, c.parID, Now()), c.value, reason);
        plant.Write(c.group, c.parID, c.value);
    }
    Log(QStringLiteral("parameter write of %1 value(s) stored").arg(changes.size()));
    s.Answer(f, Message('P', CodeAccepted, QByteArray(4, 0)));
    bool subscribed;
    {
        std::lock_guard lock(state->guard);
        subscribed = state->packetNumber > 0;
    }
    if (subscribed)
        SendValues(); // the new values go out as changes at once
}

// ---- the change log (table 16) ----

// The key a change record carries beside its fields (terminal, group, ParID), as a subscription's
// filter names it; the viewer reads only child 1, the reason.
constexpr std::uint16_t ChangeKeyNode = 99;

QByteArray ChangeKey(std::uint16_t terminal, std::uint32_t group, std::uint32_t parID)
{
    return U32(terminal) + U32(group) + U32(parID);
}

bool PickChange(const TreeNode& record, const QByteArray& filter)
{
    for (const TreeNode& child : record.children)
        if (child.id == ChangeKeyNode)
            return filter.left(12) == child.payload;
    return false;
}

std::vector<TreeNode> DemoInstallation::StoreChange(std::uint16_t terminal, std::uint32_t group, std::uint32_t parID,
                                                    double time, double before, double after, std::uint32_t user,
                                                    const QString& reason)
{
    std::uint32_t id;
    {
        std::lock_guard lock(state->guard);
        id = state->nextChangeID++;
    }
    TreeNode record{1, U32(id) + U32(user) + U32(0) + F64(time) + F64(before) + F64(after), {}};
    if (!reason.isEmpty())
        record.children.push_back(TreeNode{1, reason.toUtf8(), {}});
    const QByteArray key = ChangeKey(terminal, group, parID);
    record.children.push_back(TreeNode{ChangeKeyNode, key, {}});
    return tables.PrependRecord(ParChangesTable, std::move(record), PickChange, key);
}

void DemoInstallation::AddLoggedChange(std::uint16_t terminal, std::uint32_t group, std::uint32_t parID, double time,
                                       double after, std::uint32_t user)
{
    StoreChange(terminal, group, parID, time, 0, after, user, QString());
}

// Logs a change, newest first, and sends the parameter's history to the viewer that shows it.
void DemoInstallation::LogChange(FakeServer& s, const DemoPlant::Group& group, std::uint32_t parID, double before,
                                 double after, const QString& reason)
{
    std::uint32_t user;
    {
        std::lock_guard lock(state->guard);
        user = state->userID;
    }
    const std::vector<TreeNode> history =
        StoreChange(group.terminal, group.id, parID, NowUtc(), before, after, user, reason);
    s.Send(FakeTables::Content(0, ParChangesTable, 0, 0, history));
}

// ---- alarms ----

void DemoInstallation::Subscribe(FakeServer& s, const Frame& f)
{
    if (f.payload.size() == 28 && (WordAt(f.payload, 6) & 0xFFFF) == AlarmsTable)
        AlarmHistory(s, f);
    else
        tables.Serve(s, f);
}

// A page of the stored alarms: the filter names the page size, the first record's number and
// the selection (its flags byte: 0x02 one terminal, 0x04 one site; then the terminal's or site's
// number).
void DemoInstallation::AlarmHistory(FakeServer& s, const Frame& f)
{
    const std::uint32_t owner = WordAt(f.payload, 2);
    const std::uint32_t pageSize = std::min<std::uint32_t>(WordAt(f.payload, 8), 1000);
    const std::uint32_t first = WordAt(f.payload, 12);
    const std::uint32_t flags = WordAt(f.payload, 16) & 0xFF;
    DemoAlarms::Selection selection;
    if (flags & 0x06) {
        selection.kind = flags & 0x02 ? DemoAlarms::Selection::Terminal : DemoAlarms::Selection::Site;
        selection.id = WordAt(f.payload, 17);
    }
    std::uint32_t total = 0;
    std::vector<TreeNode> records;
    for (const QByteArray& record : alarms.HistoryPage(first, pageSize, NowUtc(), total, selection))
        records.push_back(TreeNode{1, record, {}});
    s.Send(FakeTables::Content(owner, AlarmsTable, WordAt(f.payload, 8), total, records));
}

void DemoInstallation::SubscribeAlarms(FakeServer& s, const Frame& f)
{
    std::uint64_t subscription;
    {
        std::lock_guard lock(state->guard);
        subscription = ++state->alarmSubscription;
    }
    s.Answer(f, ShortAnswer('E', AlarmDone, 0, 10, 0));
    s.SendWithStream(Message('E', 13), alarms.ListTree());
    if (DamageAfterLogin)
        SendDamagedAlarmChange(s);
    if (DamageSpell) {
        DamageSpell->Begin(std::chrono::steady_clock::now());
        ApplyDamageSpell(s);
    }
    s.Later(AlarmIntervalMs, [this, subscription] { AlarmTurn(subscription); });
}

void DemoInstallation::FrameDamageSpell::Begin(std::chrono::steady_clock::time_point login)
{
    std::call_once(begun, [&] { start = login + std::chrono::milliseconds(DelayMs); });
    started = true;
}

void DemoInstallation::ApplyDamageSpell(FakeServer& s)
{
    const auto from = DamageSpell->Start();
    s.DamageFrames(DamageSpell->OneIn, from, from + std::chrono::milliseconds(DamageSpell->LengthMs),
                   DamageSpell->Target, DamageSpell->WholeKeepAliveMs);
}

void DemoInstallation::SendDamagedAlarmChange(FakeServer& s)
{
    s.ChopFrames(true);
    const QByteArray cleared = alarms.ListTree(1);
    s.SendDamagedWithStream(Message('E', 13), cleared, FakeServer::Damage::Checksum);
    s.SendDamagedWithStream(Message('E', 13), cleared, FakeServer::Damage::Cut);
    s.SendWithStream(Message('E', 13), alarms.ListTree()); // its start cuts the one before off
    Log(QStringLiteral("alarms: a change sent damaged, with a wrong checksum and cut off"));
}

void DemoInstallation::AlarmTurn(std::uint64_t subscription)
{
    {
        std::lock_guard lock(state->guard);
        if (!state->alive || subscription != state->alarmSubscription)
            return;
    }
    alarms.Turn(NowUtc());
    Log(QStringLiteral("alarms: %1 current").arg(alarms.Current().size()));
    server.SendWithStream(Message('E', 13), alarms.ListTree());
    server.Later(AlarmIntervalMs, [this, subscription] { AlarmTurn(subscription); });
}

// Acknowledge and reset, in the wide form: terminal at 6, position at 11.
void DemoInstallation::AlarmCommand(FakeServer& s, const Frame& f)
{
    if (f.payload.size() != 19)
        return;
    const std::uint32_t terminal = WordAt(f.payload, 6);
    const auto position = static_cast<std::uint16_t>(WordAt(f.payload, 11));
    const std::uint8_t command = f.code();
    const bool done = command == AlarmAcknowledge
                          ? alarms.Acknowledge(static_cast<std::uint16_t>(terminal), position, NowUtc())
                          : alarms.Reset(static_cast<std::uint16_t>(terminal), position);
    s.Answer(f, done ? ShortAnswer('E', AlarmDone, terminal, command, 0)
                     : ShortAnswer('E', AlarmRefused, terminal, command, RecordNotFound));
    if (done)
        s.SendWithStream(Message('E', 13), alarms.ListTree());
}

// ---- logged data ----

// One block: a parameter of one group over a period, sampled every five minutes from the same
// curves the live values follow, thinned over the whole period to the number of values asked for.
// The answer carries the request's tag.
void DemoInstallation::LoggedData(FakeServer& s, const Frame& f)
{
    if (f.payload.size() < 39)
        return;
    const auto* p = reinterpret_cast<const std::uint8_t*>(f.payload.constData());
    const std::uint32_t tag = GetU32(p + 2);
    const std::uint32_t limit = std::min<std::uint32_t>(GetU16(p + 8), SampleLimit);
    const double start = GetF64(p + 10);
    const double end = GetF64(p + 18);
    const DemoPlant::Group* group = plant.FindGroup(static_cast<std::uint16_t>(GetU32(p + 26)), GetU32(p + 30));
    const std::uint32_t parID = GetU32(p + 34);
    if (!group || !DemoPlant::FindParameter(group->definition, parID) || !(end >= start)) {
        s.Send(Frame{0, 0, Message('L', 3, U32(tag) + QByteArray(9, 0)), false, {}});
        return;
    }
    const double nowUtc = NowUtc();
    TUniversalToLocal toLocal;
    QByteArray samples;
    std::uint32_t count = 0;
    Log(QStringLiteral("  terminal %1 group %2 parameter %3: %4 values wanted")
            .arg(group->terminal).arg(group->id).arg(parID).arg(GetU16(p + 8)));
    // The flow report's series come at the interval the request asks for, with a gap.
    const bool asked = DemoPlant::LogsAtAskedInterval(*group) && GetU16(p + 8) != SampleLimit && limit > 0;
    if (phytotron::LogsEveryMinute(*group)) {
        // Whole minutes from the first at or after the start, with an hour missing and a sample
        // marked as not a number.
        constexpr double Minute = 1.0 / 1440;
        const double first = FirstStepIndex(start, Minute);
        const double last = LastStepIndex(end, Minute);
        const double stride = ThinningStride(std::min(last, LastStepIndex(nowUtc, Minute)) - first + 1, limit);
        for (double i = first; i <= last && i * Minute <= nowUtc && count < limit; i += stride) {
            const double t = i * Minute;
            const double local = toLocal.Convert(t);
            if (phytotron::InMinuteGap(local))
                continue;
            samples += F64(t);
            samples += F64(phytotron::MarkedMissing(local) ? std::nan("") : plant.LoggedValue(*group, parID, t, local));
            ++count;
        }
    } else {
        const LoggingSteps steps(start, asked ? (end - start) / limit : SampleStep);
        const std::uint32_t stride = steps.Valid() ? steps.StrideUpTo(std::min(end, nowUtc), limit) : 1;
        for (std::uint32_t n = 0; steps.Valid() && count < limit; n += stride) {
            const double t = steps.At(n);
            if (!(t <= end && t <= nowUtc))
                break;
            const double local = toLocal.Convert(t);
            if (asked && DemoPlant::InLoggingGap(local))
                continue;
            samples += F64(t);
            samples += F64(plant.LoggedValue(*group, parID, t, local));
            ++count;
        }
    }
    QByteArray payload = Message('L', 15, U32(tag) + QByteArray(14, 0));
    payload.replace(20, 2, U16(static_cast<std::uint16_t>(count)));
    s.Send(Frame{0, 0, payload + samples, false, {}});
}

// A report's period table: every row's series per interval, up to now.
void DemoInstallation::PeriodTable(FakeServer& s, const Frame& f)
{
    const QByteArray tree = DemoReportSeries(plant).Answer(f.payload, UniversalToLocalTime(NowUtc()));
    if (tree.isEmpty()) {
        s.Answer(f, Message('L', 3, QByteArray(13, 0)));
        return;
    }
    Log(QStringLiteral("period table of %1 row(s)").arg(f.payload.size() >= 12 ? GetU16(
        reinterpret_cast<const std::uint8_t*>(f.payload.constData()) + 10) : 0));
    s.Send(Frame{f.requestId, 0, Message('L', 17, QByteArray(4, 0)), true, tree});
}

// An export of logged data (the graph's View > Export): the request is taken ('L'4), then its rows
// follow as one tree (a row per logging step of the universal range asked for: its local time, as
// the server's export writes it, then one value per parameter asked for) in a message to the task
// that asked. Text replies
// (mode 0) are not served: the station asks for the tree of a server of this version.
void DemoInstallation::ExportData(FakeServer& s, const Frame& f)
{
    if (f.payload.size() != 31)
        return;
    const auto* p = reinterpret_cast<const std::uint8_t*>(f.payload.constData());
    const std::uint8_t mode = p[6];
    const double from = GetF64(p + 7);
    const double to = std::min(GetF64(p + 15), NowUtc());
    const double interval = GetF64(p + 23) > 0 ? GetF64(p + 23) : SampleStep;
    std::vector<std::pair<const DemoPlant::Group*, std::uint32_t>> columns;
    try {
        TKPTObject tree;
        tree.LoadFromBytes(f.stream);
        for (const TKPTNode* item : tree.Children())
            if (item->ID == 1 && item->Size() == 13)
                columns.emplace_back(plant.FindGroup(static_cast<std::uint16_t>(GetU32(item->Data())),
                                                     GetU32(item->Data() + 4)),
                                     GetU32(item->Data() + 8));
    } catch (...) {
        columns.clear();
    }
    s.Send(Frame{f.requestId, f.handleWord, Message('L', 4, QByteArray()), false, {}});
    if (mode != 1)
        return;
    TUniversalToLocal toLocal;
    TKPTObject rows;
    std::uint32_t count = 0;
    const LoggingSteps steps(from, interval);
    for (; steps.Valid() && count < SampleLimit; ++count) {
        const double t = steps.At(count);
        if (!(t <= to))
            break;
        const double local = toLocal.Convert(t);
        TKPTNode* row = rows.AddChild(1);
        row->AddDouble(1, local);
        for (const auto& [group, parID] : columns) {
            const double value = group && DemoPlant::FindParameter(group->definition, parID)
                                     ? plant.LoggedValue(*group, parID, t, local)
                                     : 0.0;
            row->AddData(2, &value, sizeof value);
        }
    }
    const QByteArray stream = rows.SaveToBytes();
    Log(QStringLiteral("export of %1 parameter(s): %2 rows").arg(columns.size()).arg(count));
    s.Send(Frame{f.requestId, f.handleWord, Message('L', 21, U32(static_cast<std::uint32_t>(stream.size()))), true,
                 stream},
           50);
}

// ---- blobs ----

// Reads ('E'19) or stores ('E'20) a terminal's alarm settings: the signalling window and the
// minutes before a cleared alarm is removed.
void DemoInstallation::AlarmSettings(FakeServer& s, const Frame& f)
{
    const bool read = f.code() == AlarmReadSettings;
    if (f.payload.size() != (read ? 19 : 22))
        return;
    const std::uint32_t terminal = WordAt(f.payload, 6);
    bool known = false;
    for (const DemoPlant::Terminal& t : plant.Terminals())
        known = known || t.number == terminal;
    if (!known) {
        s.Answer(f, ShortAnswer('E', AlarmRefused, terminal, f.code(), InvalidTerminal));
        return;
    }
    std::lock_guard lock(state->guard);
    State::TerminalAlarmSettings& settings = state->alarmSettings[terminal];
    if (!read) {
        const auto word = [&](int at) {
            return static_cast<std::uint16_t>(static_cast<std::uint8_t>(f.payload[at]) |
                                              (static_cast<std::uint8_t>(f.payload[at + 1]) << 8));
        };
        const std::uint32_t given = WordAt(f.payload, 10);
        if (given & 0x01) {
            settings.from = word(16);
            settings.to = word(18);
        }
        if (given & 0x02)
            settings.minutes = word(20);
        s.Answer(f, ShortAnswer('E', AlarmDone, terminal, f.code(), 0));
        return;
    }
    QByteArray p = Message('E', AlarmReadSettings, QByteArray(20, 0));
    p.replace(6, 4, U32(terminal));
    p.replace(10, 4, U32(0x03)); // window and minutes both given
    p.replace(16, 2, U16(settings.from));
    p.replace(18, 2, U16(settings.to));
    p.replace(20, 2, U16(settings.minutes));
    s.Answer(f, p);
}

// Keeps a picture a station stores (a message's picture) under a number of its own.
void DemoInstallation::Blob(FakeServer& s, const Frame& f)
{
    if (f.payload.size() != 26)
        return;
    const std::uint32_t id = WordAt(f.payload, 10);
    const std::optional<DemoBlobs::Blob> stored = blobs.Find(id);
    const QByteArray content = stored                   ? stored->content
                               : id == LogoBlobID       ? DemoLogo()
                               : id == BackgroundBlobID ? (Background.isEmpty() ? DemoBackground() : Background)
                               : id == MetafileBlobID   ? DemoMetafile()
                               : id == EnhancedMetafileBlobID ? DemoEnhancedMetafile()
                                                              : QByteArray();
    if (content.isEmpty()) {
        s.Answer(f, Message('t', 11, U32(0) + U16(0) + U32(RecordNotFound) + U32(0)));
        return;
    }
    QByteArray payload = f.payload;
    payload[1] = 27;
    payload.replace(14, 4, U32(static_cast<std::uint32_t>(content.size())));
    payload.replace(18, 8, F64(stored ? stored->stamp : 46000.5)); // the pictures never change
    s.AnswerWithStream(f, payload, content);
}

// A firmware upload: servers from protocol 141 on answer the request (refused: code 11 with the
// command); the bus then reports its progress one notification a step apart, and once done
// the terminal says its device list changed, so that stations ask for the new versions.
void DemoInstallation::FlashUpload(FakeServer& s, const Frame& f)
{
    const bool wide = protocol >= 141;
    const DemoFlashing::Outcome outcome = flashing.Upload(f.payload, f.stream, wide);
    Log(QStringLiteral("firmware upload to terminal %1: %2").arg(outcome.terminal).arg(outcome.refused ? "refused" : "accepted"));
    if (wide)
        s.Answer(f, ShortAnswer('B', outcome.refused ? 11 : 10, outcome.terminal, 8, 0));
    if (outcome.refused && wide)
        return;
    const int step = flashing.StepMs();
    int due = 0;
    for (std::size_t i = 0; i < outcome.notifications.size(); ++i) {
        due += step + (std::cmp_equal(i, outcome.pauseBefore) ? outcome.pauseMs : 0);
        s.Send(Frame{0, 0, outcome.notifications[i]}, due);
    }
    if (!outcome.restart)
        return;
    s.Later(due + step, [this, outcome, wide, &s] {
        {
            std::lock_guard lock(state->guard);
            if (!state->alive)
                return;
        }
        flashing.Restart(outcome);
        QByteArray changed = Message('B', 13, QByteArray(wide ? 17 : 15, 0));
        if (wide)
            changed.replace(6, 4, U32(outcome.terminal));
        else
            changed.replace(6, 2, U16(outcome.terminal));
        changed.replace(wide ? 11 : 9, 4, U32(1));
        s.Send(Frame{0, 0, changed});
    });
}

void DemoInstallation::WriteBootblock(FakeServer& s, const Frame& f)
{
    const bool wide = f.payload.size() == 25;
    if (!wide && f.payload.size() != 23)
        return;
    const int at = wide ? 10 : 8; // the address word follows the terminal number
    const auto terminal = static_cast<std::uint16_t>(wide ? U32At(f.payload, 6) : WordAt(f.payload, 6) & 0xFFFF);
    const auto word = [&](int offset) { return static_cast<std::uint16_t>(WordAt(f.payload, offset) & 0xFFFF); };
    const std::uint32_t mask = U32At(f.payload, at + 2);
    if (!bus.WriteBootblock(terminal, word(at), mask, word(at + 6), U32At(f.payload, at + 8), word(at + 12),
                            static_cast<std::uint8_t>(f.payload[at + 14])))
        return;
    Log(QStringLiteral("boot block of device %1 on terminal %2 written (mask %3)").arg(word(at)).arg(terminal).arg(mask));
    QByteArray changed = Message('B', 13, QByteArray(17, 0));
    changed.replace(6, 4, U32(terminal));
    changed.replace(11, 4, U32(1));
    Frame notice;
    notice.payload = changed;
    s.Send(notice);
}

void DemoInstallation::ReportRescan(FakeServer& s, std::uint16_t terminal)
{
    constexpr int RescanMs = 1500;
    constexpr std::uint32_t BusFlagOff = 5;
    if (protocol >= 140)
        s.SendWithStream(Message('B', 4, QByteArray(8, 0)), bus.TreeList(terminal), RescanMs);
    QByteArray over = Message('B', 13, QByteArray(17, 0));
    over.replace(6, 4, U32(terminal));
    over.replace(11, 4, U32(BusFlagOff));
    Frame notice;
    notice.payload = over;
    s.Send(notice, RescanMs + 20);
}

// The bus events start (sub-command 1) needs no answer; a memory manager request (sub-command 11)
// is answered, and the terminal's memory pool follows as 'B'45.
void DemoInstallation::BusEvents(FakeServer& s, const Frame& f)
{
    constexpr std::uint8_t EventsStart = 1;
    constexpr std::uint8_t MemoryManagerInfo = 11;
    constexpr std::uint8_t Rescan = 21;
    if (f.payload.size() != 19)
        return;
    const std::uint32_t terminal = U32At(f.payload, 6);
    const auto command = static_cast<std::uint8_t>(f.payload[10]);
    // The engineer's commands: 20 and 22 stop and start the continuous scan, 21 rescans the bus,
    // 23 resets the device at the address word, 25 clears the bus.
    if (command >= 20 && command <= 25 && command != 24) {
        if (terminal > 0xFFFF || !bus.Knows(static_cast<std::uint16_t>(terminal))) {
            s.Answer(f, ShortAnswer('B', 11, terminal, command, InvalidTerminal));
            return;
        }
        Log(QStringLiteral("terminal %1: command %2, address %3")
                .arg(terminal)
                .arg(command)
                .arg(U32At(f.payload, 15), 4, 16, QLatin1Char('0')));
        s.Answer(f, ShortAnswer('B', 10, terminal, command, 0));
        if (command == Rescan)
            ReportRescan(s, static_cast<std::uint16_t>(terminal));
        return;
    }
    if (command == EventsStart) {
        s.TakeUnanswered();
        return;
    }
    if (command != MemoryManagerInfo)
        return;
    if (terminal > 0xFFFF || !bus.Knows(static_cast<std::uint16_t>(terminal))) {
        s.Answer(f, ShortAnswer('B', 11, terminal, MemoryManagerInfo, InvalidTerminal));
        return;
    }
    s.Answer(f, ShortAnswer('B', 10, terminal, MemoryManagerInfo, 0));
    s.SendWithStream(Message('B', 45, QByteArray(17, 0)), bus.MemoryPool(static_cast<std::uint16_t>(terminal)));
}

} // namespace fake
