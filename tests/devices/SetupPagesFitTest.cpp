// The set-up window's pages walked at a narrow and a wide main window, as the engineer opens each
// of them: every button and list a page shows lies whole inside the part of the page the window
// lets him see, and every caption that wraps has the lines it needs.
#include "ToolSubAppFixture.h"

#include "controls/VuskToolbar.h"
#include "devices/tools/NodeDeviceInterface.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// The part of `page` on screen: its rectangle cut by every widget it lies in, up to the main
// window's area for its views.
QRect SeenPart(QWidget& page, QWidget& area)
{
    QRect seen = page.rect();
    for (QWidget* above = page.parentWidget(); above; above = above->parentWidget()) {
        seen &= QRect(page.mapFrom(above, QPoint(0, 0)), above->size());
        if (above == &area)
            break;
    }
    return seen;
}

// True for what the engineer reads or works with: a button, a list or a grid, a choice box, or a
// widget of its own that draws something, as a caption or a picture.
bool IsControl(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractScrollArea*>(widget) ||
           qobject_cast<QComboBox*>(widget) || widget->findChildren<QWidget*>().isEmpty();
}

// True when the widget lies in a scrolled area below `page`, which shows its content in part by
// design.
bool InScrolledArea(QWidget* widget, QWidget& page)
{
    for (QWidget* above = widget->parentWidget(); above && above != &page; above = above->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(above->parentWidget()) &&
            static_cast<QAbstractScrollArea*>(above->parentWidget())->viewport() == above)
            return true;
    return false;
}

class SetupPagesFit : public ToolSubAppFixture, public ::testing::WithParamInterface<int> {
protected:
    // A button of the page toolbar, as the engineer clicks it.
    void Press(const TVuskToolbarItem* button)
    {
        for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
            if (window->tbDeviceInfo->Buttons().GetItem(i) == button)
                window->tbDeviceInfoClickItem(window->tbDeviceInfo, i);
        PumpFor(50);
    }
    // The page the window shows now: a page, a tool or the device list.
    QWidget* Shown() const
    {
        for (QWidget* page : {window->FPageAppSetup, window->FPageFlash, window->FPageTransparent, window->FPageDebug,
                              window->FPageSystemTables, static_cast<QWidget*>(window->FPageConfig),
                              static_cast<QWidget*>(window->FPageManual)})
            if (page && page->isVisible())
                return page;
        for (QWidget* child : window->panDevice->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != window->panDeviceInfo && child->isVisible())
                return child;
        return nullptr;
    }
    // Every visible control of the page shown that ends past the right edge of what is seen of it.
    void Check(const char* where)
    {
        // The layouts settle through posted requests, outer before inner.
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            PumpFor(20);
        }
        QWidget* page = Shown();
        ASSERT_NE(page, nullptr) << where << ": a page to show";
        ++walked;
        Grab(window, qPrintable(QStringLiteral("fit-%1-%2").arg(GetParam()).arg(QLatin1String(where))));
        const QRect seen = SeenPart(*page, *form->MdiArea->viewport());
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!control->isVisible() || InScrolledArea(control, *page))
                continue;
            // A caption that wraps has the height its lines need.
            if (auto* label = qobject_cast<QLabel*>(control);
                label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                cut << QStringLiteral("%1: %2 needs %3 pixels' height for \"%4\", has %5")
                           .arg(QLatin1String(where), label->objectName())
                           .arg(label->heightForWidth(label->width()))
                           .arg(label->text())
                           .arg(label->height());
            if (!IsControl(control))
                continue;
            const QRect at(control->mapTo(page, QPoint(0, 0)), control->size());
            if (at.right() > seen.right())
                cut << QStringLiteral("%1: %2 \"%3\" ends at %4 of %5")
                           .arg(QLatin1String(where), control->objectName(), control->metaObject()->className())
                           .arg(at.right())
                           .arg(seen.right());
        }
    }
    void Walk()
    {
        Check("device list");
        Select(TerminalNode(1));
        ASSERT_TRUE(PumpWithIdle([&] { return window->FPageAppSetup && window->FPageAppSetup->isVisible(); }))
            << "the terminal's application set-up page to show";
        Check("application set-up");
        Press(window->FBtnFlash);
        ASSERT_TRUE(window->FPageFlash && window->FPageFlash->isVisible()) << "the flash page to show";
        Check("flash");
        Select(DeviceNode(1, NoSub | 13));
        for (auto [button, where] : {std::pair{window->FBtnTransparent, "transparent"},
                                     std::pair{window->FBtnConfig, "configuration"},
                                     std::pair{window->FBtnManual, "manual"},
                                     std::pair{window->FBtnSystemTables, "system tables"}}) {
            Press(button);
            Check(where);
        }
        session->Session->Level = session->Session->MaxLevel = TVuskClient::DeveloperLevel;
        Press(window->FBtnDebug);
        ASSERT_TRUE(window->FPageDebug && window->FPageDebug->isVisible()) << "the debug page to show";
        Check("debug");
        // The terminal's pages: the controller's tool and its fan interface's list.
        TNodeDevice* controller = DeviceNode(Bus::ControllerTerminal, NoSub | Bus::ControllerA);
        Select(controller);
        TNodeList interfaces;
        ASSERT_TRUE(PumpWithIdle([&] {
            interfaces.clear();
            FindNodesOfKind(controller, interfaces, TNodeDeviceInterface::NodeKind, false);
            return interfaces.size() == 5;
        })) << "the controller's interfaces to be listed";
        Check("controller");
        Select(interfaces[0]);
        ASSERT_TRUE(PumpWithIdle([&] { return window->lstView->Items().Count() == 6; })) << "the fans to be listed";
        Check("fan interface");
    }

    TfrmSystemSetup2* window = nullptr;
    QStringList cut;
    int walked = 0;
};

TEST_P(SetupPagesFit, EveryPageShowsItsButtonsAndListsWholeInTheWindow)
{
    ASSERT_TRUE(Start());
    form->resize(GetParam(), 1024);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(Walk());
    EXPECT_EQ(walked, 10);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainWindowWidths, SetupPagesFit, ::testing::Values(850, 1280));

} // namespace
