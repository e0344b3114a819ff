#pragma once
// The user manager opened on the chat fixture's session, whose demo tables keep writes to the
// users and groups tables.
#include "ChatFixtures.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "users/FormUserMgr.h"
#include "users/UsersInfoList.h"

#include <algorithm>

class UserManagerFixture : public ChatFixture {
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        if (HasFatalFailure())
            return;
        tables.KeepWrites(4);
        tables.KeepWrites(17);
    }
    void TearDown() override
    {
        delete manager;
        delete PopupStrip();
        ChatFixture::TearDown();
    }
    void Open()
    {
        // The server checks the writes against the user as the test left him.
        tables.SetWriter(fake::TableWriter{user.UserID, static_cast<std::uint16_t>(std::min(user.Level, user.MaxLevel)),
                                           user.Rights});
        manager = new TfrmUserMgr(nullptr);
        manager->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(session), 0);
        // Out of the test's main window host, which is never shown.
        manager->setParent(nullptr, Qt::Window);
        manager->resize(1118, 482);
        manager->show();
        // The window asks for both tables afresh; their answer rewrites the records a test then
        // reads or changes.
        ASSERT_TRUE(PumpUntil([this] {
            return !session->Tables->Users->AwaitingContent && !session->Tables->UserGroups->AwaitingContent;
        }, 3000)) << "the users and groups tables the window asked for";
    }
    TUserRow* RowOf(std::int32_t id) const
    {
        for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
            if (manager->FUsersInfo->GetRow(i)->User->ID == id)
                return manager->FUsersInfo->GetRow(i);
        return nullptr;
    }
    // Makes the user's row and the column current; the grid row of the list's index.
    void Select(std::int32_t id, int columnID)
    {
        TVuskDrawGrid* grid = manager->grdUsers;
        for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
            if (manager->FUsersInfo->GetRow(i)->User->ID == id)
                grid->SetRow(i + 1);
        grid->SetCol(grid->IndexOfVisibleColumnId(columnID));
    }
    QString Text(std::int32_t id, int columnID) const
    {
        QString text;
        manager->grdUsersGetBoundText(nullptr, manager->grdUsers->FindColumnById(columnID), RowOf(id), text);
        return text;
    }
    std::size_t UserPosts() const
    {
        std::size_t count = 0;
        for (const fake::Frame& f : server.ReceivedWith('t', 6))
            if ((fake::U32At(f.payload, 6) & 0xFFFF) == 4)
                ++count;
        return count;
    }
    bool PopupShows(std::int32_t textID) const
    {
        return PopupStrip() && PopupStrip()->FindMessage(CoreText(textID));
    }

    TfrmUserMgr* manager = nullptr;
};

