#pragma once
#include "app/core/LoginPanel.h"
#include "protocol/ScadaTCPConnection.h"
#include "tests/support/RunningTest.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

// Fails the running test at once, naming it and the servers asked for, when the login panel opens
// while the test has not said it answers one: a session that reached a server the test did not
// start (a demo server on the default port) would otherwise wait in the panel for ever. The panel
// is then cancelled, which ends that wait, and the test goes on to its end.
class LoginPanelGuard : public QObject {
public:
    LoginPanelGuard() { qApp->installEventFilter(this); }
    ~LoginPanelGuard() override { qApp->removeEventFilter(this); }
    LoginPanelGuard(const LoginPanelGuard&) = delete;
    LoginPanelGuard& operator=(const LoginPanelGuard&) = delete;

    // The test opens the panel and answers it itself.
    void Expect() { expected = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || expected || !dynamic_cast<TLoginHostForm*>(watched))
            return false;
        TLoginPanel* panel = LoginPanel();
        ADD_FAILURE() << "The login panel opened in " << RunningTestName() << ", which did not ask for one, for "
                      << (panel ? AskingServers(*panel) : QStringLiteral("?")).toStdString();
        // Not while the panel is still showing itself.
        QTimer::singleShot(0, this, [] {
            if (TLoginPanel* shown = LoginPanel())
                shown->CancelClick();
        });
        return false;
    }

private:
    static QString AskingServers(const TLoginPanel& panel)
    {
        QStringList servers;
        for (const auto& entry : panel.Queue()) {
            QString server = QLatin1Char('"') + entry->ServerHost + QLatin1Char('"');
            if (const auto* tcp = dynamic_cast<const TScadaTCPConnection*>(&entry->Session->Connection()))
                server += QStringLiteral(" at %1:%2")
                              .arg(tcp->Hosts.isEmpty() ? QStringLiteral("localhost") : tcp->Hosts.join(QLatin1Char(',')))
                              .arg(tcp->Port);
            servers << server;
        }
        return servers.join(QStringLiteral(", "));
    }

    bool expected = false;
};
