#include "devices/FrameDeviceBoardView.h"

#include "devices/DevicePageBinding.h"
#include "app/core/VuskCore.h"
#include "client/ExBaseDevice.h"
#include "localdb/DeviceRecords.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// A device type whose board has no picture on purpose.
constexpr std::uint16_t NoBoardType = 17;

} // namespace

TfrmDeviceBoardView::TfrmDeviceBoardView(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmDeviceBoardView"));
    resize(435, 266);
    imgBoardView = new QLabel(this);
    imgBoardView->setObjectName(QStringLiteral("imgBoardView"));
    imgBoardView->move(0, 0);
}

sys::LResult TfrmDeviceBoardView::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message != WM_DEVICE_BINDING)
        return 0;
    if (auto* client = reinterpret_cast<TVuskClient*>(wParam); client != FClient)
        FClient = client;
    SetDevice(reinterpret_cast<TExBaseDevice*>(lParam));
    return 0;
}

void TfrmDeviceBoardView::SetDevice(TExBaseDevice* device)
{
    if (device == FDevice)
        return;
    FDevice = device;
    if (!device || !device->DeviceVersion)
        return;
    const std::uint16_t type = device->DeviceVersion->DeviceType;
    const QImage* picture =
        type == NoBoardType || !VuskCore ? nullptr : VuskCore->GetPngImage(QStringLiteral("BOARDVIEW_%1").arg(type));
    if (!picture || picture->isNull()) {
        imgBoardView->clear();
        return;
    }
    const double w = picture->width();
    const double h = picture->height();
    const double pageWidth = width();
    const double pageHeight = height();
    // Relatively wider than the page: fit the width, else the height.
    const bool wide = pageHeight > pageWidth * h / w;
    const int shownWidth = static_cast<int>(wide ? pageWidth : pageHeight * w / h);
    const int shownHeight = static_cast<int>(wide ? pageWidth * h / w : pageHeight);
    QImage scaled(std::max(1, shownWidth), std::max(1, shownHeight), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(scaled.rect(), *picture);
    }
    imgBoardView->resize(scaled.size());
    imgBoardView->setPixmap(QPixmap::fromImage(scaled));
}
