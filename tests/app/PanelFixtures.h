#pragma once
#include "app/core/MainWindowLink.h"
#include "platform/sys/MainForm.h"
#include "tests/app/AppFixtures.h"

#include <QFont>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <memory>
#include <vector>

// A main window as the panels see it: a form with an MDI area, registered as the main window and
// as the main form's message target, recording the numbered messages it gets.
class TTestMainWindow : public IMainWindowLink {
public:
    TTestMainWindow()
        : target([this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
              received.push_back({message, wParam, lParam});
              return sys::LResult(0);
          })
    {
        form.resize(1000, 700);
        area = new QMdiArea(&form);
        area->setGeometry(0, 0, 1000, 700);
        SetMainWindowLink(this);
        sys::SetMainFormTarget(&target);
    }
    ~TTestMainWindow() override
    {
        sys::SetMainFormTarget(nullptr);
        SetMainWindowLink(nullptr);
    }

    QWidget* MainForm() override { return &form; }
    QList<QWidget*> MdiChildren() override
    {
        QList<QWidget*> children;
        for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder))
            if (window->widget())
                children << window->widget();
        return children;
    }
    void AddMdiChild(QWidget* child) override { area->addSubWindow(child); }
    void MaximizeMdiChild(QWidget* child) override
    {
        if (auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
            window->showMaximized();
    }
    const QFont* SharedCaptionFont() override { return captionFont.get(); }
    QWidget* ActiveMdiChild() override { return activeChild; }

    // The view a test makes the active MDI child.
    QWidget* activeChild = nullptr;

    struct TMessage {
        unsigned Message;
        sys::WParam WParam;
        sys::LParam LParam;
    };
    int Count(unsigned message) const
    {
        int n = 0;
        for (const TMessage& m : received)
            n += m.Message == message;
        return n;
    }

    QWidget form;
    QMdiArea* area = nullptr;
    std::unique_ptr<QFont> captionFont;
    std::vector<TMessage> received;

private:
    sys::MessageTarget target;
};

// The core with the program's texts (English) and a main window.
class PanelFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        core->SetLanguage(2);
        mainWindow = std::make_unique<TTestMainWindow>();
    }
    void TearDown() override
    {
        mainWindow.reset();
        CoreFixture::TearDown();
    }

    // Writes the picture into the folder ZUR_TEST_PICTURES names, for a reader to look at.
    static void SavePicture(const QImage& image, const char* name)
    {
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            image.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
    }

    std::unique_ptr<TTestMainWindow> mainWindow;
};
