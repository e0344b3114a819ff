#pragma once
#include "app/core/MessageForm.h"

#include <QWidget>
#include <cstdint>

class QLabel;
class TExBaseDevice;
class TVuskClient;

// The board view page (view 115): the circuit board of the bound device's type, scaled once to
// fit the page when the device is bound.
class TfrmDeviceBoardView : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 115;

    explicit TfrmDeviceBoardView(QObject* owner);

    sys::MessageTarget& Messages() override { return messages; }
    void SetDevice(TExBaseDevice* device);

    QLabel* imgBoardView = nullptr;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);

    sys::MessageTarget messages;
    TVuskClient* FClient = nullptr;
    TExBaseDevice* FDevice = nullptr;
};
