#include "app/core/ModalHost.h"
#include "controls/VuskButton.h"
#include "tests/app/PanelFixtures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <functional>
#include <vector>

namespace {

class ModalHost : public PanelFixture {
protected:
    QWidget home;
    THostedPanel* NewPanel(int w, int h)
    {
        auto* panel = new THostedPanel(&home);
        panel->resize(w, h);
        panel->hide();
        return panel;
    }
    static void Key(QWidget* target, QEvent::Type type, int key)
    {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
};

// Records when it loses the focus, as an edit that takes its value over on leaving.
class TExitEdit : public QLineEdit {
public:
    TExitEdit(QWidget* parent, QStringList& order) : QLineEdit(parent), order(order) {}

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        order << "exit";
        QLineEdit::focusOutEvent(event);
    }

private:
    QStringList& order;
};

} // namespace

TEST_F(ModalHost, ThePanelFitsExactlyFollowsItsOwnResizesAndGoesHomeAfterwards)
{
    THostedPanel* panel = NewPanel(300, 200);
    QStringList calls;
    panel->OnResize = [&](QWidget*) { calls << "own"; };
    {
        TfrmModal dialog(&home, panel);
        EXPECT_EQ(dialog.objectName(), "frmModal");
        EXPECT_EQ(dialog.panClientArea->geometry(), QRect(8, 8, 300, 200));
        EXPECT_EQ(dialog.size(), QSize(316, 258));
        EXPECT_EQ(dialog.panButtons->geometry(), QRect(0, 216, 316, 42));
        EXPECT_EQ(panel->parentWidget(), dialog.panClientArea);

        dialog.open();
        calls.clear();
        panel->resize(350, 220);
        EXPECT_EQ(dialog.size(), QSize(366, 278));
        EXPECT_EQ(dialog.panClientArea->size(), QSize(350, 220));
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.front(), "own");
        EXPECT_EQ(dialog.cmdCancel->geometry().right() + 1, 366 - 12); // anchored right
    }
    EXPECT_EQ(panel->parentWidget(), &home);
    EXPECT_FALSE(panel->isVisibleTo(&home));
    calls.clear();
    ASSERT_TRUE(panel->OnResize);
    panel->OnResize(panel);
    EXPECT_EQ(calls, QStringList{"own"}); // its own handler is back, alone
}

// The window manager reads a fixed size only from equal least and most sizes of the window: a
// window it may resize gets its resize handle, a strip below the button bar.
TEST_F(ModalHost, AShownDialogTellsTheWindowManagerItsSizeUnlessItIsMadeResizable)
{
    struct Case {
        const char* name;
        std::function<void(TfrmModal&)> make;
        bool fixed;
    };
    const std::vector<Case> cases{
        {"as made", [](TfrmModal&) {}, true},
        {"with a size grip", [](TfrmModal& d) { d.setSizeGripEnabled(true); }, false},
        {"without the fixed-size hint",
         [](TfrmModal& d) { d.setWindowFlags(d.windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THostedPanel* panel = NewPanel(300, 200);
        TfrmModal dialog(&home, panel);
        c.make(dialog);
        dialog.open();
        ASSERT_NE(dialog.windowHandle(), nullptr);
        const QWindow& window = *dialog.windowHandle();
        EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixed);
        panel->resize(350, 220);
        EXPECT_EQ(dialog.size(), QSize(366, 278));
        if (c.fixed) {
            EXPECT_EQ(window.minimumSize(), QSize(366, 278));
            EXPECT_EQ(window.maximumSize(), QSize(366, 278));
        }
        dialog.resize(400, 300);
        EXPECT_EQ(dialog.size() == QSize(400, 300), !c.fixed);
    }
}

TEST_F(ModalHost, AddedButtonsFillTheBarFromTheRightAndHideOkAndCancel)
{
    TfrmModal dialog(&home, NewPanel(547, 277));
    ASSERT_EQ(dialog.width(), 563);
    TVuskButton* yes = dialog.AddResultButton("Yes", 6);
    TVuskButton* no = dialog.AddResultButton("No", 7);
    TVuskButton* stay = dialog.AddResultButton("Stay", 0);
    EXPECT_EQ(yes->geometry(), QRect(476, 8, 75, 25));
    EXPECT_EQ(no->geometry(), QRect(389, 8, 75, 25));
    EXPECT_EQ(stay->x(), 302);
    EXPECT_TRUE(dialog.cmdOK->isHidden());
    EXPECT_TRUE(dialog.cmdCancel->isHidden());

    dialog.open();
    stay->click();
    EXPECT_TRUE(dialog.isVisible());
    no->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 7);
}

TEST_F(ModalHost, OkLetsTheFocusedEditTakeItsValueFirstAndAZeroResultKeepsTheDialogOpen)
{
    THostedPanel* panel = NewPanel(200, 100);
    QStringList order;
    auto* edit = new TExitEdit(panel, order);
    TfrmModal dialog(&home, panel, "Save", "Close");
    EXPECT_EQ(dialog.cmdOK->text(), "Save");
    EXPECT_EQ(dialog.cmdCancel->text(), "Close");
    int given = 0;
    dialog.OnButtonClick = [&](QObject*, int& result) {
        order << "click";
        given = result;
        result = 0;
    };
    dialog.FFocusControl = edit;
    dialog.open();
    edit->setFocus();
    dialog.cmdOK->click();
    EXPECT_EQ(order.mid(0, 2), (QStringList{"exit", "click"}));
    EXPECT_EQ(given, TfrmModal::mrOk);
    EXPECT_TRUE(dialog.isVisible());

    dialog.OnButtonClick = nullptr;
    dialog.cmdCancel->click();
    EXPECT_EQ(dialog.result(), TfrmModal::mrCancel);
}

TEST_F(ModalHost, EscapePressesCancelOrClosesOnlyWhenAskedOnceCancelIsGone)
{
    {
        TfrmModal dialog(&home, NewPanel(100, 50));
        dialog.open();
        Key(&dialog, QEvent::KeyPress, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), TfrmModal::mrCancel);
    }
    for (bool closeOnEscape : {false, true}) {
        SCOPED_TRACE(closeOnEscape);
        TfrmModal dialog(&home, NewPanel(100, 50));
        dialog.AddResultButton("Yes", 6);
        dialog.FCloseOnEscape = closeOnEscape;
        dialog.open();
        Key(&dialog, QEvent::KeyPress, Qt::Key_Escape);
        Key(&dialog, QEvent::KeyRelease, Qt::Key_Escape);
        EXPECT_EQ(dialog.isVisible(), !closeOnEscape);
        if (closeOnEscape) {
            EXPECT_EQ(dialog.result(), TfrmModal::mrCancel);
        }
    }
}
