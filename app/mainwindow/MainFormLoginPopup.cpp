// The user label's pop-up: the fixed log-in commands and one entry per other operator logged in
// at this station, each switching to that operator or, at its right end, logging them off; and
// the log-off of an operator by name.
#include "app/mainwindow/MainForm.h"

#include "app/core/EventChannels.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageForm.h"
#include "app/core/UserSettings.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "foundation/CryptedValue.h"
#include "platform/ui/Canvas.h"
#include "protocol/ScadaClientUsers.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Builds the user label's pop-up once and refreshes it at each click, just before it opens. The
// five fixed commands come first and stay; the operator entries behind them are deleted and
// rebuilt from the sessions of the servers in the explorer tree. An entry carries its data itself:
// the tooltip holds the user name, the sign of Tag picks the glyph. The drawing and measuring
// handlers also serve the menu of logged-in users. LogOffUser is shared by the pop-up and the
// log-off command. This count must match the items BuildLoginPopup adds, mnuLock included.
constexpr int FixedItemCount = 5;
constexpr int PopupTopOffset = 108;
// The right end of an operator entry that logs the operator off.
constexpr int LogOffZoneWidth = 27;
constexpr rtl::TColor SelectedItemColor = 6517367;

// Calls the handler on a left-button release over the watched widget.
class TLeftClickFilter : public QObject {
public:
    // The parent owns the filter, so a filter given the watched label as parent goes when the
    // label does.
    TLeftClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent),
          onClick(std::move(onClick))
    {
    }

protected:
    // A left release is consumed and does not reach the widget. Other events pass on, so a right
    // click can still ask for the context menu.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick;
};

// The caption stays empty and Tag holds the text number. The receiver bounds the connection: once
// it is destroyed, the handler is no longer called.
QAction* FixedItem(QMenu* menu, const char* name, int tag, const std::function<void()>& onClick, QObject* receiver)
{
    QAction* item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(name));
    item->setProperty("Tag", tag);
    QObject::connect(item, &QAction::triggered, receiver, onClick);
    return item;
}

} // namespace

// Returns the connections of the server nodes, linked or not, and leaves out nodes without one.
// The pointers are borrowed from the nodes. Without an explorer tree the list is empty.
std::vector<TVuskClient*> TfrmMain::ServerSessions() const
{
    std::vector<TVuskClient*> sessions;
    if (!explorerTree)
        return sessions;
    TNodeList servers;
    FindNodesOfKind(explorerTree->Root(), servers, TNodeServer::NodeKind, true);
    for (TBaseNode* node : servers)
        if (auto* server = dynamic_cast<TNodeServer*>(node); server && server->Session())
            sessions.push_back(server->Session());
    return sessions;
}

void TfrmMain::BuildLoginPopup()
{
    PopupMenuLogin = new QMenu(this);
    PopupMenuLogin->setObjectName(QStringLiteral("PopupMenuLogin"));
    SetMenuOwnerDrawn(PopupMenuLogin, true);
    mnuLoginAs = FixedItem(PopupMenuLogin, "mnuLoginAs", 143, [this] { mnuLoginAsClick(); }, this);
    mnuUserSettings = FixedItem(PopupMenuLogin, "mnuUserSettings", 166, [this] { mnuUserSettingsClick(); }, this);
    mnuForgetPassword =
        FixedItem(PopupMenuLogin, "mnuForgetPassword", 201, [this] { mnuForgetPasswordClick(); }, this);
    // Created by BuildUserMenu, which therefore has to run first. It is the fourth of the five
    // fixed items.
    PopupMenuLogin->addAction(mnuLock);
    mnuLogoff2 = FixedItem(PopupMenuLogin, "mnuLogoff2", 144, [this] { LogOffCommand(); }, this);
    for (QAction* item : PopupMenuLogin->actions())
        SetMenuItemDrawHandler(item, [this](QAction* a, QPainter& canvas, const QRect& rect, bool selected) {
            mnuLogoff2DrawItem(a, canvas, rect, selected);
        });
    // Of the fixed items this one alone is measured here, because it needs room for the glyph at
    // its right end.
    SetMenuItemMeasureHandler(mnuLogoff2, &TfrmMain::mnuLogoff2MeasureItem);

    lblUsername->installEventFilter(new TLeftClickFilter(lblUsername, [this] { lblUsernameClick(); }));
    // With this policy Qt emits the signal below instead of showing a menu of its own; a right
    // click then opens the same pop-up as a left one.
    lblUsername->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lblUsername, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        bool handled = false;
        lblUsernameContextPopup(at, handled);
    });
}

void TfrmMain::lblUsernameContextPopup(const QPoint&, bool&)
{
    lblUsernameClick();
}

void TfrmMain::lblUsernameClick()
{
    if (!panUnlock->isHidden())
        return;
    const int active = mnuBar->ActiveItem();
    TVuskMenuBarItems& tabs = mnuBar->Items();
    // Remembers the tag of the tab in front in the current user's settings, or 0 when no valid tab
    // is active.
    CurrentUserSettings.StartMenuTag = active >= 0 && active < tabs.Count() ? tabs.GetItem(active)->Tag : 0;

    const TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr;
    // A user implies an active connection, so the pointer is not tested again. While the first
    // locked panel shows, the settings stay out of reach.
    mnuUserSettings->setEnabled(panIsLocked[0]->isHidden() && user &&
                                FActiveConnection->ServerSupports(AccountSettingsFeature));
    mnuLoginAs->setEnabled(FActiveConnection && FActiveConnection->ServerSupports(ServerManagedLevels));
    mnuForgetPassword->setVisible(StoredUserData && StoredUserData->Valid);
    if (user)
        FUnlockSession = FindSessionOfUser(CurrentOperatorName());
    // While the station is locked the command stays available whatever the search found; otherwise
    // it needs a session of the current operator.
    mnuLock->setEnabled(FLocked || FUnlockSession);
    mnuLogoff2->setEnabled(!CurrentOperatorName().isEmpty());

    // A copy of the list: deleting an action takes it out of the menu, but does not shift the
    // indexes of this loop.
    const QList<QAction*> items = PopupMenuLogin->actions();
    for (int i = FixedItemCount; i < items.size(); ++i)
        delete items[i];

    // Borrowed records, used only within this method; the entries copy the names they need.
    std::vector<const TScadaUserInfo*> operators;
    for (TVuskClient* session : ServerSessions()) {
        const auto& entries = session->UsersClient->Sessions;
        for (std::size_t i = session->UsersClient->FirstSessionHidden == -1 ? 1 : 0; i < entries.size(); ++i) {
            const TScadaUserInfo* entry = entries[i].get();
            // An operator logged in on two servers is listed once, with the data of the first
            // session found.
            const bool known = std::any_of(operators.begin(), operators.end(), [entry](const TScadaUserInfo* o) {
                return o->UserName == entry->UserName;
            });
            if (!known && entry->UserName != CurrentOperatorName() && !entry->FullName.isEmpty())
                operators.push_back(entry);
        }
    }
    for (std::size_t k = 0; k < operators.size(); ++k) {
        const TScadaUserInfo* entry = operators[k];
        auto* item = new QAction(entry->FullName, this);
        const auto id = static_cast<std::int32_t>(entry->UserID);
        // The sign chooses the glyph: user 12 with account flags gives -12 and the grey one,
        // without flags 12 and the green one.
        item->setProperty("Tag", entry->AccountFlags != 0 ? -id : id);
        // The caption shows the full name, so mnuLogoff2OtherUserClick reads the user name from
        // here.
        item->setToolTip(entry->UserName);
        SetMenuItemDrawHandler(item, [this](QAction* a, QPainter& canvas, const QRect& rect, bool selected) {
            mnuLogoff2DrawItem(a, canvas, rect, selected);
        });
        SetMenuItemMeasureHandler(item, &TfrmMain::mnuLogoff2MeasureItem);
        connect(item, &QAction::triggered, this, [this, item] { mnuLogoff2OtherUserClick(item); });
        // Found before the entry is shown: the search also names the operator on the unlock panel.
        if (!FindSessionOfUser(entry->UserName)) {
            delete item;
            continue;
        }
        item->setEnabled(true);
        const QList<QAction*> now = PopupMenuLogin->actions();
        // The old entries are gone, so this is at or past the end and the entry is appended. If
        // the first operator was dropped, the second asks for position 5 + 1 = 6 in a list of 5
        // and still lands directly behind the fixed items.
        const auto at = static_cast<qsizetype>(FixedItemCount + k);
        PopupMenuLogin->insertAction(at < now.size() ? now[at] : nullptr, item);
    }
    // Opens at the mouse horizontally but at a fixed height: with the window's frame at y 40 the
    // pop-up starts at 148.
    PopupMenuLogin->popup(QPoint(QCursor::pos().x(), frameGeometry().top() + PopupTopOffset));
}

void TfrmMain::mnuLogoff2DrawItem(QAction* sender, QPainter& painter, const QRect& area, bool selected)
{
    ui::TCanvas canvas(painter);
    // QRect's right and bottom are the last pixels inside, TRect's lie one past them: a left of 0
    // and a width of 100 give 99 there and 100 here.
    const rtl::TRect rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    canvas.Brush.Color = selected ? SelectedItemColor : rtl::clMenu;
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect(rect);
    // The logged-in users menu draws its entries here too, as operator entries.
    const qsizetype index = PopupMenuLogin->actions().indexOf(sender);
    // An action of another menu has index -1 and so counts as an operator entry.
    const bool fixed = index >= 0 && index < FixedItemCount;
    rtl::TRect text = rect;
    unsigned flags = ui::DT_SINGLELINE | ui::DT_VCENTER;
    if (fixed) {
        text.Left += 7;
    } else {
        if (const QImage* glyph = sender->property("Tag").toInt() < 0 ? FUserGrayGlyph : FUserGreenGlyph)
            canvas.Draw(rect.Left + 2, rect.Top + 4, *glyph);
        text.Left += 25;
        // An ampersand in a person's name is drawn as it is and not taken for a shortcut mark.
        flags |= ui::DT_NOPREFIX;
    }
    if (!sender->isEnabled())
        canvas.Font.Color = rtl::clGray;
    canvas.Brush.Style = ui::bsClear;
    canvas.DrawText(sender->text(), text, flags);
    // Starts 25 pixels from the right edge, within the 27 that log an operator off in the entries
    // below.
    if (sender == mnuLogoff2 && FLogoffGlyph)
        canvas.Draw(rect.Right - 25, rect.Top + 4, *FLogoffGlyph);
}

// Adds to the width it is given but replaces the height. mnuLogoff2 is recognised by its object
// name, so renaming it would lose the room for its glyph.
void TfrmMain::mnuLogoff2MeasureItem(QAction* sender, int& width, int& height)
{
    width += sender->objectName() == QLatin1String("mnuLogoff2") ? 50 : 25;
    height = 21;
}

// The mouse position decides between the two actions. With the entry's right edge at x 500, 474
// and beyond logs the operator off, while 473 opens the unlock panel for that operator.
void TfrmMain::mnuLogoff2OtherUserClick(QAction* sender)
{
    const QString userName = sender->toolTip();
    const QRect entry = PopupMenuLogin->actionGeometry(sender);
    const int rightEdge = PopupMenuLogin->mapToGlobal(entry.topLeft()).x() + entry.width();
    if (QCursor::pos().x() > rightEdge - LogOffZoneWidth)
        LogOffUser(userName);
    else
        ShowUnlockPanel(userName);
}

// Tells the open views and the event listeners first, while the user's settings still exist, and
// then removes the settings. The display and the check of open views come last, so that they work
// with the user who remains.
void TfrmMain::LogOffUser(const QString& name)
{
    // A copy: callers pass names held by records that the log-off frees.
    const QString userName = name;
    // Has to outlive the loop: the views receive a bare pointer to its characters.
    const std::u16string wideName = userName.toStdU16String();
    for (QWidget* child : MdiChildren())
        SendFormMessage(child, sys::WM_APP + 402, 53, reinterpret_cast<sys::LParam>(wideName.c_str()));
    NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::UserLoggedOffCode,
                reinterpret_cast<std::intptr_t>(&userName));
    RemoveUserSettings(userName);
    // A server that requires no login goes on without a user, so nobody is left to unlock the
    // station and the lock is lifted. Otherwise the lock state is left to the caller.
    if (FActiveConnection && FActiveConnection->IsConnected() &&
        !FActiveConnection->ServerInfo.LoginRequired) {
        FActiveConnection->SelectSessionUser(QString());
        SetLocked(false, false);
    }
    RefreshUserDisplay(true);
    CloseViewsTheUserMayNotOpen();
}
