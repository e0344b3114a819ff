// Builds the operator's menus: the user menu and the Help menu of the main menu, the log-in
// pop-up, the logged-in users menu, the user-level popup and the password panel.
#include "app/mainwindow/MainForm.h"

#include "app/core/MenuOwnerDraw.h"

#include <QAction>
#include <QMenu>

namespace {

QAction* TaggedItem(QMenu* menu, const char* name, int tag)
{
    QAction* item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(name));
    item->setProperty("Tag", tag);
    return item;
}

} // namespace

void TfrmMain::BuildUserMenus()
{
    mnuSwitchUser = TaggedItem(mnuUser, "mnuSwitchUser", 143);
    mnuLogOff = TaggedItem(mnuUser, "mnuLogOff", 144);
    mnuUser->insertActions(mnuUserLock, {mnuSwitchUser, mnuLogOff});
    mnuUserChangePassword = TaggedItem(mnuUser, "mnuUserChangePassword", 149);
    connect(mnuUser, &QMenu::aboutToShow, this, [this] { mnuUserClick(); });
    connect(mnuSwitchUser, &QAction::triggered, this, [this] { mnuLoginAsClick(); });
    connect(mnuLogOff, &QAction::triggered, this, [this] { LogOffCommand(); });
    connect(mnuUserChangePassword, &QAction::triggered, this, [this] { mnuUserChangePasswordClick(); });

    // The Help menu has no text id: it keeps its design caption, as the File menu does.
    Help1051 = TntMainMenu1->addMenu(QStringLiteral("Help"));
    Help1051->setObjectName(QStringLiteral("Help1051"));
    mnuAbout = TaggedItem(Help1051, "mnuAbout", 106);
    connect(mnuAbout, &QAction::triggered, this, [this] { mnuAboutClick(); });

    mnuFile->insertAction(mnuClose, mnuManagementMode);
    mnuFile->insertSeparator(mnuClose);

    mnuLoggedInUsers = new QMenu(this);
    mnuLoggedInUsers->setObjectName(QStringLiteral("mnuLoggedInUsers"));
    SetMenuOwnerDrawn(mnuLoggedInUsers, true);
    BuildLoginPopup();
    BuildUserLevelMenu();
    BuildPasswordPanel();
}
