#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "devices/TransparentValue.h"

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TExBaseDevice;
class TOutcomeMark;
class TTransReadList;
struct TBusRequestItem;
struct TTransReadItem;
class TVuskClient;
class TVuskClientCanTerminals;
class TVuskColumn;
class TVuskComboBox;
class TVuskDrawGrid;
class TVuskSimpleMenu;

// The transparent page of the system set-up window (view 112): single registers of one device
// read and written through the server, addressed by PN, by segment and PN or by segment, function
// and PN, as one of six value types spanning one, two or four registers; and a list of registers
// read over and over.
class TfrmDeviceTransparent : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 112;
    static constexpr int FormatHex = 1;
    static constexpr int FormatDecimal = 2;

    explicit TfrmDeviceTransparent(QObject* owner);
    ~TfrmDeviceTransparent() override;

    sys::MessageTarget& Messages() override { return messages; }

    void SetDevice(TExBaseDevice* device);
    void mnuModeClick(QWidget* sender);
    void pmnItemClick(QAction* sender);
    void butLeesClick();
    void butSchrijfClick();
    void butBroadcastClick();
    void Button5Click();
    void butAddClick();
    void Button3Click();
    void butClearListClick();
    void grdTransReadGetBoundText(QWidget* sender, TVuskColumn* column, void* row, QString& text);
    void grdTransReadBoundDrawCell(QWidget* sender, TVuskColumn* column, void* row, ui::TCanvas& canvas,
                                   rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    bool GetEditAddress(std::uint32_t& address, std::uint16_t& index);
    // The existing equal entry, or null after a new one was added and its first read queued.
    void* AddReadItem(std::uint32_t address, std::uint16_t index, std::uint32_t key);
    void ReadReplyReceived(TBusRequestItem* request, bool ok, std::uint32_t value);
    // Normalises the field in the format and checks it against the bounds; a refusal is shown
    // with the bounds and the field keeps the focus.
    bool ValidateRangeEdit(QLineEdit* edit, int format, double upper, double lower);

    QWidget* panMenu = nullptr;
    TVuskSimpleMenu* mnuMode = nullptr;
    QWidget* panTransparent = nullptr;
    QLabel* labSegment = nullptr;
    QLabel* labFunction = nullptr;
    QLabel* labIndex = nullptr;
    QLabel* labPN = nullptr;
    QLabel* labPW = nullptr;
    QLineEdit* edSegment = nullptr;
    QLineEdit* edFunction = nullptr;
    QLineEdit* edIndex = nullptr;
    QLineEdit* edPN = nullptr;
    QLineEdit* edPW = nullptr;
    TVuskComboBox* cboIndexInfo = nullptr;
    TVuskComboBox* cboValueType = nullptr;
    QPushButton* butLees = nullptr;
    QPushButton* butSchrijf = nullptr;
    TOutcomeMark* labOK = nullptr;
    TOutcomeMark* labError = nullptr;
    QPushButton* butBroadcast = nullptr;
    TVuskDrawGrid* grdTransRead = nullptr;
    QPushButton* butAdd = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* butClearList = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QLabel* Label1 = nullptr;
    QMenu* pmnView = nullptr;
    QAction* pmnHex = nullptr;
    QAction* pmnDecimal = nullptr;

    bool FCopyKeyDown = false;
    int FNumberFormat = FormatDecimal;
    TVuskClient* FClient = nullptr;
    TExBaseDevice* FDevice = nullptr; // counted reference
    std::unique_ptr<TTransReadList> FReadList;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    // Takes the window's word whether the page is seen; seen again, the resting reads go on.
    void FollowSight(bool seen);
    static void OnApplicationEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t argument);
    void ApplyLanguage();
    void BuildFields();
    void BuildReadList();
    void edSegmentExit();
    void edFunctionExit();
    void edIndexExit();
    void edPNExit();
    void edPWExit();
    // Whether the typed character may enter a field in the current format.
    bool edKeyPress(QChar typed) const;
    // The selected entry's address mode (1-3); 0 when none is selected.
    int AddressMode() const;
    std::optional<TTransparentType> ValueType() const;
    struct Target {
        std::uint32_t Address; // segment, function and PN of the first word
        std::uint32_t IndexWord;
        std::uint16_t Terminal;
        std::uint8_t AddressHigh, AddressLow, DeviceType;
        // The address of word i of a value.
        std::uint32_t WordAddress(int i) const;
    };
    struct Access {
        TTransparentType Type;
        int Words;
        Target Where;
        TVuskClientCanTerminals* Replica;
    };
    // The value type, the fields' target and the replica of a read or write; none when one is missing.
    std::optional<Access> PrepareAccess();
    // The fields' address for the bound device; none when something is missing or the value's
    // last word would pass PN 65535 (said so).
    std::optional<Target> FieldTarget(int words);
    TVuskClientCanTerminals* Replica(TVuskClient* client) const;
    void ShowOutcome(bool ok);
    bool MayWrite() const;
    void QueueRead(TTransReadItem& entry);
    // The entry's next read, when it is still listed and `answered` is its last read.
    void QueueReadAgain(const TTransReadItem* entry, std::uint32_t answered);
    void WithdrawReads();
    void ClearReadList();

    sys::MessageTarget messages;
    bool FInExitCheck = false;
    // The window's word whether the engineer sees the page: a page not seen (another page in its
    // place, another tab of the main window in front, a minimized window) reads nothing, its list
    // rests until it is seen again. A page without a window to tell it is seen.
    bool FInSight = true;
    // The most characters the engineer may type into a field.
    std::map<QLineEdit*, int> FTypingLimits;
};
