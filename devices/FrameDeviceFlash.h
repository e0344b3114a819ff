#pragma once
#include "app/core/MessageForm.h"
#include "devices/FlashDevicesInfoList.h"
#include "platform/ui/DragManager.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TScadaConnection;
class TVuskColumn;
class TVuskDrawGrid;
struct TScadaReply;

// The flash page of the system set-up window (view 111): CAN terminals and devices dragged from
// the explorer into its grid receive an Intel HEX firmware image through their server. The file
// is read and checked against the devices' flash banks before anything is sent; the page then
// follows the server's notifications to the end. An upload that did not reach "Done" is shown as
// not done, and "FLASH" again sends only to the destinations that did not finish.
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
    QPushButton* cmdAbort = nullptr;
    QPushButton* Button1 = nullptr;
    TVuskDrawGrid* grdFlashDest = nullptr;
    QPlainTextEdit* Log = nullptr;
    // Whether the last upload finished.
    QLabel* labOutcome = nullptr;

    // ---- events ----
    void grdFlashDestDragOver(QObject* source, bool& accept);
    void grdFlashDestDragDrop(QObject* source);
    void grdFlashDestGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void Button10Click();
    void Button11Click();
    void Button1Click();
    void OnFlashNotify(TScadaConnection* connection, TScadaReply* record);

    TFlashDevicesInfoList* DevicesList() const { return FDevicesList.get(); }
    // The longest silence between two notifications of an upload.
    int WaitLimitMs = 60000;
    // True after an upload that reached "Done! :)".
    bool UploadDone() const { return FDone; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TEnd { Running, Done, Failed, TimedOut };

    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void AddLog(const QString& line);
    // Reads and checks the file; on a fault says why and returns false.
    bool ReadImage(QByteArray& file);
    std::vector<int> RowsToFlash();
    void Upload(const std::vector<int>& rows, const QByteArray& file);
    void Finish(const std::vector<int>& rows, TEnd end);
    void ShowProgress(int percent, std::uint32_t reported);
    void SetStatus(int row, int status);
    void OnStatus(std::uint32_t status, std::uint32_t value);
    // Not done says why when FLASH again would not help (a file that cannot be sent).
    void ShowOutcome(bool done, const QString& why = {});
    // Listens to the destinations' session: its link during an upload, its end always.
    void Watch(TScadaConnection* connection);
    void ForgetSession();
    static void OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);

    sys::MessageTarget messages;
    std::unique_ptr<TFlashDevicesInfoList> FDevicesList;
    // The running upload: its terminal and connection, whether it reached "Done" and how it ended.
    std::uint16_t FUploadTerminal = 0;
    TScadaConnection* FUploadConnection = nullptr;
    TScadaConnection* FWatched = nullptr;
    bool FDoneSeen = false;
    bool FEnded = false;
    bool FLinkLost = false;
    bool FDone = true;
    // The destinations that finished need no second upload after an interrupted one.
    bool FResume = false;
};

// Enters the device pages of the set-up window in the view registry.
void RegisterDevicePages();
