#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "platform/rtl/RtlObject.h"

#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TChatMessageRecord;
class TMessagesInfoList;
class TNotificationList;
class TRemoteGraphicObject;
class TScadaConnection;
class TVuskClient;
class TVuskComboBox;
class TVuskSimpleMenu;

// A recipient offered in the composing panel: a user ('U'), a user group ('G', 0 the logbook)
// or an anonymous session ('S').
class TRecipientEntry : public rtl::TObject {
public:
    TRecipientEntry(char kind, std::int32_t id) : Kind(kind), ID(id) {}
    char Kind;
    std::int32_t ID;
};

// The chat messages of one server session (view 25): messages between users, to groups, to
// anonymous stations and to the logbook, on four tabs, with the panel in which a message is
// written, answered or edited, optionally with a picture from the clipboard. It keeps the
// logged-in user's last-read mark on the server.
class TfrmChatMessages : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 25;
    static constexpr int ColTime = 0;
    static constexpr int ColPicture = 1;
    static constexpr int ColMessage = 2;
    static constexpr int ColID = 3;

    explicit TfrmChatMessages(QObject* owner);
    ~TfrmChatMessages() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* panClient = nullptr;
    QWidget* boxInfo = nullptr;
    TVuskSimpleMenu* mnuMessages = nullptr;
    TVuskDrawGrid* grdMessages = nullptr;
    QWidget* panNewMessage = nullptr;
    QLabel* labTo = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    QPushButton* btnSend = nullptr;
    TVuskComboBox* cboTo = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* cboAddClipBoardImage = nullptr;
    QMenu* mnuMessagePopup = nullptr;
    QAction* mnuMessageCreate = nullptr;
    QAction* mnuMessageReply = nullptr;
    QAction* mnuMessageReplyAll = nullptr;
    QAction* mnuMessageEdit = nullptr;
    QAction* mnuMessageDelete = nullptr;
    QAction* mnuMessageShowOEM = nullptr;
    QMenu* mnuNewMessagePopup = nullptr;
    QAction* mnuNewMessageShowOEM2 = nullptr;

    // ---- state ----
    TVuskClient* FClient = nullptr;
    std::unique_ptr<TMessagesInfoList> FInfoList;
    int FDownCol = -1;
    int FDownRow = -1;
    ui::TShiftState FDownShift;
    std::int32_t FEditMessageID = 0;
    std::unique_ptr<TRemoteGraphicObject> FImageBlob;
    bool FShowOEM = false;
    std::int64_t FUserID = -1;
    std::int64_t FSessionID = -1;
    bool FUserHasSessions = false;

    // ---- the message list (FormChatMessages.cpp) ----
    void SetClient(TVuskClient* session);
    void UpdateSessionUser(TVuskClient* session);
    void TranslateTexts();
    QString GetRecipientName(std::uint32_t kind, std::uint32_t id) const;
    void MarkRead();
    void ChatListChanged(TNotificationList* list);
    // The bound session is being freed: the window lets go of it.
    static void SessionListener(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    void FormResize();
    void mnuMessagesClick(QWidget* sender = nullptr);
    void grdMessagesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text);
    void grdMessagesBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                  rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdMessagesCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdMessagesSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    // The header line of a message's cell and whether it is right-aligned.
    QString HeaderLine(const TChatMessageRecord& record, bool personal, bool& rightAligned) const;
    // The tab strip's selected tab, the list's mode when none is selected.
    int CurrentTab() const;

    // ---- composing and commands (FormChatMessagesCommands.cpp) ----
    void FillRecipients();
    void ShowPanel();
    void HidePanel();
    TChatMessageRecord* CurrentMessage() const;
    void mnuMessageCreateClick();
    void mnuMessageReplyClick();
    void mnuMessageReplyAllClick();
    void mnuMessageEditClick();
    void mnuMessageDeleteClick();
    void mnuMessageShowOEMClick();
    void mnuMessagePopupPopup();
    void mnuNewMessagePopupPopup();
    void btnSendClick();
    void btnCancelClick();
    void txtMessageChange();
    void cboToClick();
    void cboAddClipBoardImageClick();
    void grdMessagesMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdMessagesMouseUp(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // The entry of the recipient combo at an item index, or null.
    TRecipientEntry* RecipientAt(int index) const;
    // Selects the first recipient of that kind and ID; none when there is none.
    void SelectRecipient(char kind, std::uint32_t id);
    void ClearRecipients();
    // Opens the panel to answer: the recipient of that kind and ID selected (none for kind 0).
    void BeginReply(char kind, std::uint32_t id);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void BuildGrid();
    void BuildComposer();
    void BuildMenus();
    void ReloadTabs();
    void SelectTab(int tab);
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    static void AppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                         std::intptr_t argument);
    bool HasUser() const;
    // Whether the message was sent by the user or the session at the keyboard.
    bool IsMine(const TChatMessageRecord& message) const;
    // Whether the message may be deleted now: his own, within five minutes of its time.
    bool MayDelete(const TChatMessageRecord& message) const;

    sys::MessageTarget messages;
};

// Registers the views of the users library, the user manager (24), the chat messages window (25) and the system
// tables page (116), and installs the image view for the layers below.
void RegisterUsersViews();
