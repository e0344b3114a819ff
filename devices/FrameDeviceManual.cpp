#include "devices/FrameDeviceManual.h"

#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/StringList.h"

#include <QLabel>
#include <QPixmap>

#include <cstdint>

TfrmDeviceManual::TfrmDeviceManual(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmDeviceManual"));
    resize(443, 277);
    panMenu = new QWidget(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    mnuPage = new TVuskSimpleMenu(panMenu);
    mnuPage->setObjectName(QStringLiteral("mnuPage"));
    mnuPage->SetHoldSelected(true);
    rtl::TStringList items;
    int id = 0;
    for (const char* entry : {"Algemeen", "Detail", "Aansluiten", "Letop!!!"})
        items.AddObject(QString::fromLatin1(entry), reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(++id)));
    mnuPage->SetMenuItems(items);
    mnuPage->SetSelectedIndex(-1);
    mnuPage->OnClick = {this, &TfrmDeviceManual::mnuPageClick};
    imgPage = new QLabel(this);
    imgPage->setObjectName(QStringLiteral("imgPage"));
    imgPage->setAlignment(Qt::AlignCenter);
    imgPage->setAttribute(Qt::WA_TranslucentBackground);
    QLabel** pictures[] = {&imgTest1, &imgTest2, &imgTest3, &imgTest4};
    for (int i = 0; i < 4; ++i) {
        QLabel* picture = *pictures[i] = new QLabel(this);
        picture->setObjectName(QStringLiteral("imgTest%1").arg(i + 1));
        picture->setPixmap(QPixmap(QStringLiteral(":/images/devices/DEVICEMANUAL_%1.svg").arg(i + 1)));
        picture->hide();
    }
}

void TfrmDeviceManual::SetClient(TVuskClient* client)
{
    if (client != FClient)
        FClient = client;
}

void TfrmDeviceManual::mnuPageClick(QWidget*)
{
    if (mnuPage->SelectedIndex() < 0)
        return;
    const auto n = reinterpret_cast<std::intptr_t>(mnuPage->SelectedObject());
    const QLabel* pictures[] = {imgTest1, imgTest2, imgTest3, imgTest4};
    imgPage->setPixmap(n >= 1 && n <= 4 ? pictures[n - 1]->pixmap() : QPixmap());
}

void TfrmDeviceManual::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    panMenu->setGeometry(0, 0, width(), 24);
    mnuPage->setGeometry(4, 4, std::max(0, width() - 8), 18);
    imgPage->setGeometry(0, 24, width(), std::max(0, height() - 24));
}
