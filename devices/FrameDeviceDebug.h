#pragma once
#include "app/core/MessageForm.h"
#include "devices/DeviceMemoryTable.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class QLabel;
class QPainter;
class QPushButton;
class TExBaseDevice;
class TKPTObject;
class TScadaConnection;
class TVuskClient;
class TVuskComboBox;
class TVuskSimpleMenu;
struct TScadaReply;

// The debug page of the system set-up window (view 114): the memory manager of the bound
// device's terminal drawn as a strip over the pool, written to a text file on request, and a
// button that halts the terminal.
class TfrmDeviceDebug : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 114;

    explicit TfrmDeviceDebug(QObject* owner);
    ~TfrmDeviceDebug() override;

    sys::MessageTarget& Messages() override { return messages; }

    void SetDevice(TExBaseDevice* device);
    void OnMemoryInfo(TScadaConnection* connection, TScadaReply* record);
    void UpdateMemoryView(const TKPTObject& tree);

    void mnuMenuClick(QWidget* sender);
    void pbMemMgrPaint(QPainter& canvas);
    void butMemMgrRefreshClick();
    void Button1Click();
    void Button2Click();

    const std::optional<TDeviceMemoryTable>& MemView() const { return FMemView; }

    QWidget* panMenu = nullptr;
    TVuskSimpleMenu* mnuMenu = nullptr;
    QWidget* panMemMgr = nullptr;
    QLabel* labMemMgr = nullptr;
    QWidget* pbMemMgr = nullptr;
    QLabel* labMemMgrMin = nullptr;
    QLabel* labMemMgrMax = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* butMemMgrRefresh = nullptr;
    TVuskComboBox* VuskComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void Unregister();
    static void OnApplicationEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t argument);
    void ApplyLanguage();
    // The used and free bytes of the held table, in the user's language.
    void ShowByteCounts();

    sys::MessageTarget messages;
    TVuskClient* FClient = nullptr;
    TExBaseDevice* FDevice = nullptr;
    std::optional<TDeviceMemoryTable> FMemView;
    // The session the 'B'45 handler is registered with, for the page's life.
    TScadaConnection* FRegistered = nullptr;
};
