#pragma once
#include "app/core/MessageForm.h"
#include "platform/rtl/DateTime.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class IPanelCanServerHost;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QImage;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class TBusyAnimation;
class TClickImage;
class TClockBox;
class TExTerminalDevice;
class TScadaConnection;
struct TScadaReply;
class TVuskClient;
class TTerminalDeviceData;
class TTerminalListBox;
class TVuskCalendar;
class TVuskComboBox;
namespace picture {
class TPictureDecoding;
}

// The panel through which a user looks at and changes one server session, and a service engineer
// runs the terminal maintenance of the server: connection and access codes, identification,
// a terminal's clock, parameter memory backup, restore and erase, point-in-time restore,
// registration repair and special CSV exports. A properties dialog hosts it: it binds the panel
// to a session (WM_APP+407), asks for the page control of a page mode (WM_APP+402, sub-command
// 10) and applies on OK (sub-command 9). The pages' captions are their text ids in decimal, which
// the host shows; the panel's own tabs stay hidden.
class TPanelCanServer : public QFrame, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 40;
    static constexpr unsigned PanelCommandMessage = sys::WM_APP + 402;
    static constexpr sys::WParam ApplyCommand = 9;
    static constexpr sys::WParam PrepareCommand = 10;
    static constexpr int DefaultPort = 2685;
    static constexpr std::uint32_t FirstHiddenClockVersion = 0x890000; // 137.0
    static constexpr std::uint32_t ClockWriteVersion = 0x8D001A;       // 141.26
    static constexpr std::uint32_t KptFilterFirmware = (424u << 16) | 2; // 424.2
    static constexpr int ConnectionTestMs = 5000;

    explicit TPanelCanServer(QWidget* parent = nullptr);
    ~TPanelCanServer() override;

    sys::MessageTarget& Messages() override { return messages; }
    // Dialogs, questions and the machine's facts; the program's own unless a test sets another.
    IPanelCanServerHost* Host;

    // ---- components ----
    QTabWidget* PropPages;
    QWidget *tabHost, *tabSharedKeys, *tabId, *tabDateTime, *tabExport, *tabRebuild, *tabPITRestore;
    // Connection page.
    QComboBox* cboHosts;
    TClickImage *imgBtnAdd, *imgBtnMinus, *imgBtnUp, *imgBtnDown, *imgBtnUpGray, *imgBtnDownGray;
    QLineEdit* txtPort;
    QPushButton* cmdSetClient;
    QCheckBox* chkAutoConnect;
    QLabel *panStatus, *labServerVersion, *Label21, *Label1, *Label2, *Label3, *txtProtocolVersion,
        *txtCompatibleVersion;
    QLabel *lab1601, *lab1606, *lab15203, *lab15204;
    // Access codes page.
    QLineEdit *txtKeyConnect, *txtKeyWrite, *txtKeyWriteCan;
    QCheckBox *chkReadOnly, *chkAutoDefUpdate;
    QLabel *labUAEnabled, *lab1621, *lab1622, *lab1623, *lab1640, *lab15212, *lab15213, *lab15214;
    // Identification page.
    QLineEdit* txtServerName;
    QPushButton *cmdSetServerName, *cmdOpenLogo;
    QLabel* imgLogo;
    QLineEdit *editLatitude1, *editLongitude1;
    QLabel *lab141, *lab140;
    // Terminal time page.
    TTerminalListBox* lstTerminals2;
    TVuskCalendar* VuskCalendar1;
    TClockBox* boxTime;
    QTimeEdit* txtTime;
    QPushButton *cmdUsePCTime, *cmdGetTime, *cmdSetTime;
    QCheckBox* chkTimeLocked;
    QLabel *lab1616, *lab1617;
    // Import/export page.
    TTerminalListBox* lstTerminals;
    QRadioButton *chkExport, *chkImport, *chkEmpty;
    QLabel *imgDirection, *lab1613, *lab1618, *lab1610, *lab1611, *lab1602, *lab1603, *lab1604, *labPN, *labOK,
        *labError;
    // What the last action did, to which terminal, and where its file is.
    QLabel* labOutcome;
    QLineEdit *txtExportFile, *txtStartPN, *txtEndPN;
    QToolButton* cmdExplore;
    QSpinBox *UpDownStartPN, *UpDownEndPN;
    QCheckBox* chkEmptyOnlyUsed;
    QPushButton *cmdStart, *cmdStop, *Button1;
    TBusyAnimation* Animate1;
    QProgressBar* ProgressBar1;
    // Point-in-time restore page.
    TTerminalListBox* lstTerminals4;
    QDateEdit* dtpPITDate;
    QTimeEdit* dtpPITTime;
    QLabel *labDateFrom, *TntLabel2, *Label5;
    QPushButton* Button5;
    // Registration repair page.
    TTerminalListBox* lstTerminals3;
    TVuskCalendar *calStart, *calEnd;
    QLabel* TntLabel1;
    TVuskComboBox *cboRepairMethods, *cboWellSystems;
    QFrame* panRepair2;
    QCheckBox *chkRebuildTemperatures, *chkRebuildVolumes, *chkRebuildFlow, *chkRebuildSepT;
    QPushButton *cmdRepair, *cmdGenerate;

    // ---- fields ----
    bool HostsChanged = false;
    std::int32_t EditedHostIndex = -1;
    const QImage* ClockBackground = nullptr;
    std::int32_t ProgressTotal = 0;
    std::int32_t PanelMode = 0;
    std::int32_t SelectedTerminal = 0;
    rtl::TDateTime DeviceTimeAtSelect = 0;
    rtl::TDateTime ShownTime = 0;
    // A tick: the edited clock runs on by the time passed, which the calendar cannot move.
    std::uint32_t PcTimeAtSelect = 0;
    TVuskClient* Session = nullptr;
    std::unique_ptr<picture::TPictureDecoding> LogoDecoding;

    // ---- messages ----
    void BindSession(TVuskClient* session);
    // Prepares the page mode; the page control.
    QTabWidget* HandlePanelCommand(std::int32_t mode);
    void ApplySettings();

    // ---- connection, access codes, identification ----
    void UpdateHostButtons();
    void UpdateEnabledStates();
    void imgBtnAddClick();
    void imgBtnMinusClick();
    void imgBtnUpClick();
    void imgBtnDownClick();
    void cboHostsClick();
    void cboHostsExit();
    void cboHostsKeyUp(int key);
    void txtHostChange();
    void cmdSetClientClick();
    // True when a named, ready server answered within the test's time.
    bool TestConnection();
    // A nested wait until `done` holds or `milliseconds` of the platform's clock have passed.
    static void WaitOnPlatformClock(std::uint32_t milliseconds, const std::function<bool()>& done);
    void chkReadOnlyClick();
    void chkAutoDefUpdateClick();
    void cmdSetServerNameClick();
    void cmdOpenLogoClick();
    // The logo decoded on a worker: it comes from the server or a file; newer bytes drop older ones.
    void ShowLogo(const QByteArray& bytes);
    void Timer1Timer();
    void lstTerminalsClick();
    void OnTerminalSelected(QWidget* page);

    // ---- terminal time ----
    void ChooseClockBackground();
    void VuskCalendar1Click();
    void txtTimeChange();
    void cmdUsePCTimeClick();
    // Shows the terminal's clock as it last reported it again, dropping what was typed.
    void cmdGetTimeClick();
    void cmdSetTimeClick();
    void SetTerminalTime();
    void boxTimePaint(QPainter& painter);

    // ---- parameter memory ----
    void chkExportClick();
    void cmdExploreClick();
    void cmdStartClick();
    // How an action ended: done, failed, or turned down by the user at its question, which is
    // no failure.
    enum class TActionEnd { Done, Failed, Declined };
    TActionEnd ExportMemory();
    TActionEnd ImportMemory();
    TActionEnd EraseMemory();
    void ShowTransferProgress(std::uint32_t count);
    void tabPITRestoreShow();
    void Button5Click();

    // ---- registration repair and exports ----
    void cboRepairMethodsChange();
    void FillWellSystems(std::uint32_t definition);
    void cmdRepairClick();
    void cmdGenerateClick();
    void SaveCsvReply(TScadaConnection* connection, TScadaReply* reply);

private:
    void BuildHostPage();
    void BuildKeysPage();
    void BuildIdPage();
    void BuildTimePage();
    void BuildExportPage();
    void BuildPitPage();
    void BuildRebuildPage();
    void LoadHostImages();
    void CalendarClicked(QWidget* sender);
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void PrepareServerPages();
    void PrepareMemoryPages();
    void PrepareRebuildPage();
    void ShowPage(QWidget* page, bool visible);
    void SetStatus(const QString& text);
    QStringList HostEntries() const;
    bool ConnectionSettingsEditable();
    std::uint32_t VersionWord() const;
    TTerminalDeviceData* SelectedTerminalData(QWidget* page) const;
    void SelectClockTerminal(const TTerminalDeviceData& terminal);
    void SelectMemoryTerminal(const TTerminalDeviceData& terminal);
    // Shows `ShownTime` in the time edit, the calendar and the clock.
    void ShowClock();
    void RefreshShownTime();
    // Replaces the file whole or not at all; false, with the reason shown, on a failure.
    bool WriteWholeFile(const QString& path, const QByteArray& content);
    // True when no file is at `path`, the file has the back-up's size, or the user agrees to
    // replace it by one of another size.
    bool KeepsSizeOrReplacingAgreed(const QString& path, qint64 backUpSize);
    // The file of the page: a name without a folder stands in the back-up folder, and the edit
    // shows where that is.
    QString MemoryFilePath();
    // The terminal an action of the memory page works on, as the user knows it.
    QString MemoryTerminalName() const;
    // The file as the page's actions take it; empty, with the reason kept, when none is named.
    QString NamedMemoryFile();
    // A file that holds a terminal's back-up goes with that terminal: the edit shows it while
    // that terminal is picked and is empty for any other, until the user names a file himself.
    void PairFileWithTerminal(const QString& file, std::uint32_t terminal);
    void FollowPickedTerminal(std::uint32_t terminal);
    bool FileFollowsTerminal() const;
    QString Text(std::int32_t textId) const;

    sys::MessageTarget messages;
    std::uint32_t timer1 = 0;
    bool pitPageReady = false;
    // Why the running action of the memory page failed, where the page found it itself.
    QString ActionFailure;
    QString PairedFile;
    std::uint32_t PairedTerminal = 0;
    // What the edit showed when the pairing last filled it: a text of the user's own ends it.
    std::optional<QString> PairedShown;
    bool portModified = false;
    bool serverNameModified = false;
};

// Registers the panel as view 40.
void RegisterPanelCanServer();
