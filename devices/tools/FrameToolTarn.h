#pragma once
#include "app/core/MessageForm.h"
#include "platform/rtl/Rect.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

namespace ui {
class TCanvas;
class TCustomMaskEdit;
}
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class THostedPanel;
class TBaseDeviceData;

class TDeviceInterfaceItem;
class TToolApp_Tarn;
class TVuskClient;
class TVuskComboBox;
struct TBusRequestItem;

// The controller tool's frame. Its top panel is the interface header the tool moves into the
// set-up window: the selected interface with its protocol (editable), its bus number, its serial
// line, a back field, a save field and the sub-application's area. The rest holds the service
// controls and the hidden trace list, newest line first.
class TfrmToolTarn : public QWidget, public IMessageForm {
public:
    static constexpr int HeaderHeight = 102;
    // The panel goes in below the host's fixed top rows, as a top-aligned panel placed at 200.
    static constexpr int HostedHeaderTop = 200;
    // Header fields.
    static constexpr int FieldBack = 0;
    static constexpr int FieldInterface = 1;
    static constexpr int FieldProtocolLabel = 2;
    static constexpr int FieldProtocol = 3;
    static constexpr int FieldBusLabel = 4;
    static constexpr int FieldBus = 5;
    static constexpr int FieldSave = 6;
    static constexpr int FieldSubApp = 7;
    static constexpr int FieldSerial = 8;
    static constexpr int FieldCount = 9;
    static constexpr std::uint32_t ZoneProperty = 0x15000002;
    static constexpr std::uint32_t TableTypeProperty = 0x011A0001;
    static constexpr std::uint32_t LegacyTypeProperty = 0x10000002;

    explicit TfrmToolTarn(QWidget* owner);
    ~TfrmToolTarn() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- binding ----
    void SelectDevice(TVuskClient* session, TBaseDeviceData* device);
    void RefreshDevice();
    void SelectInterface(TDeviceInterfaceItem* item);
    void SetInterface(TDeviceInterfaceItem* item);
    void CreateToolWindow();
    void SaveInterfaceSettings();
    void ZoneNumberReply(TBusRequestItem* reply, bool done, std::uint32_t value);
    void Trace(const QString& line);

    // ---- the header ----
    void LayoutHeader();
    void boxHeaderPaint();
    void boxHeaderMouseMove(int x, int y);
    void boxHeaderMouseDown(int x, int y);
    void boxHeaderClick();
    void PaintHeader(ui::TCanvas& canvas);
    // The header goes into the host (below its fixed top rows) or back into the frame.
    void PlaceHeaderIn(QWidget* host);
    void TakeBackHeader();

    // ---- editors ----
    void cboInterfaceTypeChange();
    void cboInterfaceTypeCloseUp(QWidget* sender = nullptr);
    void edZoneNrChange();
    void edZoneNrExit();
    void Timer1Timer();

    // ---- the service area ----
    // Sends the grid's request through the controller's mailbox and shows the answer.
    void Button1Click();
    // The interfaces, "GetLog" (nothing), the MP devices and the fans into the diagnostic list.
    void Button2Click();
    void Button4Click() {}
    void Button5Click();
    void Button6Click();
    // The longest request or answer (bytes) whose words the grid's rows hold.
    int MailboxMaxLength() const;

    // The service area: shown only in the service dialog.
    THostedPanel* panService = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QWidget* panInterface = nullptr;
    QWidget* boxHeader = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    TVuskComboBox* cboInterfaceType = nullptr;
    ui::TCustomMaskEdit* edZoneNr = nullptr;
    QWidget* panTasks = nullptr;
    QTimer* Timer1 = nullptr;

    TToolApp_Tarn* ToolApp = nullptr;
    TVuskClient* Session = nullptr;
    TBaseDeviceData* Device = nullptr;
    // A counted reference.
    TDeviceInterfaceItem* Interface = nullptr;
    std::uint16_t EditType = 0;
    int ZoneNumber = 0;
    bool Modified = false;
    // The zone number was typed since the last save.
    bool ZoneModified = false;
    std::array<rtl::TRect, FieldCount> FieldRects{};
    int HotField = -1;
    int PressedField = -1;
    QPoint PressPoint;
    // How long the mailbox may stay busy; tests shorten it.
    int MailboxTimeoutMs = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void BuildForm();
    void CancelZoneRead();
    bool HeaderFieldLive(int field) const;
    // Writes one setting and waits for the controller's answer; true when it confirmed.
    bool WriteSetting(std::uint32_t property, std::uint16_t index, std::uint16_t value);
    // The captions of the grid's fixed first row and column: which cells hold lengths, which bytes.
    void CaptionMailboxGrid();
    // The mailbox command's parts: the lengths and request words, the wait, the answer words.
    bool ReadMailboxLengths(int& n, int& m) const;
    // The length in the grid's `row`; a refusal is told with the cell's caption.
    bool ReadMailboxLength(int row, std::int32_t caption, int& length) const;
    void SendMailboxRequest(int n, int m);
    bool AwaitMailbox(std::uint16_t& status);
    void ShowMailboxAnswer(int m);
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    sys::MessageTarget messages;
};
