// Stand-ins for the lock commands, replaced when they land.
#include "app/MainForm.h"
#include "app/NodeServer.h"
#include "app/ExplorerSearches.h"
#include "app/VuskTreeView.h"
#include "client/VuskClient.h"
#include "protocol/ScadaClientUsers.h"
#include <QMenu>
#include <QAction>
void TfrmMain::ShimLockMenus()
{
    // The actions are created without captions. The main menu must exist before this call;
    // `mnuLock` belongs to the window and is put in no menu here.
    mnuUser = TntMainMenu1->addMenu(QString());
    mnuUser->setObjectName("mnuUser");
    mnuUserLock = mnuUser->addAction(QString());
    mnuLock = new QAction(this);
}
TVuskClient* TfrmMain::FindSessionOfUser(const QString& userName)
{
    // Readiness is tested before the users client is touched. The first session that knows the
    // name wins.
    for (TVuskClient* s : ServerSessions())
        if (s->IsReady() && s->UsersClient->FindSessionByName(userName))
            return s;
    return nullptr;
}
void TfrmMain::ShowUnlockPanel(const QString&) { panUnlock->show(); }
