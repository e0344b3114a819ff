/*
 * Gives an editor-window test its own copy of the sample database, a main window, and dialogs that
 * return at once with a prepared reply. SetUp builds these and TearDown removes them again,
 * starting with the window. The editor window itself appears when a test calls OpenWindow, so
 * definitions can be changed before it reads them. Tests set typed, answer and onShown ahead of an
 * action and look at prompts, shown and notices after it.
 */
#pragma once
#include "AppFixtures.h"
#include "PanelFixtures.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "defeditor/form/FormAppSetup2.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"
#include "tests/support/QueryRows.h"
#include "tests/support/SampleSysDB.h"

#include <QCoreApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

// The editor window alone over a copy of the sample definitions, with every dialog answered by
// the test (the typed text for a prompt, `answer` for a question) and the definitions-changed
// notices counted.
class EditorWindowFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        mainWindow = std::make_unique<TTestMainWindow>();
        CurrentUserSettings.LanguageID = 1;
        path = folder.filePath(QStringLiteral("sysDB.sqlite"));
        // A failed copy ends SetUp with sysDB still null. gtest then skips the test body but still
        // runs TearDown, where resetting null does nothing.
        ASSERT_TRUE(CopySampleSysDB(path));
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(1);
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
                prompts << dialog.windowTitle();
                // A null string stands for Cancel; an empty but non-null one is accepted as typed
                // text.
                if (typed.isNull())
                    return int(QDialog::Rejected);
                input->setTextValue(typed);
                return int(QDialog::Accepted);
            }
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box ? box->text() : dialog.windowTitle());
            if (onShown)
                onShown();
            return answer;
        });
        SubscribeEvent(1, &EditorWindowFixture::CountNotice, this);
    }
    void TearDown() override
    {
        // The window goes while the database and main window still exist. If a test has closed it
        // already, the QPointer is null and the delete does nothing.
        delete window.data();
        UnsubscribeEvents(this);
        SetDialogRunner({});
        sysDB.reset();
        mainWindow.reset();
        CoreFixture::TearDown();
    }

    void OpenWindow()
    {
        window = new TfrmAppSetup(nullptr);
        window->resize(1064, 674);
    }
    // Closes the window as the user does; true when it went.
    bool CloseWindow()
    {
        window->close();
        // processEvents leaves deferred deletions pending, so they are delivered here by type; a
        // window closed with deleteLater would otherwise still be seen by the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return window.isNull();
    }

    // The rows of a query, fields joined by "|" and rows by "; ".
    QString Table(const QString& sql) { return Rows(sql).join(QStringLiteral("; ")); }
    QStringList Rows(const QString& sql) { return RowsOf(*sysDB->Database, sql); }
    static QString LastPopup()
    {
        TPopupMsgPanel* strip = PopupStrip();
        return strip && !strip->Messages().empty() ? strip->Messages().back()->Text : QString();
    }
    static bool HasFormSetting(const QString& name)
    {
        rtl::Variant value;
        return ReadFormSetting(TfrmAppSetup::ViewID, name, value);
    }

    // Static, as the event channel takes a plain function; data is the fixture pointer that SetUp
    // handed to SubscribeEvent.
    static void CountNotice(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
    {
        if (channel == 1 && code == 20)
            ++static_cast<EditorWindowFixture*>(data)->notices;
    }

    QString path;
    std::unique_ptr<TTestMainWindow> mainWindow;
    std::unique_ptr<TSysDB> sysDB;
    QPointer<TfrmAppSetup> window;
    QString typed;
    int answer = mrYes;
    std::function<void()> onShown;
    QStringList prompts;
    QStringList shown;
    int notices = 0;
};
