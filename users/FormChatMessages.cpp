/*
 * Shows one server session's chat messages in a grid under a tab strip and moves the window from
 * one session to another. SetClient binds a session, hooks its chat list and hands that list to
 * FInfoList, whose rows the grid shows through the bound-text and draw-cell handlers. Changes in
 * the chat list come back through ChatListChanged, which rebuilds the rows, while session,
 * application and window messages enter through SessionListener, AppEvent and WndProc. A tab's
 * index doubles as FInfoList->Mode. FormCreate has to build the controls and FInfoList before a
 * session is bound, because the binding code uses both.
 */
#include "users/FormChatMessages.h"

#include "app/core/EventChannels.h"
#include "app/core/ImageDialogHook.h"
#include "app/core/MainWindowLink.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/ChatMessagesList.h"
#include "client/RemoteGraphicObject.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "protocol/ScadaClientUsers.h"
#include "protocol/ScadaUserInfo.h"
#include "users/FormUserMgr.h"
#include "users/FrameAcl.h"
#include "users/FrameShowImage.h"
#include "users/FrameSystemTables.h"
#include "users/MessagesInfoList.h"
#include "users/UserFormCodes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The wParam values of WM_PANEL_COMMAND that WndProc acts on; with 56 the lParam carries the
// user's ID.
constexpr sys::WParam WriteToUserParam = 56;
constexpr sys::WParam SessionsChangedParam = 55;
// Without this right ReloadTabs drops the tabs after the third.
constexpr int OtherMessagesRight = 3;
// Checked with ServerSupports before each call of ChatMessages->Open in this unit.
constexpr int PagingFeature = 2;
// Compared for equality, not as a minimum: a user level of 49 or 51 hides the ID column too.
constexpr int IDColumnLevel = 50;
// TColor 0x72E9C8: red 200, green 233, blue 114.
constexpr rtl::TColor Background = 0x72E9C8;
constexpr int TitleRowHeight = 16;

// A textId of 0 marks a column without a translated caption, which TranslateTexts then leaves
// alone.
struct TColumnSpec {
    int id;
    int textId;
    int width;
    bool autoStretch;
};

} // namespace

// The message target forwards to WndProc through a lambda that holds this. The window deletes
// itself on close, so it has to be created with new. With a main window it becomes an MDI child;
// otherwise it is a separate window of the owner, provided the owner is a widget.
TfrmChatMessages::TfrmChatMessages(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmChatMessages"));
    setProperty("Tag", 1105);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1099, 489);
    FormCreate();
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (auto* parent = qobject_cast<QWidget*>(owner))
        setParent(parent, Qt::Window);
}

// Events are cut off first so that none reaches a half-destroyed window. SetClient(nullptr) then
// detaches from the session while the controls still exist. The grid must let go of FInfoList
// here, because the members are destroyed before QWidget deletes the child widgets, so the grid
// outlives the list.
TfrmChatMessages::~TfrmChatMessages()
{
    UnsubscribeEvents(this);
    SetClient(nullptr);
    grdMessages->SetDataList(nullptr);
    FInfoList->Clear();
    ClearRecipients();
}

// The order counts: TranslateTexts needs the tab strip, the columns and both popup menus, and
// FormResize needs the composing panel. At the initial 1099 x 489 the client panel is 1083 x 473,
// so the grid gets 473 - 28 - 10 = 435 pixels of height while the composer is hidden.
void TfrmChatMessages::FormCreate()
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    panClient = new QWidget(this);
    panClient->setObjectName(QStringLiteral("panClient"));
    panClient->setGeometry(7, 7, width() - 16, height() - 16);
    boxInfo = new QWidget(panClient);
    boxInfo->setObjectName(QStringLiteral("boxInfo"));
    boxInfo->setGeometry(0, 0, panClient->width(), 24);
    mnuMessages = new TVuskSimpleMenu(panClient);
    mnuMessages->setObjectName(QStringLiteral("mnuMessages"));
    mnuMessages->SetHoldSelected(true);
    mnuMessages->setFont(QFont(QStringLiteral("Arial"), 9));
    mnuMessages->setGeometry(0, 4, 600, 18);
    mnuMessages->OnClick = {this, &TfrmChatMessages::mnuMessagesClick};
    FInfoList = std::make_unique<TMessagesInfoList>();
    BuildGrid();
    BuildComposer();
    BuildMenus();
    TranslateTexts();
    SubscribeEvent(1, &TfrmChatMessages::AppEvent, this);
    SubscribeEvent(2, &TfrmChatMessages::AppEvent, this);
    grdMessages->SetDataList(FInfoList.get());
    // Grid row 0 is the title row, so the message at list index i sits in grid row i + 1.
    grdMessages->SetRowHeights(0, TitleRowHeight);
    panNewMessage->hide();
    grdMessages->setGeometry(grdMessages->x(), 28, grdMessages->width(),
                             panClient->height() - 28 - 10);
    FormResize();
}

void TfrmChatMessages::BuildGrid()
{
    grdMessages = new TVuskDrawGrid(panClient);
    grdMessages->setObjectName(QStringLiteral("grdMessages"));
    grdMessages->setProperty("Tag", 1700);
    grdMessages->FixedColor = FixedColor;
    grdMessages->setFrameShape(QFrame::NoFrame);
    grdMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdMessages->SetFixedCols(0);
    grdMessages->SetDefaultRowHeight(40);
    grdMessages->BeginColumnsUpdate();
    // The columns must be added in the order of their IDs, 0 to 3, because UpdateSessionUser uses
    // ColID as a position in Columns().
    for (const TColumnSpec& spec : {TColumnSpec{ColTime, 10123, 128, false}, TColumnSpec{ColPicture, 0, 20, false},
                                    TColumnSpec{ColMessage, 1700, 724, true}, TColumnSpec{ColID, 0, 30, false}}) {
        TVuskColumn* column = grdMessages->Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textId;
        column->SetWidth(spec.width);
        if (spec.autoStretch) {
            column->SetAutoSize(true);
            column->SetAutoStretch(true);
        }
        // Set once here, since TextID 0 keeps this caption out of TranslateTexts.
        if (spec.id == ColID)
            column->SetCaption(QStringLiteral("ID"));
    }
    grdMessages->EndColumnsUpdate();
    grdMessages->Loaded();
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRowSizing,
                        ui::goRowSelect})
        options.Include(option);
    grdMessages->SetOptions(options);
    grdMessages->OnGetBoundText = {this, &TfrmChatMessages::grdMessagesGetBoundText};
    grdMessages->OnBoundDrawCell = {this, &TfrmChatMessages::grdMessagesBoundDrawCell};
    grdMessages->OnCanEdit = {this, &TfrmChatMessages::grdMessagesCanEdit};
    grdMessages->OnSelectCell = {this, &TfrmChatMessages::grdMessagesSelectCell};
    grdMessages->OnMouseDown = {this, &TfrmChatMessages::grdMessagesMouseDown};
    grdMessages->OnMouseUp = {this, &TfrmChatMessages::grdMessagesMouseUp};
    grdMessages->setGeometry(3, 28, 900, 300);
}

// Builds the writing panel at the bottom of the client area; FormCreate hides it afterwards. Its
// positions are only a start, as FormResize sets the panel's place and the width of the text box
// again.
void TfrmChatMessages::BuildComposer()
{
    panNewMessage = new QWidget(panClient);
    panNewMessage->setObjectName(QStringLiteral("panNewMessage"));
    panNewMessage->setGeometry(3, panClient->height() - 137, 900, 137);
    panNewMessage->setContextMenuPolicy(Qt::CustomContextMenu);
    labTo = new QLabel(panNewMessage);
    labTo->setObjectName(QStringLiteral("labTo"));
    labTo->setProperty("Tag", 1710);
    labTo->setGeometry(0, 10, 60, 18);
    cboTo = new TVuskComboBox(panNewMessage);
    cboTo->setObjectName(QStringLiteral("cboTo"));
    cboTo->setGeometry(64, 6, 300, 22);
    cboTo->installEventFilter(this);
    txtMessage = new QPlainTextEdit(panNewMessage);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setGeometry(0, 34, 870, 64);
    txtMessage->installEventFilter(this);
    cboAddClipBoardImage = new QCheckBox(panNewMessage);
    cboAddClipBoardImage->setObjectName(QStringLiteral("cboAddClipBoardImage"));
    cboAddClipBoardImage->setProperty("Tag", 1718);
    cboAddClipBoardImage->setGeometry(0, 106, 300, 22);
    btnSend = new QPushButton(panNewMessage);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setProperty("Tag", 1709);
    btnSend->setGeometry(690, 104, 88, 26);
    btnCancel = new QPushButton(panNewMessage);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setProperty("Tag", 10111);
    btnCancel->setGeometry(782, 104, 88, 26);
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(txtMessage, &QPlainTextEdit::textChanged, this, [this] { txtMessageChange(); });
    // activated and clicked fire only on the user's own action, so setting the combo box or the
    // check box from code does not enter these handlers; textChanged above also fires when code
    // changes the text.
    connect(cboTo, &QComboBox::activated, this, [this] { cboToClick(); });
    connect(cboAddClipBoardImage, &QCheckBox::clicked, this, [this] { cboAddClipBoardImageClick(); });
}

void TfrmChatMessages::BuildMenus()
{
    mnuMessagePopup = new QMenu(this);
    mnuMessagePopup->setObjectName(QStringLiteral("mnuMessagePopup"));
    // The text number is kept in the Tag property because TranslateTexts reads it back from there
    // when the language texts are loaded again.
    auto item = [](QMenu* menu, const char* name, int textId) {
        QAction* action = menu->addAction(CoreText(textId));
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("Tag", textId);
        return action;
    };
    mnuMessageCreate = item(mnuMessagePopup, "mnuMessageCreate", 1705);
    mnuMessageReply = item(mnuMessagePopup, "mnuMessageReply", 1707);
    mnuMessageReplyAll = item(mnuMessagePopup, "mnuMessageReplyAll", 1708);
    mnuMessageEdit = item(mnuMessagePopup, "mnuMessageEdit", 1704);
    mnuMessageDelete = item(mnuMessagePopup, "mnuMessageDelete", 1703);
    mnuMessageShowOEM = item(mnuMessagePopup, "mnuMessageShowOEM", 3201);
    mnuMessageShowOEM->setCheckable(true);
    mnuNewMessagePopup = new QMenu(this);
    mnuNewMessagePopup->setObjectName(QStringLiteral("mnuNewMessagePopup"));
    mnuNewMessageShowOEM2 = item(mnuNewMessagePopup, "mnuNewMessageShowOEM2", 3201);
    mnuNewMessageShowOEM2->setCheckable(true);
    connect(mnuMessageCreate, &QAction::triggered, this, [this] { mnuMessageCreateClick(); });
    connect(mnuMessageReply, &QAction::triggered, this, [this] { mnuMessageReplyClick(); });
    connect(mnuMessageReplyAll, &QAction::triggered, this, [this] { mnuMessageReplyAllClick(); });
    connect(mnuMessageEdit, &QAction::triggered, this, [this] { mnuMessageEditClick(); });
    connect(mnuMessageDelete, &QAction::triggered, this, [this] { mnuMessageDeleteClick(); });
    connect(mnuMessageShowOEM, &QAction::triggered, this, [this] { mnuMessageShowOEMClick(); });
    // Both OEM items, one in each popup menu, lead to the same handler.
    connect(mnuNewMessageShowOEM2, &QAction::triggered, this, [this] { mnuMessageShowOEMClick(); });
    connect(mnuMessagePopup, &QMenu::aboutToShow, this, [this] { mnuMessagePopupPopup(); });
    connect(mnuNewMessagePopup, &QMenu::aboutToShow, this, [this] { mnuNewMessagePopupPopup(); });
    grdMessages->PopupMenu = mnuMessagePopup;
    connect(panNewMessage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuNewMessagePopup->popup(panNewMessage->mapToGlobal(at)); });
}

// A bound client alone is not enough: its Session must be set as well. Code that dereferences
// FClient->Session relies on this test.
bool TfrmChatMessages::HasUser() const
{
    return FClient && FClient->Session;
}

int TfrmChatMessages::CurrentTab() const
{
    const int selected = mnuMessages->SelectedIndex();
    return selected >= 0 ? selected : FInfoList->Mode;
}

// Refills the tab strip from one comma-separated text. Tabs are removed from the end, so the first
// three keep their indexes, which FInfoList->Mode depends on.
void TfrmChatMessages::ReloadTabs()
{
    const int selected = mnuMessages->SelectedIndex();
    rtl::TStringList tabs;
    tabs.SetCommaText(CoreText(1701));
    if (!HasUser() || !FClient->HasRight(OtherMessagesRight))
        while (tabs.Count() > 3)
            tabs.Delete(tabs.Count() - 1);
    mnuMessages->SetMenuItems(tabs);
    // The earlier choice is restored only if that tab still exists: index 3 is dropped when the
    // right is missing and three tabs remain.
    if (selected >= 0 && selected < tabs.Count())
        mnuMessages->SetSelectedIndex(selected);
}

void TfrmChatMessages::SelectTab(int tab)
{
    mnuMessages->SetSelectedIndex(tab);
}

// Runs at creation and again on code 1 of application channel 1, so it may only replace texts, not
// build anything. Menu items and columns are translated here one by one from their stored text
// numbers.
void TfrmChatMessages::TranslateTexts()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    setWindowTitle(CoreText(1700));
    for (int i = 0; i < grdMessages->Columns().Count(); ++i)
        if (TVuskColumn* column = grdMessages->Columns().GetItem(i); column->TextID != 0)
            column->SetCaption(CoreText(column->TextID));
    for (QAction* action : mnuMessagePopup->actions() + mnuNewMessagePopup->actions())
        action->setText(CoreText(action->property("Tag").toInt()));
    ReloadTabs();
}

// The kind is a character code. Group 0 has its own text and is never looked up. A group that is
// not in the table, or a missing table, gives a name made from the number, such as "GroupID 12";
// an unknown kind gives an empty string.
QString TfrmChatMessages::GetRecipientName(std::uint32_t kind, std::uint32_t id) const
{
    switch (kind) {
    case 'G': {
        if (id == 0)
            return CoreText(1702);
        TUserGroupsList* groups = FClient && FClient->Tables ? FClient->Tables->UserGroups.get() : nullptr;
        if (TUserGroupRecord* group = groups ? groups->FindByID(static_cast<std::int32_t>(id)) : nullptr)
            return group->Name;
        return QStringLiteral("GroupID ") + QString::number(id);
    }
    case 'U':
        return FClient && FClient->Tables && FClient->Tables->Users
                   ? FClient->Tables->Users->GetUserName(static_cast<std::int32_t>(id))
                   : QString();
    case 'S': return CoreText(190);
    default: return {};
    }
}

// Clears the unread count even when the list is empty, then moves the last-read mark forward. It
// takes row 0 of the list as it stands, so callers must run it while the rows of the wanted tab
// are loaded.
void TfrmChatMessages::MarkRead()
{
    if (!HasUser())
        return;
    TScadaUserInfo* user = FClient->Session;
    user->UnreadCount = 0;
    if (FInfoList->Count() > 0 && FClient->UsersClient) {
        const std::uint32_t first = FInfoList->RowAt(0)->Record->RecordID();
        // The mark never goes back from here: with a mark of 40 and a first row of 45 the server
        // is sent 45, with 45 and 45 nothing is sent.
        if (user->LastReadMessageID < first)
            FClient->UsersClient->SetLastReadMessage(user->UserID, first);
    }
    FInfoList->LastReadID = user->LastReadMessageID;
}

// Marks the messages read on leaving the new-messages tab as well as on entering tab 0.
void TfrmChatMessages::mnuMessagesClick(QWidget*)
{
    // Must come before the mode changes, because Rebuild replaces the row 0 that MarkRead looks
    // at.
    if (FInfoList->Mode == TMessagesInfoList::ModeNew && HasUser())
        MarkRead();
    const int tab = mnuMessages->SelectedIndex();
    // An index of -1 means no tab is selected; the mode then stays as it is and nothing is opened
    // below.
    if (tab >= 0 && tab != FInfoList->Mode) {
        FInfoList->Mode = tab;
        FInfoList->Rebuild();
    }
    if (!HasUser())
        return;
    if (tab == 0)
        MarkRead();
    else if (tab > 0 && FClient->ServerSupports(PagingFeature))
        FClient->Tables->ChatMessages->Open(static_cast<std::uint32_t>(tab));
}

// Reaching the last row asks the chat list for the current tab again. With 20 messages and the
// title row, RowCount is 21 and row 20 triggers it. The row object test keeps a grid without
// messages from doing so.
void TfrmChatMessages::grdMessagesSelectCell(QWidget*, int, int row, bool& canSelect)
{
    canSelect = true;
    if (row + 1 == grdMessages->RowCount() && grdMessages->GetRowObject(row) && FClient &&
        FClient->ServerSupports(PagingFeature))
        FClient->Tables->ChatMessages->Open(static_cast<std::uint32_t>(CurrentTab()));
}

// Only messages sent by the logged-in user can be edited. Requiring FUserID above 0 rules out
// sessions without a user account, even for messages they sent themselves.
void TfrmChatMessages::grdMessagesCanEdit(QWidget*, TVuskColumn*, void* ptr, bool& allow)
{
    auto* row = static_cast<TMessageRow*>(ptr);
    allow = row && FClient && FClient->Tables->ChatMessages->Count() > 0 && HasUser() && FUserID > 0 &&
            static_cast<std::int64_t>(row->Record->SenderUserID) == FUserID;
}

// Supplies text for the time and ID columns only; grdMessagesBoundDrawCell paints the picture and
// message columns.
void TfrmChatMessages::grdMessagesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    auto* row = static_cast<TMessageRow*>(ptr);
    if (!column || !row || !row->Record)
        return;
    const TChatMessageRecord& record = *row->Record;
    // The whole part of a date value is its day, the fraction the time of day: 45292.10 and
    // 45292.75 fall on one day. Today's messages therefore show only a time, others the date too.
    if (column->ColumnID == ColTime)
        text = std::trunc(record.Time) == std::trunc(rtl::Now()) ? rtl::TimeToStr(record.Time)
                                                                  : rtl::DateTimeToStr(record.Time);
    else if (column->ColumnID == ColID)
        text = QString::number(record.RecordID());
}

// Chooses among four forms, in this order: logbook entry, own message, personal message, and
// message between others. Only the personal form is right-aligned, which also makes the draw
// handler shift the cell's text.
QString TfrmChatMessages::HeaderLine(const TChatMessageRecord& record, bool personal, bool& rightAligned) const
{
    rightAligned = false;
    auto senderName = [&] {
        // Sender ID 0 stands for a sender without an account and gets the same text as recipient
        // kind 'S'.
        return record.SenderUserID != 0 && FClient && FClient->Tables->Users
                   ? FClient->Tables->Users->GetUserName(static_cast<std::int32_t>(record.SenderUserID))
                   : CoreText(190);
    };
    // Tested before ownership, so a user's own logbook entries still name him as the sender.
    if (record.RecipientKind == 'G' && record.RecipientID == 0) {
        // On the logbook tab itself the logbook's name is left out, and trimmed() removes the five
        // spaces that would then lead the line.
        const QString logbook = CurrentTab() != TMessagesInfoList::ModeLogbook ? CoreText(1702) : QString();
        return (logbook + QStringLiteral("     ") + CoreText(1711) + senderName()).trimmed();
    }
    // The user ID counts only when it is above 0; otherwise the session key alone decides whether
    // the message is his own.
    const bool mine = (FUserID > 0 && static_cast<std::int64_t>(record.SenderUserID) == FUserID) ||
                      static_cast<std::int64_t>(record.SenderSessionID) == FSessionID;
    if (mine)
        return CoreText(1710) + QLatin1Char(' ') + GetRecipientName(record.RecipientKind, record.RecipientID);
    QString line = CoreText(1711) + senderName();
    if (personal) {
        rightAligned = true;
        if (record.RecipientKind == 'G')
            line += CoreText(1712).replace(QStringLiteral("%s1"), GetRecipientName('G', record.RecipientID));
        return line;
    }
    return line + QStringLiteral("      ") + CoreText(1713) + QLatin1Char(' ') +
           GetRecipientName(record.RecipientKind, record.RecipientID);
}

// Paints the picture and message cells, and also sets the row's height from the wrapped text,
// since the height is only known once the column's width is.
void TfrmChatMessages::grdMessagesBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                                rtl::TRect& rect, TVuskGridDrawState state, bool&)
{
    auto* row = static_cast<TMessageRow*>(ptr);
    if (!column || !row || !row->Record)
        return;
    const TChatMessageRecord& record = *row->Record;
    const bool selected = state.Contains(vgdSelected);
    const rtl::TRect r = rect;
    // The message cell is left out because it fills its own two rectangles further down. Selected
    // cells keep the background they already have.
    if (!selected && !state.Contains(vgdFixed) && column->ColumnID != ColMessage) {
        canvas.Brush.Color = Background;
        canvas.Brush.Style = ui::bsSolid;
        canvas.FillRect(r);
    }
    if (column->ColumnID == ColPicture) {
        if (record.PictureID != 0)
            if (const QImage* clip = GetResourceImage(QStringLiteral("GLYPS_PAPERCLIP"), 16, 16))
                canvas.Painter().drawImage(QRect(r.Right - 18, r.Top + 8, 16, 16), *clip);
        return;
    }
    if (column->ColumnID != ColMessage)
        return;
    bool rightAligned = false;
    const QString header = HeaderLine(record, row->Personal, rightAligned);
    // DT_NOPREFIX keeps an ampersand in a message as a plain character instead of an underline
    // mark.
    unsigned flags = ui::DT_NOPREFIX | ui::DT_VCENTER;
    if (rightAligned)
        flags |= ui::DT_RIGHT;
    rtl::TRect headerRect(r.Left + 3, r.Top + 3, r.Right - 53, r.Top + 20);
    rtl::TRect body(r.Left + 3, r.Top + 18, r.Right - 53, r.Top + 318);
    rtl::TRect measured = body;
    // DT_CALCRECT only measures: it adjusts the rectangle to the wrapped text and draws nothing.
    canvas.DrawText(record.Text, measured, ui::DT_CALCRECT | ui::DT_WORDBREAK | ui::DT_END_ELLIPSIS | flags);
    // The 20 extra pixels cover the 18 above the body and 2 below: text 32 pixels high needs a row
    // of 52.
    const int wanted = measured.Height() + 20;
    const int index = FInfoList->IndexOf(ptr);
    // Setting a height while painting can cause another paint, so it is done only on a difference;
    // otherwise the painting would keep feeding itself.
    if (index >= 0 && grdMessages->RowHeights(index + 1) != wanted)
        grdMessages->SetRowHeights(index + 1, wanted);
    // Both layouts leave the same text width, so the height measured above holds for either. In a
    // cell from 0 to 724 the body runs from 3 to 671 or from 53 to 721, 668 pixels each time.
    if (rightAligned) {
        headerRect.Left = body.Left = r.Left + 53;
        headerRect.Right = body.Right = r.Right - 3;
    }
    if (!selected) {
        canvas.Brush.Color = Background;
        canvas.Brush.Style = ui::bsSolid;
        canvas.FillRect(headerRect);
        canvas.FillRect(body);
    }
    // A clear brush lets the text go over the fill, or over the selection colour, without a box of
    // its own.
    canvas.Brush.Style = ui::bsClear;
    canvas.DrawText(header, headerRect, flags | ui::DT_SINGLELINE);
    // Vertical centring is taken out because it is meant for single lines, and the body may wrap.
    canvas.DrawText(record.Text, body, (flags & ~ui::DT_VCENTER) | ui::DT_WORDBREAK);
}

// Takes over the user of the given session, or the state without a user: IDs -1 and tab 0. FClient
// must already hold the same session, because ReloadTabs checks the rights through it and not
// through the parameter. The tab is chosen anew on each call, replacing what the user had
// selected.
void TfrmChatMessages::UpdateSessionUser(TVuskClient* session)
{
    FUserHasSessions = false;
    FSessionID = -1;
    int tab = 0;
    bool hideID = true;
    if (session && session->Session) {
        TScadaUserInfo* user = session->Session;
        FUserID = user->UserID;
        FSessionID = user->SessionUserKey;
        FInfoList->LastReadID = user->LastReadMessageID;
        FUserHasSessions = session->UsersClient && session->UsersClient->CountSessionsOfUser(user->UserID) > 0;
        // Unread messages open tab 0, otherwise tab 1 is shown.
        tab = user->UnreadCount != 0 ? 0 : 1;
        hideID = session->GetUserLevel() != IDColumnLevel;
    } else {
        FUserID = -1;
    }
    // The list is rebuilt only for a value that really changed, as it filters nothing new when the
    // same user is reported again.
    if (FInfoList->UserID != FUserID) {
        FInfoList->UserID = FUserID;
        FInfoList->Rebuild();
    }
    if (FInfoList->SessionID != FSessionID) {
        FInfoList->SessionID = FSessionID;
        FInfoList->Rebuild();
    }
    ReloadTabs();
    // Has to follow ReloadTabs, which puts the earlier selection back.
    SelectTab(tab);
    if (tab != FInfoList->Mode) {
        FInfoList->Mode = tab;
        FInfoList->Rebuild();
    }
    if (tab != 0 && session && session->ServerSupports(PagingFeature))
        session->Tables->ChatMessages->Open(static_cast<std::uint32_t>(tab));
    // Nothing shows the column again: a level raised later keeps it hidden, as it always was.
    if (hideID && grdMessages->Columns().Count() > 3)
        grdMessages->Columns().GetItem(ColID)->SetVisible(false);
}

// Detaches from the old session, then binds the new one or, for null, empties the window. The last
// two steps lie outside the comparison, so passing the session already bound still opens the list
// and rebuilds the rows.
void TfrmChatMessages::SetClient(TVuskClient* session)
{
    if (session != FClient) {
        // The image object was created for the old session, so it goes before that session is
        // released.
        FImageBlob.reset();
        if (FClient) {
            FClient->RemoveConnectionListener(&TfrmChatMessages::SessionListener, this);
            if (FClient->Tables && FClient->Tables->ChatMessages)
                FClient->Tables->ChatMessages->UnregisterNotify({this, &TfrmChatMessages::ChatListChanged});
        }
        if (session) {
            // Set before UpdateSessionUser, which reaches the tabs' rights check through FClient.
            FClient = session;
            session->AddConnectionListener(&TfrmChatMessages::SessionListener, this);
            UpdateSessionUser(session);
            FInfoList->UserGroups = session->Tables->UserGroups.get();
            TChatMessagesList* chat = session->Tables->ChatMessages.get();
            if (chat != FInfoList->Source) {
                if (FInfoList->Source)
                    FInfoList->Clear();
                FInfoList->Source = chat;
            }
            chat->RegisterNotify({this, &TfrmChatMessages::ChatListChanged});
            grdMessages->SetConnected(session->IsReady());
            FImageBlob = std::make_unique<TRemoteGraphicObject>(session);
            ReloadTabs();
        } else {
            FInfoList->Clear();
            FInfoList->Source = nullptr;
            FInfoList->UserGroups = nullptr;
            // The fields are cleared before UpdateSessionUser(nullptr), so that its rebuilds find
            // no source and its tab check finds no client.
            FUserID = -1;
            FClient = nullptr;
            UpdateSessionUser(nullptr);
        }
    }
    if (FClient && FClient->ServerSupports(PagingFeature))
        FClient->Tables->ChatMessages->Open(0u);
    if (FClient && FClient->Tables->ChatMessages->Count() > 0)
        FInfoList->Rebuild();
}

// Ignores a notice from a list other than that of the bound session.
void TfrmChatMessages::ChatListChanged(TNotificationList* list)
{
    if (FClient && list == FClient->Tables->ChatMessages.get())
        FInfoList->Rebuild();
}

void TfrmChatMessages::SessionListener(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t)
{
    auto* self = static_cast<TfrmChatMessages*>(object);
    if (code == TScadaConnection::EventSessionEnding && connection == self->FClient)
        self->SetClient(nullptr);
}

// Static, so the window comes in through data, the pointer given to SubscribeEvent. Channel 1 is
// handled whatever its source; on channel 2 only events whose source is the bound session's server
// ID count, so another server's events leave this window alone.
void TfrmChatMessages::AppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                std::intptr_t)
{
    auto* self = static_cast<TfrmChatMessages*>(data);
    if (channel == 1) {
        if (code == 1) {
            self->TranslateTexts();
        } else if (code == 2 || code == 8) {
            self->UpdateSessionUser(self->FClient);
            self->grdMessages->viewport()->update();
        }
        return;
    }
    if (channel != 2 || !self->FClient || source != static_cast<std::uint32_t>(self->FClient->ServerID()))
        return;
    if (code == TVuskClient::SessionDestroyedCode)
        self->SetClient(nullptr);
    else if (code == 2 || code == 3)
        self->grdMessages->SetConnected(self->FClient->IsReady());
}

// Lays out everything from the client panel's size. With a panel 1083 wide and a grid of 900 the
// left edge is (1083 - 900) / 4 = 45 and the width is 1038 limited to 900. The left edge is never
// below 3 and the width never below 300.
void TfrmChatMessages::FormResize()
{
    panClient->setGeometry(7, 7, std::max(0, width() - 16), std::max(0, height() - 16));
    boxInfo->setGeometry(boxInfo->x(), boxInfo->y(), panClient->width(), boxInfo->height());
    const int left = std::max(3, (panClient->width() - grdMessages->width()) / 4);
    const int w = std::clamp(panClient->width() - left, 300, 900);
    const int bottom = panClient->height() - grdMessages->y() - 10;
    // isHidden tells whether the panel itself was hidden, even before the window is first shown.
    // With the composer open its 137 pixels come off the grid: 435 becomes 298.
    grdMessages->setGeometry(left, grdMessages->y(), w,
                             std::max(0, bottom - (panNewMessage->isHidden() ? 0 : panNewMessage->height())));
    panNewMessage->setGeometry(left, panClient->height() - panNewMessage->height(), w, panNewMessage->height());
    txtMessage->setGeometry(txtMessage->x(), txtMessage->y(), w - 30, txtMessage->height());
    mnuMessages->move(left, mnuMessages->y());
}

void TfrmChatMessages::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size event may come before FormCreate has built the controls.
    if (grdMessages)
        FormResize();
}

// Receives the messages sent to the window; the two binding messages carry the session pointer in
// wParam, and a null pointer unbinds.
sys::LResult TfrmChatMessages::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case WM_BIND_SESSION:
        SetClient(reinterpret_cast<TVuskClient*>(wParam));
        grdMessages->move((panClient->width() - grdMessages->width()) / 4, grdMessages->y());
        mnuMessages->move(grdMessages->x(), mnuMessages->y());
        return 0;
    case WM_REBIND_SESSION: SetClient(reinterpret_cast<TVuskClient*>(wParam)); return 0;
    case WM_VIEW_QUERY: {
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        // The caller owns the structure and it is only filled in here; the result 1 tells that it
        // was, 0 that there was none.
        if (!query)
            return 0;
        query->ViewID = ViewID;
        query->Session = FClient;
        query->ShowMenuBarItem = FClient && FClient->ServerSupports(PagingFeature);
        return 1;
    }
    case WM_PANEL_COMMAND:
        if (wParam == WriteToUserParam) {
            const auto userID = static_cast<std::int32_t>(lParam);
            TUsersList* users = FClient ? FClient->Tables->Users.get() : nullptr;
            // A user ID that is not found still opens the composer, only without setting a name
            // first.
            if (TUserRecord* user = users ? users->FindByID(userID) : nullptr) {
                SelectTab(0);
                cboTo->SetText(users->GetUserName(user->ID));
            }
            mnuMessageCreateClick();
        } else if (wParam == SessionsChangedParam && HasUser() && FClient->UsersClient) {
            FUserHasSessions = FClient->UsersClient->CountSessionsOfUser(FClient->Session->UserID) > 0;
        }
        return 0;
    default: return 0;
    }
}

// Stops chat notices at once, since a window with WA_DeleteOnClose may live on for a moment after
// closing. The main window gets the view's ID rather than a pointer, so the posted message stays
// valid once the window is gone.
void TfrmChatMessages::closeEvent(QCloseEvent* event)
{
    if (FClient && FClient->Tables && FClient->Tables->ChatMessages)
        FClient->Tables->ChatMessages->UnregisterNotify({this, &TfrmChatMessages::ChatListChanged});
    if (QWidget* main = MainFormWidget())
        PostFormMessage(main, WM_CLOSE_VIEW, ViewID, 0);
    QWidget::closeEvent(event);
}

// Stores a factory for each view; no window is created here, only when a factory is called with
// its owner.
void RegisterUsersViews()
{
    RegisterViewerObject(TfrmUserMgr::ViewID, {[](QObject* owner) -> QObject* { return new TfrmUserMgr(owner); }, true});
    RegisterViewerObject(TfrmChatMessages::ViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmChatMessages(owner); }, true});
    SetShowImageDialogHook(&ShowImageDialog);
    RegisterViewerObject(TfrmSystemTables::FrameViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmSystemTables(owner); }, false});
    RegisterViewerObject(TfrmAcl::FrameViewID, {[](QObject* owner) -> QObject* { return new TfrmAcl(owner); }, false});
}
