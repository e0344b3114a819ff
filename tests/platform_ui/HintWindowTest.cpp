// A hint that names a window class of its own shows in that window, sized by it and placed below
// the pointer; a plain hint stays a tool tip.
#include "platform/ui/HintManager.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Stands in for a program's own hint window. It has to be both a widget, which the manager can own
// and place, and a THintWindow, through which it is measured and then activated.
class TRecordingHintWindow : public QWidget, public ui::THintWindow {
public:
    explicit TRecordingHintWindow(QWidget* owner) : QWidget(owner, Qt::ToolTip) {}
    // Half the allowed width makes the result depend on the limit passed in: 500 gives 250.
    QRect CalcHintRect(int maxWidth, const QString&, void*) const override { return QRect(0, 0, maxWidth / 2, 30); }
    // The rectangle arrives already placed on the screen, so it is used as it stands.
    void ActivateHintData(const QRect& rect, const QString& hint, void* data) override
    {
        shownHint = hint;
        shownData = data;
        setGeometry(rect);
        show();
    }
    QString shownHint;
    void* shownData = nullptr;
};

TEST(HintWindow, AHintOfItsOwnClassShowsInThatWindowUntilItIsHidden)
{
    QWidget control;
    int data = 7;
    ui::THintInfo info;
    info.HintControl = &control;
    // The expected window starts at this x and 20 pixels below this y, at (100, 220), with the
    // size from CalcHintRect.
    info.CursorPos = QPoint(100, 200);
    info.HintStr = QStringLiteral("Caption\nMemo");
    info.HideTimeout = 4000;
    info.HintMaxWidth = 500;
    info.HintData = &data;
    // The manager calls this with the control as owner, which the parent check below confirms.
    info.HintWindowClass = [](QWidget* owner) -> QWidget* { return new TRecordingHintWindow(owner); };
    ui::HintManager::ShowHintInfo(info);

    // The cast yields null for a window of another class, so the assertion after it also proves
    // which factory was used.
    auto* window = dynamic_cast<TRecordingHintWindow*>(ui::HintManager::HintWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &control);
    EXPECT_EQ(window->shownHint, info.HintStr);
    EXPECT_EQ(window->shownData, &data);
    EXPECT_EQ(window->geometry(), QRect(100, 220, 250, 30));
    EXPECT_TRUE(ui::HintManager::Showing());
    EXPECT_EQ(ui::HintManager::Shown().HideTimeout, 4000);

    // The next hint replaces the window; a plain one makes none.
    ui::THintInfo plain = info;
    // Everything else is kept from the first hint, so the missing factory alone decides that a
    // tool tip is shown.
    plain.HintWindowClass = nullptr;
    ui::HintManager::ShowHintInfo(plain);
    EXPECT_EQ(ui::HintManager::HintWindow(), nullptr);
    EXPECT_TRUE(ui::HintManager::Showing());

    // The window is shown afresh, so that hiding is tested on a hint that has one.
    ui::HintManager::ShowHintInfo(info);
    ASSERT_NE(ui::HintManager::HintWindow(), nullptr);
    ui::HintManager::HideHint();
    EXPECT_EQ(ui::HintManager::HintWindow(), nullptr);
    EXPECT_FALSE(ui::HintManager::Showing());
}

TEST(HintWindow, AClassThatMakesNoHintWindowFallsBackToATip)
{
    QWidget control;
    ui::THintInfo info;
    info.HintControl = &control;
    info.HintStr = QStringLiteral("tip");
    // This factory returns a widget that is no THintWindow and so can be neither measured nor
    // activated; the text must still show as a tip.
    info.HintWindowClass = [](QWidget* owner) -> QWidget* { return new QWidget(owner); };
    ui::HintManager::ShowHintInfo(info);
    EXPECT_EQ(ui::HintManager::HintWindow(), nullptr);
    EXPECT_TRUE(ui::HintManager::Showing());
    // The manager's state is shared by all tests, so the tip is taken down before the control goes
    // away.
    ui::HintManager::CancelHint();
}

} // namespace
