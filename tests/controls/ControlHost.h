/*
 * Builds a shown window with a control host in it and feeds it synthetic input. Mouse events go to
 * the host, after the cursor source has been set to the same point; key events go to the widget
 * the caller names.
 */
#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/ui/ScreenSources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

using namespace BrakvelControls;

// A window carrying a host at (10, 20), as a form carries it; in-place editors become children of
// the window. Points are the host's.
struct ControlHost {
    ControlHost() : root(new TBrakvelControl(nullptr))
    {
        window.resize(400, 250);
        host = std::make_unique<TBrakvelUIHost>(&window, root);
        host->setGeometry(10, 20, 300, 150);
        window.show();
        QApplication::setActiveWindow(&window);
        // The picture is discarded; the call is there to make the host paint once before any
        // input.
        host->grab();
    }
    ~ControlHost()
    {
        // The host was given root, so it goes before root is deleted; the window is a member and
        // outlasts both.
        host.reset();
        delete root;
        ui::SetCursorPosSource({});
    }

    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint global = host->mapToGlobal(p);
        // The point is captured by value because the source stays installed after this call
        // returns.
        ui::SetCursorPosSource([global] { return global; });
        QMouseEvent event(type, p, global, button, buttons, Qt::NoModifier);
        event.setTimestamp(++stamp);
        QApplication::sendEvent(host.get(), &event);
    }
    void Click(QPoint p)
    {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, m, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, m, text);
        QApplication::sendEvent(target, &release);
    }
    static void Type(QWidget* target, const QString& text)
    {
        // The upper-case character serves as key code: "x" is sent as Qt::Key_X with the text "x".
        for (QChar c : text)
            Key(target, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }

    QWidget window;
    TBrakvelControl* root;
    std::unique_ptr<TBrakvelUIHost> host;
    quint64 stamp = 0;
};
