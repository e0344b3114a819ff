#include "devices/tools/BaseToolApp.h"

#include <QWidget>

TBaseToolApp::TBaseToolApp(QObject* owner) : QObject(owner) {}

TBaseToolApp::~TBaseToolApp() = default;

void TBaseToolApp::Show(QWidget* container)
{
    HostContainer = container;
    Shown = true;
}

void TBaseToolApp::Hide()
{
    if (ViewControl)
        ViewControl->hide();
    Shown = false;
    HostContainer = nullptr;
}

void TBaseToolApp::Poll(int, bool&) {}

void TBaseToolApp::ListViewSelect(void*) {}

void TBaseToolApp::NodeSelected(TBaseNode*) {}
