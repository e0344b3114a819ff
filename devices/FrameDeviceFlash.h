#pragma once
#include "app/core/MessageForm.h"
#include "devices/FlashDevicesInfoList.h"
#include "platform/ui/DragManager.h"

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TExBaseDevice;
class TScadaConnection;
class TVuskClient;
class TVuskColumn;
class TVuskDrawGrid;
struct TScadaReply;

// The flash page of the system set-up window (view 111): CAN terminals and devices, dragged from
// the explorer or picked from the chosen terminal's boards, receive an Intel HEX firmware image
// through their server. The file is read and checked against the devices' flash banks before
// anything is sent; the image then goes to the server in one message, and the server flashes
// the boards on its own: nothing this station sends can stop that. The page follows the
// server's notifications to the end while the window stays in use. An upload is done only when
// every board's own row says so; what an upload that did not finish leaves is said board by
// board from what the bus reports, and "FLASH" again sends only to the destinations that did
// not finish.
class TfrmDeviceFlash : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 111;

    explicit TfrmDeviceFlash(QObject* owner);
    ~TfrmDeviceFlash() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* panFlash = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* labProgress = nullptr;
    // Hidden: once the image is handed over there is nothing left for this station to stop.
    QPushButton* cmdAbort = nullptr;
    QPushButton* Button1 = nullptr;
    TVuskDrawGrid* grdFlashDest = nullptr;
    QPlainTextEdit* Log = nullptr;
    // How the last upload ended and what it left, board by board.
    QLabel* labOutcome = nullptr;
    // The boards of the window's chosen terminal, offered for the list.
    QLabel* labBoards = nullptr;
    QListWidget* lstBoards = nullptr;
    QPushButton* cmdAddBoards = nullptr;

    // ---- events ----
    void grdFlashDestDragOver(QObject* source, bool& accept);
    void grdFlashDestDragDrop(QObject* source);
    void grdFlashDestGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void Button10Click();
    void Button11Click();
    void Button1Click();
    void cmdAddBoardsClick();
    void OnFlashNotify(TScadaConnection* connection, TScadaReply* record);

    TFlashDevicesInfoList* DevicesList() const { return FDevicesList.get(); }
    // The longest silence between two notifications of an upload.
    int WaitLimitMs = 60000;
    // Where the HEX dialog starts when no file was named yet: the sample images beside the program.
    QString FirmwareFolder;
    // True after an upload whose every board reported it done.
    bool UploadDone() const { return FDone; }
    bool Uploading() const { return FUploadConnection != nullptr; }

    // The destinations beside a board offer that shows its boards whole.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TEnd { Done, Failed, Refused, TimedOut, LinkLost };
    // A text made in the language shown when it is shown, so that it can follow a switch.
    using TText = std::function<QString()>;

    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void LayOut();
    // Places the firmware box at that width and its controls within it.
    void LayOutFirmwareBox(int boxWidth);
    void AddLog(TText line);
    void AddLog(std::int32_t textId);
    void ShowLog();
    // Every caption, the log and the outcome in the language chosen last.
    void ApplyLanguage();
    // What the last attempt left (its outcome, its bar) no longer applies to a new file or list.
    void ClearAttempt();
    void AddDestination(TExBaseDevice* device, TVuskClient* client);
    // The window's chosen device: its terminal's boards are offered.
    void Bind(TVuskClient* client, TExBaseDevice* device);
    void FillBoards();
    // A terminal chosen after another starts without the other's file, log and outcome.
    void ForgetFileAndLog();
    // Reads and checks the file; on a fault says why and returns false.
    bool ReadImage(QByteArray& file);
    std::vector<int> RowsToFlash();
    void Upload(const std::vector<int>& rows, const QByteArray& file);
    void OnUploadReply(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    // The server took the image: from here on the upload runs without this station.
    void ServerHasImage();
    void Finish(TEnd end);
    void SetRunning(bool running);
    void ShowProgress(int percent, std::uint32_t reported);
    void SetStatus(int row, int status);
    void OnStatus(std::uint32_t status, std::uint32_t value);
    void OnBoardStatus(int row, int status);
    // A "Done" ends the upload only when every board of it has its last word.
    void OnDone(std::uint32_t failures);
    bool EveryRowSettled() const;
    void IgnoreNotice(const TText& what);
    // Not done says why when FLASH again would not help (a file that cannot be sent).
    void ShowOutcome(bool done, TText why = {});
    // A line on the running upload, not an outcome.
    void ShowRunning(std::int32_t textId);
    void ShowOutcomeText();
    QString WhatIsLeft(TEnd end) const;
    // Listens to the destinations' session: its link during an upload, its end always.
    void Watch(TScadaConnection* connection);
    void Listen(TScadaConnection*& slot, TScadaConnection* connection, const TScadaConnection* other);
    void ForgetSession();
    static void OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    static void OnClientEvent(void* object, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                              std::intptr_t argument);
    static void OnApplicationEvent(void* object, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t argument);

    sys::MessageTarget messages;
    std::unique_ptr<TFlashDevicesInfoList> FDevicesList;
    // The window's chosen session and terminal, whose boards are offered.
    TVuskClient* FChosenClient = nullptr;
    int FChosenTerminal = -1;
    // The terminal the named file and the log were made for.
    TVuskClient* FFileClient = nullptr;
    int FFileTerminal = -1;
    // The running upload: its connection, terminal and rows, and the silence that ends it.
    TScadaConnection* FUploadConnection = nullptr;
    std::uint16_t FUploadTerminal = 0;
    std::vector<int> FUploadRows;
    QTimer FSilence;
    TScadaConnection* FWatched = nullptr;
    bool FServerHasImage = false;
    bool FDone = true;
    // The destinations that finished need no second upload after an interrupted one.
    bool FResume = false;
    std::vector<TText> FLogLines;
    // The outcome shown (or the running upload's line), made anew on a language switch and when
    // the bus reports the boards' versions.
    TText FOutcome;
    bool FOutcomeIsFault = false;
};

// Enters the device pages of the set-up window in the view registry.
void RegisterDevicePages();
