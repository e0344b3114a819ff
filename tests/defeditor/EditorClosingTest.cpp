/*
 * Checks what closing the editor window does with rows still in edit, when the sessions are told
 * of a change, and which tree node is selected when the window is shown. The closing tests change
 * a unit or quantity record behind an open grid row, close the window and read the result from the
 * tables and the form settings, which outlive the window. The fixture's notices counts how often
 * the sessions were told: a changed unit raises it, a quantity alone does not. The last test hangs
 * a small tree of its own into the window and sends the message that restores the last selection.
 */
#include "EditorWindowFixture.h"

#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefApplication.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"

#include <QLineEdit>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

class EditorClosing : public EditorWindowFixture {
protected:
    // Puts row `index` of the grid into edit with a change the grid does not see by itself.
    static void EditRow(TVuskDrawGrid* grid, TVuskDrawGridList& model, int index,
                        const std::function<void(TRecordRow&)>& change)
    {
        // The model counts records from 0, while the grid counts its fixed rows first: with one
        // fixed row, record 0 is row 1. The row is put in edit before the record changes and
        // marked modified last, because the change goes past the grid, which would otherwise see
        // nothing to store.
        grid->SetRow(index + grid->FixedRows());
        grid->SetEditState(1);
        change(*static_cast<TRecordRow*>(model.Get(index)));
        grid->SetRowModified(true);
    }
    // Metre... the first unit's factor becomes 2.5 in an open row.
    std::int32_t EditFirstUnit()
    {
        // The list is filled first, so that there is a record 0 to edit.
        window->FUnitsInfoList->Refresh();
        std::int32_t id = 0;
        EditRow(window->grdUnits, *window->FUnitsInfoList, 0, [&id](TRecordRow& row) {
            TDefUnit& unit = TUnitsInfoList::UnitOf(row);
            id = unit.ID;
            unit.Factor = 2.5;
        });
        return id;
    }
    std::int32_t EditFirstQuantity()
    {
        window->FQuantsInfoList->Refresh();
        std::int32_t id = 0;
        EditRow(window->grdQuantities, *window->FQuantsInfoList, 0, [&id](TRecordRow& row) {
            TDefQuantity& quantity = TQuantsInfoList::QuantityOf(row);
            id = quantity.ID;
            quantity.StdMax = 77;
        });
        return id;
    }
    QString UnitFactor(std::int32_t id)
    {
        // Read from the table and not from the window, so it also works once the window is closed.
        return Table(QStringLiteral("SELECT Factor FROM Units WHERE UnitID = %1").arg(id));
    }
    QString QuantityMax(std::int32_t id)
    {
        return Table(QStringLiteral("SELECT StdMax FROM Quantities WHERE QuantityID = %1").arg(id));
    }
};

} // namespace

TEST_F(EditorClosing, AnOpenUnitRowIsStoredAndTheSessionsAreTold)
{
    OpenWindow();
    const std::int32_t unit = EditFirstUnit();
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(UnitFactor(unit), QStringLiteral("2.5"));
    EXPECT_EQ(notices, 1);
    // Range boxes the user left alone leave the stored range alone.
    EXPECT_FALSE(HasFormSetting(QStringLiteral("GroupRangeBegin")));
    EXPECT_FALSE(HasFormSetting(QStringLiteral("GroupRangeEnd")));
}

TEST_F(EditorClosing, AQuantityAloneIsStoredWithoutTellingTheSessions)
{
    OpenWindow();
    const std::int32_t quantity = EditFirstQuantity();
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(QuantityMax(quantity), QStringLiteral("77"));
    EXPECT_EQ(notices, 0);
}

TEST_F(EditorClosing, APendingRefreshIsToldOnceAndATypedRangeIsKept)
{
    OpenWindow();
    window->FViewerRefreshPending = true;
    // Sent twice on purpose: the first message tells the sessions and clears the pending flag, the
    // second finds it cleared and tells nobody.
    SendFormMessage(window, sys::WM_APP + 516, 0, 0);
    SendFormMessage(window, sys::WM_APP + 516, 0, 0);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(window->FViewerRefreshPending);
    // A write of the tree's nodes counts as a change as well.
    window->DefinitionsChanged = true;
    window->txtGroupRangeEnd->setText(QStringLiteral("1999"));
    // QLineEdit::setText resets the modified flag, so it is set afterwards to make the text count
    // as typed; a box without the flag is not written on closing.
    window->txtGroupRangeEnd->setModified(true);
    ASSERT_TRUE(CloseWindow());
    // One notice came from the message above, the second from closing with DefinitionsChanged set.
    EXPECT_EQ(notices, 2);
    rtl::Variant end;
    ASSERT_TRUE(ReadFormSetting(TfrmAppSetup::ViewID, QStringLiteral("GroupRangeEnd"), end));
    EXPECT_EQ(end.ToInt32(), 1999);
    EXPECT_FALSE(HasFormSetting(QStringLiteral("GroupRangeBegin")));
}

TEST_F(EditorClosing, ARowThatCannotBeStoredIsNamedAndNoKeepsTheWindow)
{
    OpenWindow();
    // The trigger refuses updates of units and leaves quantities alone, so of the two open rows
    // just one fails.
    sysDB->Database->ExecuteScript(
        QStringLiteral("CREATE TRIGGER NoUnit BEFORE UPDATE ON Units BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    const std::int32_t unit = EditFirstUnit();
    const QString factor = UnitFactor(unit);
    const std::int32_t quantity = EditFirstQuantity();

    answer = mrNo;
    window->close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(shown.size(), 1);
    // The message carries the text that goes with the refused unit row and not the one for
    // quantities, whose row was stored.
    EXPECT_TRUE(shown[0].contains(CoreText(98822))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(CoreText(98821)));
    // The other grid's row is stored all the same; the refused one stays in edit.
    EXPECT_EQ(QuantityMax(quantity), QStringLiteral("77"));
    EXPECT_NE(window->grdUnits->EditState(), 0);

    answer = mrYes;
    // Yes closes the window and gives the refused row up: the trigger is still there, so the table
    // keeps the old factor.
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(UnitFactor(unit), factor);
}

TEST_F(EditorClosing, ShowingRestoresTheLastApplicationOnlyWhenTheTreeLostItsSelection)
{
    RegisterAppSetupKinds();
    OpenWindow();
    struct Case {
        const char* Name;
        std::optional<int> LastNode;
        int Application;
        bool SelectFirst;
        QString Expected; // the selected node's caption key: "root", an AppID, or empty
    };
    // LastNode 63 leads to the application named in the settings and 61 to the device. When the
    // named one is not in the tree, nothing is selected, not even the root; the root is chosen
    // when no LastNode was ever stored. A selection already present wins: application 1 stays
    // although the settings name 2.
    const Case cases[] = {
        {"first use", std::nullopt, 0, false, QStringLiteral("root")},
        {"an existing application", 63, 2, false, QStringLiteral("2")},
        {"a deleted application", 63, 99, false, QString()},
        {"the empty application", 0, 0, false, QString()},
        {"a device without devices", 61, 2, false, QString()},
        {"a selection present", 63, 2, true, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TVuskTreeView tree;
        TKindSet all;
        all.set();
        tree.SetVisibleKinds(all);
        tree.resize(300, 400);
        tree.show();
        auto* apps = new TNodeDBRootFolder(tree.Root());
        apps->SetID(1);
        tree.AddNode(tree.GetTopLevelNodes(), apps);
        TNodeDBApplication* appNodes[2] = {};
        for (int id : {1, 2}) {
            appNodes[id - 1] = new TNodeDBApplication(apps);
            tree.AddNode(apps->Children.get(), appNodes[id - 1]);
            appNodes[id - 1]->SetApplication(static_cast<TDefApplication*>(sysDB->Applications->FindByID(id)));
        }
        window->FRootApplications = apps;
        if (c.SelectFirst)
            appNodes[0]->Select();
        // Settings outlast a round of the loop, so the value of the round before is removed; an
        // absent LastNode means something else than a stored 0.
        DeleteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LastNode"));
        if (c.LastNode)
            WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LastNode"), rtl::Variant(*c.LastNode));
        WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("CurrentApplication"), rtl::Variant(c.Application));
        // Both settings get the same number, so LastNode alone decides which kind of node is
        // looked for.
        WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("CurrentDevice"), rtl::Variant(c.Application));
        window->resize(900, 600);
        SendFormMessage(window, sys::WM_APP + 402, 50, 0);

        TBaseNode* selected = GetSelectedNode(&tree);
        // The root is recognised by its pointer, since its ID is 1 and would read the same as
        // application 1.
        const QString key = !selected ? QString() : selected == apps ? QStringLiteral("root") : QString::number(selected->ID);
        EXPECT_EQ(key, c.Expected);
        if (selected && selected != apps && !c.SelectFirst)
            EXPECT_TRUE(selected->Expanded);
        // Panel1 is 16 pixels smaller than the window both ways: 900 - 16 = 884 and 600 - 16 =
        // 584.
        EXPECT_EQ(window->Panel1->size(), QSize(884, 584));
        // The tree and its nodes end with this round of the loop, so the window must not keep the
        // pointer.
        window->FRootApplications = nullptr;
    }
}
