// What the set-up window, its pages and the device tools it opens tell in a box stays in the
// window's log under the time it was told, beside the box the user closed.
#include "DeviceToolFixture.h"

#include "client/ParMetaDataList.h"
#include "controls/TaskItems.h"
#include "controls/VuskToolbar.h"
#include "devices/BootblockPanel.h"
#include "devices/FrameDeviceDebug.h"
#include "devices/FrameDeviceTransparent.h"
#include "tests/support/LeftClick.h"
#include "tests/support/TypedKeys.h"
#include "users/FormChatMessages.h"
#include "users/FrameSystemTables.h"
#include "users/SystemTableInfoList.h"

#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class SetupOutcomeLog : public DeviceToolFixture {
protected:
    void ShowPage(TVuskToolbarItem* button)
    {
        for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
            if (window->tbDeviceInfo->Buttons().GetItem(i) == button)
                window->tbDeviceInfoClickItem(window->tbDeviceInfo, i);
    }
    // Types the text into the field as the engineer does, over what it held, and leaves it.
    static void Enter(QLineEdit* edit, const QString& text)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        edit->selectAll();
        Type(edit, text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    static TTaskItem* Task(TTaskGroup* group, std::int32_t id)
    {
        for (int i = 0; group && i < group->Tasks().Count(); ++i)
            if (group->Tasks()[i]->ID() == id)
                return group->Tasks()[i];
        return nullptr;
    }

    TfrmSystemSetup2* window = nullptr;
};

// An operator, below the level that commands devices, meets a refusal on each road: the window's
// own device task, the controller's tool, the transparent page's field check, the debug page's
// halt, the boot-block dialog's range check and the system tables page's property read. Each box is shown and each text is in the log as told, with its time.
TEST_F(SetupOutcomeLog, TheBoxesOfTheWindowItsPagesAndItsToolsAreKeptWithTheirTime)
{
    // The system tables page, and one parameter of the server's meta-data for it to read.
    RegisterUsersViews();
    const fake::TreeNode level{1, QByteArrayLiteral("ParLvl=20"), {}};
    plant.Tables().SetRecords(TParMetaDataList::MetaDataTableID,
                              {fake::TreeNode{1, fake::U32(1) + fake::U32(2) + fake::U32(5) + fake::U32(9) + fake::U16(0), {level}}});
    ASSERT_TRUE(Start(QStringLiteral("operator")));
    AnswerDialogs(mrYes, [this](QDialog& dialog) {
        // In the boot-block dialog the engineer gives an address beyond the bus, then one on it.
        if (TBootblockPanel* panel = window->panBootblock; dialog.isAncestorOf(panel)) {
            Enter(panel->edBBAddress, QStringLiteral("256"));
            Enter(panel->edBBAddress, QStringLiteral("12"));
            return mrCancel;
        }
        // The system tables page asks which property to read.
        if (auto* input = dynamic_cast<QInputDialog*>(&dialog)) {
            input->setTextValue(QStringLiteral("ParLvl"));
            return static_cast<int>(QDialog::Accepted);
        }
        return mrCancel;
    });
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* road;
        std::function<void()> tell;
        QString text;
    };
    const Case cases[] = {
        {"the window's device task",
         [&] {
             Select(DeviceNode(1, NoSub | 12));
             TTaskItem* clear = Task(window->FTasksDevice.get(), 1);
             ASSERT_NE(clear, nullptr);
             clear->Execute();
         },
         Text(99920)},
        {"the controller's tool",
         [&] {
             Select(DeviceNode(Bus::ControllerTerminal, NoSub | Bus::ControllerA));
             ASSERT_NE(window->FToolApp, nullptr);
             window->FToolApp->DeviceTasks->Tasks()[1]->Execute();
         },
         Text(99703)},
        {"the transparent page",
         [&] {
             Select(DeviceNode(1, NoSub | 13));
             ShowPage(window->FBtnTransparent);
             auto* page = dynamic_cast<TfrmDeviceTransparent*>(window->FPageTransparent);
             ASSERT_NE(page, nullptr);
             page->pmnItemClick(page->pmnDecimal);
             page->edSegment->setText(QStringLiteral("-05"));
             QFocusEvent out(QEvent::FocusOut);
             QApplication::sendEvent(page->edSegment, &out);
         },
         QStringLiteral("De opgegeven waarde is te klein.\nGeef een waarde tussen 0 en 255 op.")},
        {"the debug page",
         [&] {
             Select(DeviceNode(1, NoSub | 12));
             ShowPage(window->FBtnDebug);
             auto* page = dynamic_cast<TfrmDeviceDebug*>(window->FPageDebug);
             ASSERT_NE(page, nullptr);
             page->Button2->click();
         },
         Text(99660)},
        {"the boot-block dialog",
         [&] {
             Select(DeviceNode(1, NoSub | 13));
             ClickMiddleOf(window->tbMainDeviceInfo, window->tbMainDeviceInfo->ButtonRect(window->FBtnBootblock));
         },
         QStringLiteral("De opgegeven waarde is te groot.\nGeef een waarde tussen 0 en 255 op.")},
        {"the system tables page",
         [&] {
             Select(DeviceNode(1, NoSub | 13));
             ShowPage(window->FBtnSystemTables);
             auto* page = dynamic_cast<TfrmSystemTables*>(window->FPageSystemTables);
             ASSERT_NE(page, nullptr);
             ASSERT_EQ(page->ShownTable, TfrmSystemTables::TableParMetaData);
             ASSERT_TRUE(PumpUntil([&] { return page->ParMetaDataList->Count() > 0; }, 5000)) << "the meta-data row";
             page->grdParMetaData->SetRow(1);
             page->TestGetProperty1->trigger();
         },
         QStringLiteral("20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        messages.clear();
        c.tell();
        EXPECT_TRUE(messages.contains(c.text)) << "the box; shown: " << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(LoggedWithTime(window, c.text)) << window->txtAppLog->toPlainText().toStdString();
    }
}

} // namespace
