// The main window's status bar (server, language, alarms, user, data age, messages, users online,
// version), the chat notice above it and the one-line menu's click.
#include "app/mainwindow/MainForm.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainFormCodes.h"

#include "app/core/LanguagesList.h"
#include "app/core/LoginPanel.h"
#include "app/mainwindow/SimpleMenuEntries.h"
#include "app/mainwindow/StatusBarLayout.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ChatMessagesList.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/SessionUsable.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "gfx/GdiImages.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/Canvas.h"

#include <QCursor>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>

#include <utility>

namespace {

constexpr rtl::TColor NormalTextColor = 0x212828;
constexpr rtl::TColor HotTextColor = 0x249C66;
constexpr rtl::TColor SecondaryTextColor = 0x808080;
constexpr unsigned PanelTextFlags = ui::DT_END_ELLIPSIS | ui::DT_SINGLELINE | ui::DT_VCENTER;
// DT_NOPREFIX draws an ampersand in a user name as it is, instead of as an underline mark.
constexpr unsigned UserTextFlags = ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX | ui::DT_SINGLELINE;
// The room kept at a panel's left edge for its glyph: 20 pixels and a gap of 2.
constexpr int GlyphSpace = 22;
constexpr int BellSize = 20;

// A painter without clipping repaints everything, so the answer is then true. The clip's bounding
// box may reach over parts that are not damaged, which costs a needless drawing but never leaves
// one out.
bool InDamagedPart(const QPainter& painter, const rtl::TRect& r)
{
    return !painter.hasClipping() ||
           painter.clipBoundingRect().intersects(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
}
constexpr int StatusBarHeight = 22;
constexpr int ChatFeature = 2;

struct TPanelDesign {
    int Width;
    TStatusPanelStyle Style;
    bool HotTracking;
    ui::TAlignment Alignment;
};

// By index; the panel's id is its index.
constexpr std::array<TPanelDesign, 9> PanelDesigns{{
    {148, psOwnerDraw, false, ui::taLeftJustify},
    {22, psOwnerDraw, true, ui::taLeftJustify},
    {148, psOwnerDraw, true, ui::taLeftJustify},
    {200, psOwnerDraw, true, ui::taLeftJustify},
    {64, psText, false, ui::taLeftJustify},
    {200, psOwnerDraw, false, ui::taLeftJustify},
    {160, psText, true, ui::taLeftJustify},
    {115, psText, false, ui::taRightJustify},
    {160, psText, false, ui::taRightJustify},
}};

// FormResize starts from these and not from the panels' present widths, so one resize does not
// build on the result of the last.
std::array<int, 9> DesignWidths()
{
    std::array<int, 9> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = PanelDesigns[i].Width;
    return widths;
}

} // namespace

// Needs VuskSimpleMenu1 to exist already, as its click is connected here. The texts are loaded
// last because the hints are written into the panels made above.
void TfrmMain::BuildStatusBar()
{
    VuskStatusBar1 = new TVuskStatusBar(this);
    VuskStatusBar1->setObjectName(QStringLiteral("VuskStatusBar1"));
    VuskStatusBar1->setFixedHeight(StatusBarHeight);
    for (std::size_t i = 0; i < PanelDesigns.size(); ++i) {
        TVuskStatusBarPanel* panel = VuskStatusBar1->Panels().Add();
        // Drawing and clicks go by the id, while other code takes a panel by its index, as
        // GetItem(3) below does. The two must stay equal.
        panel->PanelID = static_cast<int>(i);
        panel->SetWidth(PanelDesigns[i].Width);
        panel->SetStyle(PanelDesigns[i].Style);
        panel->HotTracking = PanelDesigns[i].HotTracking;
        panel->SetAlignment(PanelDesigns[i].Alignment);
    }
    // The user-level name replaces it once a level is known.
    VuskStatusBar1->Panels().GetItem(3)->TextID = 125;
    VuskStatusBar1->OnPanelDraw = {this, &TfrmMain::VuskStatusBar1PanelDraw};
    VuskStatusBar1->OnPanelClick = {this, &TfrmMain::VuskStatusBar1PanelClick};
    VuskStatusBar1->OnDblClick = {this, &TfrmMain::VuskStatusBar1DblClick};
    // With this policy Qt reports a right click as the signal connected below, with the position
    // in the bar's own coordinates, the same ones PanelRect is compared in.
    VuskStatusBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VuskStatusBar1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        bool handled = false;
        VuskStatusBar1ContextPopup(VuskStatusBar1, at, handled);
    });

    panChatMsg = new QWidget(this);
    panChatMsg->setObjectName(QStringLiteral("panChatMsg"));
    panChatMsg->setAutoFillBackground(true);
    auto* chatLayout = new QHBoxLayout(panChatMsg);
    chatLayout->setContentsMargins(4, 0, 4, 0);
    labChatMsg = new QLabel(panChatMsg);
    labChatMsg->setObjectName(QStringLiteral("labChatMsg"));
    // Messages are typed by users; as plain text, markup in them is shown and not interpreted.
    labChatMsg->setTextFormat(Qt::PlainText);
    chatLayout->addWidget(labChatMsg);
    // FormResize places the notice 18 pixels above the bar, so the two numbers have to change
    // together.
    panChatMsg->setFixedHeight(18);
    panChatMsg->hide();

    mnuShortlist = new QMenu(this);
    mnuShortlist->setObjectName(QStringLiteral("mnuShortlist"));
    mnuLanguages = new QMenu(this);
    mnuLanguages->setObjectName(QStringLiteral("mnuLanguages"));
    mnuUserLevel = new QMenu(this);
    mnuUserLevel->setObjectName(QStringLiteral("mnuUserLevel"));
    VuskSimpleMenu1->OnClick = {this, &TfrmMain::VuskSimpleMenu1Click};
    LoadStatusTexts();
}

void TfrmMain::LoadStatusTexts()
{
    // The order matters, as the drawing code takes these by position: 0 to 2 for the alarm panel,
    // then 3 for one unread message, 4 for several (with %s1 for the count) and 5 for none.
    static constexpr std::array<int, 6> ids{100, 101, 102, 181, 182, 183};
    for (std::size_t i = 0; i < ids.size(); ++i)
        FStatusTexts[i] = VuskCore ? VuskCore->GetText(ids[i]) : QString();
    // What each panel shows, for whoever rests the mouse on it (by panel id; 0: no hint).
    static constexpr std::array<int, 9> hints{99511, 99512, 99513, 99514, 99515, 99516, 99517, 0, 99518};
    TVuskStatusBarItems& panels = VuskStatusBar1->Panels();
    for (int i = 0; i < panels.Count(); ++i) {
        TVuskStatusBarPanel* panel = panels.GetItem(i);
        // An id outside the table counts as 0. Id 7 has 0 as well and so gets an empty hint.
        const int hint = panel->PanelID >= 0 && panel->PanelID < static_cast<int>(hints.size()) ? hints[panel->PanelID] : 0;
        panel->Hint = hint != 0 && VuskCore ? VuskCore->GetText(hint) : QString();
    }
}

// The text rectangle is 3 pixels smaller above and below, and each drawing method gets its own
// copy to move. The normal colour is set first, so a method only has to set another for a hot
// panel. The psText panels have no case here.
void TfrmMain::VuskStatusBar1PanelDraw(QObject*, ui::TCanvas& canvas, TVuskStatusBarPanel* panel, rtl::TRect rect,
                                       bool hot)
{
    rtl::TRect text{rect.Left, rect.Top + 3, rect.Right, rect.Bottom - 3};
    canvas.Font.Color = NormalTextColor;
    switch (panel->PanelID) {
    case 0:
        DrawServerPanel(canvas, rect, text);
        break;
    case 1:
        // Looked up by the user's language id; with no such language, or one without a flag,
        // nothing is drawn.
        if (const TLanguageRec* language =
                FindLanguageByID(VuskCore ? VuskCore->Languages.get() : nullptr, CurrentUserSettings.LanguageID);
            language && language->Flag)
            canvas.Draw(rect.Left + 2, rect.Top + 4, *language->Flag);
        break;
    case 2:
        DrawAlarmPanel(canvas, rect, text, hot);
        break;
    case 3:
        DrawUserPanel(canvas, panel, text, hot);
        break;
    case 5:
        DrawMessagesPanel(canvas, rect, text, hot);
        break;
    default:
        break;
    }
}

void TfrmMain::DrawServerPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text)
{
    // Grey stays unless ShowsOnline agrees; an online connection then gets the lock or the green
    // glyph. The server's name is drawn whatever the glyph, as long as there is a connection.
    QString glyph = QStringLiteral("TREEVIEW_CONNECTGRAY");
    if (ShowsOnline(FActiveConnection))
        glyph = FActiveConnection->IsRestricted() ? QStringLiteral("TREEVIEW_LOCKED")
                                                  : QStringLiteral("TREEVIEW_CONNECTGREEN");
    if (const QImage* image = GetResourceImage(glyph, 20, 20))
        DrawImageWithAlpha(canvas.Painter(), image, {rect.Left, rect.Top, rect.Left + 20, rect.Top + 20}, 0, 0, 20, 20,
                           220);
    text.Left += GlyphSpace;
    if (FActiveConnection)
        canvas.DrawText(FActiveConnection->GetServerInfo().ServerName, text, PanelTextFlags);
}

void TfrmMain::DrawAlarmPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text, bool hot)
{
    text.Left += GlyphSpace;
    if (hot)
        canvas.Font.Color = HotTextColor;
    // While the link is down the server's alarms are unknown: nothing is claimed.
    if (!FActiveConnection || !FActiveConnection->IsReady() || !FActiveConnection->HasRight(AlarmRight))
        return;
    const rtl::TRect glyph{rect.Left + 2, rect.Top + 2, rect.Left + 18, rect.Top + 18};
    switch (FAlarmState) {
    case 2:
        DrawPngImage(FAlarmGlyphs, 100, 20, canvas.Painter(), glyph, 255);
        canvas.DrawText(FStatusTexts[1], text, PanelTextFlags);
        break;
    case 3:
        DrawPngImage(FAlarmGlyphs, 80, 20, canvas.Painter(), glyph, 255);
        canvas.DrawText(FStatusTexts[2], text, PanelTextFlags);
        break;
    // This is the state TimerDisplayTimer sets when a terminal is alarmed. It shares its text with
    // state 3 and differs in the glyph.
    case 4:
        if (const QImage* bell = VuskCore->GetPngImage(QStringLiteral("AlarmAnimBig")))
            DrawImageWithAlpha(canvas.Painter(), bell, {rect.Left, rect.Top, rect.Left + BellSize, rect.Top + BellSize},
                               0, 0, BellSize, BellSize, 180);
        // The bell's frames repaint it alone: the text beside it is not laid out again for them.
        if (InDamagedPart(canvas.Painter(), text))
            canvas.DrawText(FStatusTexts[2], text, PanelTextFlags);
        break;
    default:
        // No glyph is drawn here, so the text takes its room back: with the panel at 150 it was
        // moved to 172 and returns to 150.
        text.Left -= GlyphSpace;
        canvas.DrawText(FStatusTexts[0], text, PanelTextFlags);
        break;
    }
}

// Asks for a repaint of the bell's square alone. The bell takes the first 20 pixels and the text
// starts at 22, so with just this square damaged DrawAlarmPanel leaves the text out. A BellSize
// above GlyphSpace would bring the text layout back for each frame.
void TfrmMain::RepaintAlarmPanel()
{
    TVuskStatusBarItems& panels = VuskStatusBar1->Panels();
    for (int i = 0; i < panels.Count(); ++i)
        if (panels.GetItem(i)->PanelID == 2) {
            const rtl::TRect panel = VuskStatusBar1->PanelRect(i);
            VuskStatusBar1->update(panel.Left, panel.Top, BellSize, BellSize);
        }
}

// Draws either the panel's caption alone or the form "name (level)". The second needs a ready link
// and either a server that requires login or a user with a name; without a user the name part is
// empty.
void TfrmMain::DrawUserPanel(ui::TCanvas& canvas, TVuskStatusBarPanel* panel, rtl::TRect text, bool hot)
{
    const TScadaUserInfo* user = FActiveConnection ? FActiveConnection->Session : nullptr;
    // Nobody is logged in at a server whose link is down.
    const bool named = FActiveConnection && FActiveConnection->IsReady() &&
                       (FActiveConnection->GetServerInfo().LoginRequired || (user && !user->UserName.isEmpty()));
    if (!named) {
        text.Left += 2;
        if (hot)
            canvas.Font.Color = HotTextColor;
        canvas.DrawText(panel->Caption(), text, PanelTextFlags);
        return;
    }
    text.Left += GlyphSpace;
    // Each part starts where the one before it ended; the closing bracket keeps its room, a level
    // name too long for the panel is shortened instead.
    const QString closing = QStringLiteral(")");
    // Measured before anything is drawn, since both earlier parts have to leave this much free.
    const int closingWidth = canvas.TextWidth(closing);
    // Measures on a copy, draws, then moves text.Left to the end of the part. If the panel ends at
    // 200 and the bracket needs 10, the room ends at 190: a part measured to 80 lets the next
    // start at 80, one measured to 240 is shortened and the next starts at 190. A measured height
    // of 0 draws nothing and returns false.
    const auto drawPart = [&](const QString& part, rtl::TColor color, int reserve) {
        rtl::TRect room = text;
        room.Right -= reserve;
        rtl::TRect measured = room;
        if (canvas.DrawText(part, measured, UserTextFlags | ui::DT_CALCRECT) == 0)
            return false;
        canvas.Font.Color = color;
        canvas.DrawText(part, room, UserTextFlags);
        text.Left = std::min(measured.Right, room.Right);
        return true;
    };
    const QString name = user ? user->UserName : QString();
    if (!drawPart(name + QStringLiteral(" ("), NormalTextColor, closingWidth))
        return;
    drawPart(panel->Caption(), hot ? HotTextColor : SecondaryTextColor, closingWidth);
    // Reserves nothing, as it uses the room that the other two parts kept for it.
    drawPart(closing, NormalTextColor, 0);
}

// Besides drawing the unread count, this notices new messages, so the chat popup depends on the
// panel being painted. Without chat support or a session it returns early and the remembered count
// stays.
void TfrmMain::DrawMessagesPanel(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TRect text, bool hot)
{
    text.Left += GlyphSpace;
    if (hot)
        canvas.Font.Color = HotTextColor;
    if (!FActiveConnection || !FActiveConnection->ServerSupports(ChatFeature) || !FActiveConnection->Session)
        return;
    const int count = FActiveConnection->Session->UnreadCount;
    const rtl::TRect glyph{rect.Left + 2, rect.Top + 2, rect.Left + 18, rect.Top + 18};
    if (count == 0) {
        canvas.DrawText(FStatusTexts[5], text, PanelTextFlags);
    } else {
        DrawPngImage(FChatGlyphs, 0, 0, canvas.Painter(), glyph, 255);
        // The text is copied because replace() works in place; otherwise the stored one would lose
        // its %s1 after the first use. A count of 1 takes text 3 unchanged, a count of 5 puts "5"
        // into text 4.
        canvas.DrawText(count == 1 ? FStatusTexts[3]
                                   : QString(FStatusTexts[4]).replace(QStringLiteral("%s1"), QString::number(count)),
                        text, PanelTextFlags);
    }
    // Compared with the count at the last drawing, which also follows it down: going from 3 to 1
    // shows nothing, and 2 after that brings the popup again.
    if (count > FUnreadCount)
        ShowChatMessagePopup();
    FUnreadCount = count;
}

// Also called for right clicks. Does nothing while the window is locked or when the index fits no
// panel.
void TfrmMain::VuskStatusBar1PanelClick(QObject*, int index)
{
    if (FLocked || index < 0 || index >= VuskStatusBar1->Panels().Count())
        return;
    switch (VuskStatusBar1->Panels().GetItem(index)->PanelID) {
    case 1: {
        // Above its panel, so no entry covers the bar.
        const rtl::TRect r = VuskStatusBar1->PanelRect(index);
        // The size hint is used because the menu has no settled size before it is shown. A menu
        // 120 pixels high opens with its top 120 above the bar.
        mnuLanguages->popup(
            VuskStatusBar1->mapToGlobal(QPoint(r.Left, 0) - QPoint(0, mnuLanguages->sizeHint().height())));
        break;
    }
    case 3:
        mnuUserLevel->popup(QCursor::pos());
        break;
    case 6:
        if (FActiveConnection)
            BuildLoggedInUsersMenu();
        break;
    default:
        break;
    }
}

// A right click does what a left click on the same panel does. The right and bottom edges are left
// out, so a point on the border of two adjoining panels belongs to one of them. The click counts
// as handled even where it meets no panel.
void TfrmMain::VuskStatusBar1ContextPopup(QObject* sender, const QPoint& mousePos, bool& handled)
{
    const int count = VuskStatusBar1->Panels().Count();
    for (int i = 0; i < count; ++i) {
        const rtl::TRect r = VuskStatusBar1->PanelRect(i);
        if (mousePos.x() >= r.Left && mousePos.x() < r.Right && mousePos.y() >= r.Top && mousePos.y() < r.Bottom) {
            VuskStatusBar1PanelClick(sender, i);
            break;
        }
    }
    handled = true;
}

void TfrmMain::VuskStatusBar1DblClick(QWidget*)
{
    if (FLocked)
        return;
    // The event brings no position, so the cursor's is taken and turned into the bar's
    // coordinates.
    const QPoint at = VuskStatusBar1->mapFromGlobal(QCursor::pos());
    const TVuskStatusBarPanel* panel = VuskStatusBar1->PanelAt(at.x(), at.y());
    if (!panel || !FActiveConnection)
        return;
    if (panel->PanelID == 2 && FActiveConnection->HasRight(AlarmRight))
        ShowMenuBarView(1);
    else if (panel->PanelID == 5 && FActiveConnection->IsReady() && FActiveConnection->ServerSupports(ChatFeature))
        ShowMenuBarView(2);
}

// Brings the alarm state up to date and repaints the bar only when something shown on it has
// changed. Without a connection or its terminals the last alarm state is kept, but animations may
// still start.
void TfrmMain::TimerDisplayTimer()
{
    // All it refreshes is drawn: off screen it sleeps until the window shows again.
    if (!OnScreen()) {
        // Remembers that the timer was running. A second call finds it stopped already, and the
        // first half of the condition keeps the earlier answer.
        FDisplayPaused = FDisplayPaused || TimerDisplay->isActive();
        TimerDisplay->stop();
        return;
    }
    if (explorerTree)
        explorerTree->WakeAnimation();
    if (!FActiveConnection || !FActiveConnection->Terminals) {
        StartAnimationsWhenShown();
        return;
    }
    // 4 draws the bell; 1 has no case of its own in DrawAlarmPanel and ends in its default, the
    // plain text.
    FAlarmState = FActiveConnection->Terminals->AnyAllowedTerminalAlarmed(FActiveConnection->AlarmsClient.get()) ? 4 : 1;
    if (const TStatusBarLook look = StatusBarLook(); look != FShownLook) {
        FShownLook = look;
        VuskStatusBar1->update();
    }
    StartAnimationsWhenShown();
}

// One pass of the display timer, which then puts itself to rest if the look is the same as before.
// The timer is checked because TimerDisplayTimer stops it off screen, and that pause is kept in
// FDisplayPaused, not as a rest.
void TfrmMain::DisplayTick()
{
    const TStatusBarLook shown = FShownLook;
    TimerDisplayTimer();
    // Ticking on could only find the same again until something wakes this thread.
    if (TimerDisplay->isActive() && FShownLook == shown) {
        TimerDisplay->stop();
        FDisplayResting = true;
        // Makes WakeRestingDisplay let one report pass; without it this very tick would start the
        // timer again and the rest would end at once.
        FDisplayRestWake = true;
    }
}

// While the display rests, the first call only clears FDisplayRestWake and the second starts the
// timer. When it is not resting, the exchange is not reached and the flag stays as it is.
void TfrmMain::WakeRestingDisplay()
{
    // The wake-up that brought the resting tick itself is done with once it is reported.
    if (!FDisplayResting || std::exchange(FDisplayRestWake, false))
        return;
    FDisplayResting = false;
    // A window that is closing or being destroyed must not get its timer back.
    if (!FDestroying && !closing)
        TimerDisplay->start();
}

// Collects the values the drawing methods depend on, so that two looks can be compared. A new
// value drawn on the bar has to be added here as well, or its change alone will not cause a
// repaint from the timer.
TfrmMain::TStatusBarLook TfrmMain::StatusBarLook()
{
    TStatusBarLook look;
    look.AlarmState = FAlarmState;
    TVuskClient* connection = FActiveConnection;
    if (!connection)
        return look;
    // The connection itself counts, so changing to another server repaints even if the rest is the
    // same.
    look.Connection = connection;
    look.Ready = connection->IsReady();
    look.Online = ShowsOnline(connection);
    // This and the alarm right are taken only while the link is ready, as in the drawing; a change
    // behind a broken link causes no repaint.
    look.Restricted = look.Ready && connection->IsRestricted();
    look.AlarmsShown = look.Ready && connection->HasRight(AlarmRight);
    look.ServerName = connection->GetServerInfo().ServerName;
    look.LoginRequired = connection->GetServerInfo().LoginRequired;
    if (const TScadaUserInfo* user = connection->Session) {
        look.UserName = user->UserName;
        look.ChatShown = connection->ServerSupports(ChatFeature);
        look.Unread = user->UnreadCount;
    }
    return look;
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TfrmMain::ShowsOnline(TVuskClient* connection)
{
    // Values that a lost frame may have changed are not shown as current, nor is the link that
    // brings them.
    return connection && connection->IsReady() && SessionUsableAtOpen(*connection);
}

int TfrmMain::NoticePanelWidth() const
{
    // The notice is read whole: its panel grows to its text (and the 2 pixels the bar keeps free
    // on either side), and the version panel beside it gives up the room.
    const QString caption = VuskStatusBar1->Panels().GetItem(NoticePanel)->Caption();
    const int textWidth = caption.isEmpty() ? 0 : VuskStatusBar1->fontMetrics().horizontalAdvance(caption) + 5;
    // The panel never gets narrower than its design. With a design width of 115, a caption
    // measuring 200 gives 205 and one measuring 80 leaves 115.
    return std::max(PanelDesigns[static_cast<std::size_t>(NoticePanel)].Width, textWidth);
}

// Runs on a resize and also when the connection notice changes its text. The widths come first,
// because the layout made from them also tells where the chat notice goes. The arrays hold one
// entry for each of the nine panels, so a new panel needs them enlarged too.
void TfrmMain::FormResize()
{
    std::array<int, 9> widths = DesignWidths();
    widths[NoticePanel] = NoticePanelWidth();
    const TStatusBarLayout layout = LayoutStatusBar(VuskStatusBar1->width(), widths);
    for (int i = 0; i < VuskStatusBar1->Panels().Count(); ++i)
        VuskStatusBar1->Panels().GetItem(i)->SetWidth(layout.Widths[static_cast<std::size_t>(i)]);
    VuskStatusBar1->update();
    const QPoint barTop = VuskStatusBar1->mapTo(this, QPoint(0, 0));
    panChatMsg->move(layout.ChatNoticeLeft, barTop.y() - 18);
    ArrangeLockLabels();
    // A login panel that is not showing is left where it is.
    if (TLoginPanel* login = LoginPanel(); login && login->Showing)
        login->Recenter();
}

// Shows the first message visible to this user and session, which needs the connection's tables. A
// sender missing from the users table leaves the name empty, but the message still appears.
void TfrmMain::ShowChatMessagePopup()
{
    if (!FActiveConnection || !FActiveConnection->Session || !FActiveConnection->Tables)
        return;
    const TScadaUserInfo& user = *FActiveConnection->Session;
    const TVuskClientTables& tables = *FActiveConnection->Tables;
    const TChatMessageRecord* message =
        tables.ChatMessages ? tables.ChatMessages->FindFirstVisible(user.UserID, user.SessionUserKey) : nullptr;
    if (!message)
        return;
    const TUserRecord* sender =
        tables.Users ? tables.Users->FindByID(static_cast<std::int32_t>(message->SenderUserID)) : nullptr;
    const QString text = VuskCore->GetText(1711) + (sender ? sender->UserName : QString()) + QStringLiteral(":  ") +
                         message->Text;
    labChatMsg->setText(text);
    // The 8 pixels are the layout's margins, 4 on either side.
    panChatMsg->setFixedWidth(labChatMsg->fontMetrics().horizontalAdvance(text) + 8);
    panChatMsg->show();
    panChatMsg->raise();
    SetWindowTimer(7, 3000);
}

// Opens a copy of the entry's submenu below the one-line menu, using one shared popup menu for all
// entries.
void TfrmMain::VuskSimpleMenu1Click(QWidget*)
{
    if (FLocked)
        return;
    const int index = VuskSimpleMenu1->SelectedIndex();
    QAction* item = SimpleMenuEntryItem(*VuskSimpleMenu1, index);
    if (!item)
        return;
    // Takes out what the last click copied in, so entries do not pile up.
    mnuShortlist->clear();
    // Triggered before the submenu is read, so what a handler puts into it now is copied as well.
    item->trigger();
    if (QMenu* sub = item->menu()) {
        CopyMenuItems(mnuShortlist, sub);
        if (VuskCore)
            VuskCore->SetMenuOwnerDraw(mnuShortlist->menuAction());
    }
    const rtl::TRect r = VuskSimpleMenu1->GetItemRect(index);
    mnuShortlist->popup(VuskSimpleMenu1->mapToGlobal(QPoint(r.Left, r.Bottom + 2)));
}
