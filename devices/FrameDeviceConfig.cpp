#include "devices/FrameDeviceConfig.h"

#include "app/core/EventChannels.h"
#include "client/VuskClient.h"
#include "controls/VuskSimpleMenu.h"
#include "devices/MemoryMenu.h"

TfrmDeviceConfig::TfrmDeviceConfig(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmDeviceConfig"));
    resize(443, 270);
    panMenu = new QWidget(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    mnuMenu = NewMemoryMenu(panMenu);
    mnuMenu->OnClick = {this, &TfrmDeviceConfig::mnuMenuClick};
    panFlash = new QWidget(this);
    panFlash->setObjectName(QStringLiteral("panFlash"));
    SubscribeEvent(TVuskClient::ApplicationChannel, &TfrmDeviceConfig::OnApplicationEvent, this);
}

TfrmDeviceConfig::~TfrmDeviceConfig()
{
    UnsubscribeEvents(this);
}

void TfrmDeviceConfig::OnApplicationEvent(void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t)
{
    if (code == TVuskClient::LanguageChangedCode)
        CaptionMemoryMenu(*static_cast<TfrmDeviceConfig*>(data)->mnuMenu);
}

void TfrmDeviceConfig::SetClient(TVuskClient* client)
{
    if (client != FClient)
        FClient = client;
}

// The entries have nothing behind them: choosing one only moves the selection.
void TfrmDeviceConfig::mnuMenuClick(QWidget*) {}

void TfrmDeviceConfig::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    panMenu->setGeometry(0, 0, width(), 24);
    mnuMenu->setGeometry(4, 4, std::max(0, width() - 8), 18);
    panFlash->setGeometry(0, 24, width(), std::max(0, height() - 24));
}
