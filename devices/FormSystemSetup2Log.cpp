// The set-up window's log page and its diagnostics of the device records and the current tool:
// a summary of the records, the tool's trace and function table, and two labels refreshed every
// second. Nothing here changes a device or the server.
#include "devices/FormSystemSetup2.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "app/core/ComponentTranslation.h"
#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "devices/ExDeviceInfo.h"
#include "devices/SetupLog.h"
#include "platform/rtl/RtlObject.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <typeinfo>
#include <utility>

namespace {

// A record without a tool gives null here and counts as inactive, so callers can pass the result
// of Tool() straight in.
bool IsActive(const TBaseToolApp* tool)
{
    return tool && tool->Phase == TBaseToolApp::PhaseGranted;
}

// The two labels are the developer's: from this user level on they show.

QString StateText(int state)
{
    // States 5 and 6 share one caption, as do 7 and 8. A value with no case is shown as its
    // number, so state 12, if it has no name here, reads "ToolApp State = 12".
    switch (state) {
    case TBaseToolApp::StateStopped: return QStringLiteral("ToolApp State = Stopped");
    case 0: return QStringLiteral("ToolApp State = Offline");
    case 1: return QStringLiteral("ToolApp State = RequestInit");
    case 2: return QStringLiteral("ToolApp State = Init");
    case 3: return QStringLiteral("ToolApp State = WaitTurn");
    case 4: return QStringLiteral("ToolApp State = Ready");
    case 5:
    case 6: return QStringLiteral("ToolApp State = Functions");
    case 7:
    case 8: return QStringLiteral("ToolApp State = Modules");
    case TBaseToolApp::StateRunning: return QStringLiteral("ToolApp State = Running");
    case TBaseToolApp::StateCalibrating: return QStringLiteral("ToolApp State = Calibrating");
    default: return QStringLiteral("ToolApp State = %1").arg(state);
    }
}

// Lines gathered for the log and appended in one go, also when building them is cut short.
class TLogBatch {
public:
    // The callback runs in the destructor, so whatever it captures must outlive the batch. The
    // handlers below capture the window and keep the batch as a local.
    explicit TLogBatch(std::function<void(const QString&)> append) : append(std::move(append)) {}
    ~TLogBatch()
    {
        // A batch that gathered nothing makes no call, which keeps an empty line out of the log.
        if (!lines.isEmpty())
            append(lines.join(QLatin1Char('\n')));
    }
    // A copy would append the same lines a second time when it is destroyed.
    TLogBatch(const TLogBatch&) = delete;
    TLogBatch& operator=(const TLogBatch&) = delete;
    void Add(const QString& line) { lines << line; }

private:
    std::function<void(const QString&)> append;
    QStringList lines;
};

// These ids serve twice: AddLogItem takes the caption from them and stores them as the item's tag.
constexpr std::int32_t ClearLogText = 131010;
constexpr std::int32_t SummaryLogText = 131011;
constexpr std::int32_t ShowLogText = 131012;
constexpr std::int32_t SegmentFunctionsLogText = 131013;

// The log menu's items, translated with the window by their text ids.
QAction* AddLogItem(QMenu* menu, std::int32_t textID)
{
    QAction* item = menu->addAction(CoreText(textID));
    SetComponentTag(item, textID);
    return item;
}

} // namespace

// Makes the menu and the timer but leaves the timer stopped. FollowDiagnostics starts it, and
// takes a null Timer1 as the sign that this method has not run.
void TfrmSystemSetup2::BuildLogMenu()
{
    mnuAppLog = new QMenu(this);
    mnuAppLog->setObjectName(QStringLiteral("mnuAppLog"));
    Clear1 = AddLogItem(mnuAppLog, ClearLogText);
    mnuAppLog->addSeparator();
    ExDevicesList1 = AddLogItem(mnuAppLog, SummaryLogText);
    mnuAppLog->addSeparator();
    Showlog1 = AddLogItem(mnuAppLog, ShowLogText);
    Segmentfuncties1 = AddLogItem(mnuAppLog, SegmentFunctionsLogText);
    connect(Clear1, &QAction::triggered, this, [this] { Clear1Click(); });
    connect(ExDevicesList1, &QAction::triggered, this, [this] { ExDevicesList1Click(); });
    connect(Showlog1, &QAction::triggered, this, [this] { Showlog1Click(); });
    connect(Segmentfuncties1, &QAction::triggered, this, [this] { Segmentfuncties1Click(); });
    // Without this policy the text box would open its own menu and never emit
    // customContextMenuRequested.
    txtAppLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtAppLog, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuAppLog->popup(txtAppLog->mapToGlobal(pos)); });
    // The window is the timer's parent and deletes it, so no tick can reach a window that is gone.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(DiagnosticIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TfrmSystemSetup2::Clear1Click()
{
    // The kept log and the text on screen are separate copies, so both are emptied. Without FLog
    // there is just the screen to clear.
    if (FLog)
        FLog->Clear();
    txtAppLog->clear();
}

// Writes one line per record, numbered from 1, and extends it with the tool's class, state and
// phase when the record has a tool. A record without a device still gets its line, with a zero
// address and empty names.
void TfrmSystemSetup2::ExDevicesList1Click()
{
    TLogBatch log([this](const QString& lines) { AppendToLog(lines); });
    log.Add(QStringLiteral("ExDeviceInfos summary"));
    log.Add(QStringLiteral("-----------------------"));
    log.Add(QStringLiteral("Count = %1").arg(FDeviceInfos->Count()));
    int active = 0;
    for (int i = 0; i < FDeviceInfos->Count(); ++i) {
        const TExDeviceInfo* info = FDeviceInfos->GetItem(i);
        const TBaseDeviceData* data = info->Device ? info->Device->GetData() : nullptr;
        // The address is padded to at least eight hex digits and longer ones stay whole: a first
        // record at 0x1A2B starts with "1(0x00001A2B)".
        QString line = QStringLiteral("%1(0x%2) %3:%4")
                           .arg(i + 1)
                           .arg(QString::number(reinterpret_cast<quintptr>(info->Device), 16).toUpper().rightJustified(8, QLatin1Char('0')))
                           .arg(info->Device ? info->Device->GetTypeName() : QString())
                           .arg(data ? data->Name : QString());
        if (const TBaseToolApp* tool = info->Tool()) {
            // Taking typeid of the object rather than of the pointer gives the class the tool was
            // created as, not TBaseToolApp.
            line += QStringLiteral(", Toolapp = %1, State = %2, MainTaskFase = %3")
                        .arg(QString::fromStdString(rtl::ClassNameOf(typeid(*tool))))
                        .arg(tool->State)
                        .arg(tool->Phase);
            if (IsActive(tool)) {
                line += QStringLiteral(" ACTIVE");
                ++active;
            }
        }
        log.Add(line);
    }
    log.Add(QStringLiteral("Activated toolapps = %1").arg(active));
}

void TfrmSystemSetup2::Showlog1Click()
{
    if (!FToolApp)
        return;
    const QString text = FToolApp->LogText.join(QLatin1Char('\n'));
    // The tool's lines are moved out, not copied: a second click shows what the tool has logged
    // since the first.
    FToolApp->LogText.clear();
    AppendToLog(text);
}

// Keeps the text in FLog and shows it. ShowInLog does the showing alone, so text that is already
// in FLog can go through it without being stored twice.
void TfrmSystemSetup2::AppendToLog(const QString& lines)
{
    if (FLog)
        FLog->Append(lines);
    ShowInLog(lines);
}

void TfrmSystemSetup2::ShowInLog(const QString& lines)
{
    txtAppLog->appendPlainText(lines);
    // The caret goes to the last line's start, which is where the memo scrolls to when shown.
    txtAppLog->setTextCursor(QTextCursor(txtAppLog->document()->lastBlock()));
    // A long line can leave the view scrolled sideways; this brings the line starts back into
    // sight.
    txtAppLog->horizontalScrollBar()->setValue(0);
}

void TfrmSystemSetup2::Segmentfuncties1Click()
{
    if (!FToolApp)
        return;
    TLogBatch log([this](const QString& lines) { AppendToLog(lines); });
    const int count = FToolApp->FunctionCount;
    log.Add(QStringLiteral("SegmentFunctionsCount = %1").arg(count));
    // k counts from 1 and the table from 0. The loop ends at the smaller of the tool's count and
    // the table's size, so a table still shorter than the count is not read past its end.
    for (int k = 1; k <= count && static_cast<std::size_t>(k) <= FToolApp->Functions.size(); ++k) {
        const TToolFunctionEntry& f = FToolApp->Functions[static_cast<std::size_t>(k - 1)];
        // The id holds two numbers, the lower one in its last byte: 0x0103 prints as 1.3. Param3
        // goes before the slash and Param2 after it.
        log.Add(QStringLiteral("%1 = %2.%3 S = %4, %5/%6, V = %7")
                    .arg(k)
                    .arg(f.FunctionId >> 8)
                    .arg(f.FunctionId & 0xFF)
                    .arg(f.Param1)
                    .arg(f.Param3)
                    .arg(f.Param2)
                    .arg(f.Version));
    }
    log.Add(QStringLiteral("S = Size, C = Count"));
    log.Add(QStringLiteral("U = CountInUse, V = Version"));
}

void TfrmSystemSetup2::FollowDiagnostics()
{
    if (!Timer1)
        return; // not built yet
    // The labels are the developer's alone: for anyone else nothing refreshes them.
    const bool developer = FClient && FClient->GetEffectiveUserLevel() >= TVuskClient::DeveloperLevel;
    Label1->setVisible(developer);
    Label2->setVisible(developer);
    if (!developer) {
        Timer1->stop();
        return;
    }
    // Fills the labels at once; otherwise they would show old text until the first tick.
    Timer1Timer();
    // Starting a running timer would begin its interval again, so repeated calls could hold off
    // the tick. An interval of 0 would fire on each pass of the event loop, so it is not started.
    if (!Timer1->isActive() && Timer1->interval() > 0)
        Timer1->start();
}

void TfrmSystemSetup2::Timer1Timer()
{
    int active = 0;
    // The count is taken afresh on each tick, so no counter has to follow tools as they come and
    // go.
    for (int i = 0; i < FDeviceInfos->Count(); ++i)
        if (IsActive(FDeviceInfos->GetItem(i)->Tool()))
            ++active;
    Label1->setText(QStringLiteral("Activated toolapps = %1").arg(active));
    Label1->adjustSize();
    Label2->setText(FToolApp ? StateText(FToolApp->State) + QLatin1Char(' ') + QString::number(FToolApp->Phase)
                             : QStringLiteral("-"));
    Label2->adjustSize();
}
