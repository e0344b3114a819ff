#include "platform/ui/DragManager.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/ScreenSources.h"
#include "reports/wizards/WizardNewGraphForm.h"
#include "reports/wizards/WizardNewUserForm.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPickListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Texts(const TVuskListBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->Items().Count(); ++i)
        texts << list->Items().Strings(i);
    return texts;
}

void Fill(TVuskListBox* list, const QStringList& texts)
{
    for (const QString& text : texts)
        list->Items().Add(text);
}

// Mouse events as the pointer sends them to a list's client area, with the cursor where they
// happen; `at` is in the client area of `over`, the events go to `to`.
class Pointer {
public:
    ~Pointer() { ui::SetCursorPosSource({}); }
    void Send(QEvent::Type type, QWidget* to, QWidget* over, const QPoint& at, Qt::MouseButtons held)
    {
        const QPoint global = over->mapToGlobal(at);
        ui::SetCursorPosSource([global] { return global; });
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
        event.setTimestamp(++stamp);
        QApplication::sendEvent(to, &event);
    }
    // Presses on the source's row, moves past the drag threshold, and lets go over `at` of the
    // target's client area.
    void Drag(TVuskListBox* from, int row, TVuskListBox* onto, const QPoint& at)
    {
        QWidget* source = from->viewport();
        const QPoint start = from->ItemRect(from->ItemToShownIndex(row)).center();
        Send(QEvent::MouseMove, source, source, start, Qt::NoButton);
        Send(QEvent::MouseButtonPress, source, source, start, Qt::LeftButton);
        Send(QEvent::MouseMove, source, source, start + QPoint(0, 12), Qt::LeftButton);
        Send(QEvent::MouseMove, source, onto->viewport(), at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, source, onto->viewport(), at, Qt::NoButton);
    }

private:
    ulong stamp = 0;
};

QPoint RowPoint(TVuskListBox* list, int row)
{
    return list->ItemRect(list->ItemToShownIndex(row)).center();
}

// The groups step of a new table form, shown on its own with groups offered by name.
class TableFormLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<TwizNewUserForm>(nullptr);
        page->WizardPages->setGeometry(page->rect()); // as the wizard host lays its steps out
        page->show();
        page->activateWindow();
        QApplication::processEvents();
        Fill(page->lstScadaGroups, {"Kas 1", "Kas 2", "Kas 3", "Kas 4"});
    }
    std::unique_ptr<TwizNewUserForm> page;
    Pointer pointer;
};

TEST_F(TableFormLists, GroupsDragToTheirPlaceAndBackAndReorder)
{
    TVuskListBox* offered = page->lstScadaGroups;
    TVuskListBox* chosen = page->lstSelScadaGroups;
    offered->SetSelected(0, true);
    page->actAddScadaGroupExecute();
    ASSERT_EQ(Texts(chosen), QStringList{"Kas 1"});

    // A dragged selection lands before the row it is dropped on.
    offered->SetItemIndex(1);
    offered->SetSelected(1, true);
    pointer.Drag(offered, 1, chosen, RowPoint(chosen, 0));
    EXPECT_FALSE(ui::DragManager::Dragging());
    EXPECT_EQ(Texts(chosen), (QStringList{"Kas 3", "Kas 1"}));
    EXPECT_EQ(Texts(offered), (QStringList{"Kas 2", "Kas 4"}));

    // Dropped below the rows, the chosen list's current row goes last.
    chosen->SetItemIndex(0);
    pointer.Drag(chosen, 0, chosen, QPoint(5, chosen->viewport()->height() - 3));
    EXPECT_EQ(Texts(chosen), (QStringList{"Kas 1", "Kas 3"}));
    EXPECT_EQ(chosen->GetItemIndex(), 1);

    // Dropped on a row, it takes that row's place.
    pointer.Drag(chosen, 1, chosen, RowPoint(chosen, 0));
    EXPECT_EQ(Texts(chosen), (QStringList{"Kas 3", "Kas 1"}));
    EXPECT_EQ(chosen->GetItemIndex(), 0);

    // The offered list takes only what comes from the chosen one, and gives it back.
    pointer.Drag(offered, 0, offered, RowPoint(offered, 1));
    EXPECT_EQ(Texts(offered), (QStringList{"Kas 2", "Kas 4"}));
    chosen->SetSelected(1, true);
    pointer.Drag(chosen, 1, offered, RowPoint(offered, 0));
    EXPECT_EQ(Texts(chosen), QStringList{"Kas 3"});
}

// The graph step, shown on its own, with rows in its lists by hand.
class GraphFormHints : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = std::make_unique<TwizNewGraphForm>(nullptr);
        page->WizardPages->setGeometry(page->rect());
        page->show();
        QApplication::processEvents();
        ui::HintManager::CancelHint();
    }
    void TearDown() override { ui::HintManager::CancelHint(); }
    std::unique_ptr<TwizNewGraphForm> page;
    Pointer pointer;
};

TEST_F(GraphFormHints, ARowTooWideForItsListShowsItsWholeTextAsTheHint)
{
    TVuskListBox* list = page->lstParameters;
    const QString wide = QStringLiteral("Minimum buistemperatuur bij ontvochtigen met schermkier");
    Fill(list, {"Temperatuur", wide});
    QWidget* client = list->viewport();
    pointer.Send(QEvent::MouseMove, client, client, RowPoint(list, 1), Qt::NoButton);
    ASSERT_TRUE(ui::HintManager::Showing());
    EXPECT_EQ(ui::HintManager::Shown().HintStr, wide);
    EXPECT_EQ(ui::HintManager::Shown().HintControl, list);
    pointer.Send(QEvent::MouseMove, client, client, RowPoint(list, 0), Qt::NoButton);
    EXPECT_FALSE(ui::HintManager::Showing()) << "a row that fits has no hint";
    pointer.Send(QEvent::MouseMove, client, client, RowPoint(list, 1), Qt::NoButton);
    EXPECT_TRUE(ui::HintManager::Showing());
    pointer.Send(QEvent::MouseMove, client, client, QPoint(5, client->height() - 3), Qt::NoButton);
    EXPECT_FALSE(ui::HintManager::Showing()) << "below the rows";
}

} // namespace
