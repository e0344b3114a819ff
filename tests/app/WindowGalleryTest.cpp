// Every window an operator, a service engineer and an administrator reach on the demo
// installation, with the program's own views: each entry of the main menu and each command of the
// explorer's context menus is used once per role, every window it opens is pictured, checked and
// closed again. With ZUR_GALLERY_DIR set the pictures are kept there (scripts/gallery) in both
// languages.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/WaitPanel.h"
#include "app/explorer/VuskDirectory.h"
#include "foundation/TextUtils.h"
#include "main/ProgramViews.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/TestViews.h"

#include <QDir>
#include <QPointer>
#include <QSet>
#include <QTextStream>

namespace {

struct TWalk {
    const char* User; // the password is the user name
    std::int32_t Language;
    bool InSuite;     // walked by the test suite too, not only by scripts/gallery
};

std::string WalkName(const ::testing::TestParamInfo<TWalk>& info)
{
    return std::string(info.param.User) + (info.param.Language == 1 ? "_nl" : "_en");
}

// A picture with less than three colours is taken as blank. Every few pixels are looked at: a
// list of two rows on a white page is drawn, and a coarse grid passes between its lines.
bool Drawn(const QImage& image)
{
    if (image.isNull() || image.width() < 8 || image.height() < 8)
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width() && colours.size() < 3; x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size() >= 3;
}

// Test views stand in only where the program has no class of its own.
QStringList TestViewsIn(QWidget* window)
{
    QStringList found;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets)
        if (dynamic_cast<TTestForm*>(widget) || dynamic_cast<TTestFrame*>(widget))
            found << widget->metaObject()->className();
    return found;
}

QString Slug(QString text)
{
    text = text.toLower();
    text.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return text.left(48).remove(QRegularExpression(QStringLiteral("^-+|-+$")));
}

QString PlainText(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

class WindowGallery : public OperatorRoad, public ::testing::WithParamInterface<TWalk> {
protected:
    void SetUp() override
    {
        OperatorRoad::SetUp();
        // The whole walk takes minutes: the suite walks each role in one language, the two
        // languages taking turns, and keeps no pictures; scripts/gallery walks all six.
        if (qEnvironmentVariableIsEmpty("ZUR_GALLERY_DIR") && !GetParam().InSuite)
            GTEST_SKIP() << "walked by scripts/gallery";
        for (TViewerObjectDef* entry : GetDefinitionsList().Entries())
            saved.push_back({entry->ID, entry->ViewClass, entry->SingletonClass, entry->WizardPage});
        // The registry and the node kinds as the program's start leaves them: a test view that
        // shows is a window the program lacks, and the explorer offers every kind it can make.
        RegisterProgramViews();
        RegisterDirectoryNodeKinds();
        FreeViewerSingletons();
        if (const QString root = qEnvironmentVariable("ZUR_GALLERY_DIR"); !root.isEmpty()) {
            folder = QStringLiteral("%1/%2/%3").arg(root, GetParam().Language == 1 ? "nl" : "en", GetParam().User);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
    }
    void TearDown() override
    {
        if (form)
            form->hide();
        for (const TSaved& entry : saved)
            if (TViewerObjectDef* def = FindViewerObjectDef(entry.ID)) {
                def->ViewClass = entry.ViewClass;
                def->SingletonClass = entry.SingletonClass;
                def->WizardPage = entry.WizardPage;
            }
        OperatorRoad::TearDown();
    }

    // Pictures the window after `reached` brought it up and checks what it shows.
    void Shot(QWidget* window, const QString& reached)
    {
        PumpFor(150);
        if (!window || !window->isVisible())
            return;
        SCOPED_TRACE(reached.toStdString());
        const QImage image = window->grab().toImage();
        QString title = window->windowTitle();
        if (title.isEmpty() && window->parentWidget())
            title = window->parentWidget()->windowTitle();
        EXPECT_TRUE(Drawn(image)) << "a blank window";
        EXPECT_FALSE(title.trimmed().isEmpty()) << "a window without a caption: " << window->metaObject()->className();
        EXPECT_FALSE(FaultyCaption(title, true)) << title.toStdString();
        EXPECT_EQ(FaultyCaptions(window), QStringList()) << window->metaObject()->className();
        EXPECT_EQ(TestViewsIn(window), QStringList());
        ++shots;
        if (folder.isEmpty())
            return;
        const QString file = QStringLiteral("%1-%2.png").arg(shots, 3, 10, QLatin1Char('0')).arg(Slug(reached));
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + file));
        QFile index(folder + QStringLiteral("/pictures.tsv"));
        if (index.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&index) << file << '\t' << reached << '\t' << title << '\n';
    }

    // Closes a window the walk opened: dialogs are cancelled, other windows closed or hidden.
    static void CloseWindow(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
        if (window->isVisible())
            window->hide();
    }

    // Runs the step; every modal window that shows meanwhile is pictured and closed, and so is
    // every view window it left open. Nothing that was open before is touched.
    // With `hostedView` the step opens a view that may land on a window already open (a form on
    // the desktop that shows the forms): that window is pictured when no window of its own came.
    void Reach(const QString& reached, const std::function<void()>& step, bool hostedView = false)
    {
        const int shotsBefore = shots;
        const QList<QWidget*> before = form->MdiChildren();
        const QList<QWidget*> windowsBefore = ShownWindows();
        QTimer catcher;
        bool busy = false;
        QList<QPointer<QWidget>> closed;
        QObject::connect(&catcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A wait panel goes by itself once the server has answered.
            if (busy || !modal || !modal->isVisible() || dynamic_cast<TWaitPanel*>(modal))
                return;
            busy = true;
            if (!closed.contains(modal))
                Shot(modal, reached);
            closed << modal;
            CloseWindow(modal);
            busy = false;
        });
        catcher.start(50);
        // A dialog the program shows through its dialog runner is pictured without a modal loop
        // of its own: closed from a timer, a box could hide before its loop ran and the loop
        // would then wait for ever.
        const TDialogRunner previousRunner = SetDialogRunner([&](QDialog& dialog) {
            dialog.show();
            if (!closed.contains(&dialog))
                Shot(&dialog, reached);
            closed << &dialog;
            dialog.hide();
            return static_cast<int>(mrCancel);
        });
        step();
        SetDialogRunner(previousRunner);
        PumpFor(300);
        for (QWidget* child : form->MdiChildren())
            if (!before.contains(child))
                Shot(child, reached);
        if (QMdiSubWindow* host = form->MdiArea->activeSubWindow(); hostedView && shots == shotsBefore && host)
            Shot(host->widget(), reached);
        for (QWidget* child : form->MdiChildren())
            if (!before.contains(child))
                child->parentWidget() ? child->parentWidget()->close() : child->close();
        // Windows of their own that are not modal: a preview, a tool window.
        for (QWidget* window : ShownWindows())
            if (!windowsBefore.contains(window)) {
                Shot(window, reached);
                CloseWindow(window);
            }
        PumpFor(100);
        catcher.stop();
        ++reachedSteps;
    }

    // The visible top-level windows other than menus, tips and the main window.
    QList<QWidget*> ShownWindows() const
    {
        QList<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != form.get() && !qobject_cast<QMenu*>(window) &&
                !window->inherits("QTipLabel") && !(window->windowFlags() & Qt::ToolTip) &&
                (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
                windows << window;
        return windows;
    }

    // The main window's menu-bar entries and their items, as paths of captions; the commands that
    // end the session, change the user, level or language, or close the window are left alone.
    QList<QStringList> MenuPaths()
    {
        QSet<QString> leftAlone;
        for (QAction* item : {form->mnuClose, form->mnuManagementMode, form->mnuLogoff2, form->mnuLogOff,
                              form->mnuSwitchUser, form->mnuLoginAs, form->mnuLock, form->mnuUserLock,
                              form->mnuForgetPassword, form->actWindowCloseAll})
            if (item)
                leftAlone << PlainText(item->text());
        for (QMenu* menu : {form->mnuLanguages, form->mnuUserLevel, form->mnuLoggedInUsers, form->mnuFormlist})
            if (menu)
                leftAlone << PlainText(menu->title());
        QList<QStringList> paths;
        const std::function<void(QMenu*, QStringList)> collect = [&](QMenu* menu, QStringList path) {
            for (QAction* item : menu->actions()) {
                const QString text = PlainText(item->text());
                if (!item->isVisible() || item->isSeparator() || text.isEmpty() || leftAlone.contains(text))
                    continue;
                if (item->menu())
                    collect(item->menu(), path + QStringList{text});
                else if (item->isEnabled())
                    paths << path + QStringList{text};
            }
        };
        for (const QString& entry : BarEntries()) {
            EXPECT_FALSE(FaultyCaption(entry, true)) << entry.toStdString();
            if (QMenu* menu = OpenBarEntry(entry)) {
                EXPECT_EQ(MenuFaults(menu), QStringList()) << entry.toStdString();
                collect(menu, {entry});
                menu->close();
            } else if (!leftAlone.contains(PlainText(entry))) {
                paths << QStringList{entry};
            }
        }
        return paths;
    }
    static QAction* ItemAt(QMenu* menu, const QStringList& path, int from)
    {
        for (QAction* item : menu ? menu->actions() : QList<QAction*>{})
            if (PlainText(item->text()) == path[from])
                return from + 1 == path.size() ? item : ItemAt(item->menu(), path, from + 1);
        return nullptr;
    }
    void UseMenuPath(const QStringList& path)
    {
        const QString reached = path.join(QStringLiteral(" > "));
        Reach(reached, [&] {
            QMenu* menu = OpenBarEntry(path.front());
            if (!menu) {
                // An entry without a menu acts on its click.
                return;
            }
            QAction* item = path.size() > 1 ? ItemAt(menu, path, 1) : nullptr;
            menu->close();
            if (item)
                item->trigger();
            else
                ADD_FAILURE() << "menu item gone: " << reached.toStdString();
        });
    }

    // Every node of the server's content down to its forms, folders and terminals, unfolded.
    std::vector<TBaseNode*> UnfoldedNodes(TBaseNode* node, int depth = 0)
    {
        std::vector<TBaseNode*> nodes{node};
        if (QTreeWidgetItem* item = node->GetTreeNode(); item && depth < 6) {
            item->setExpanded(true);
            PumpFor(30);
        }
        if (depth < 6)
            for (int i = 0; i < node->Children->Count(); ++i)
                for (TBaseNode* below : UnfoldedNodes(node->Children->GetNode(i), depth + 1))
                    nodes.push_back(below);
        return nodes;
    }
    // The context menu's items of the node as paths of captions; renaming, deleting, sorting and
    // the connection's switches are left alone.
    QList<QStringList> ContextPaths(TBaseNode* node)
    {
        static const QSet<int> leftAlone{2004, 2005, 2016, 2018, 2020, 2021, 2025, 2028};
        TVuskTreeView* tree = form->ExplorerTree();
        QList<QStringList> paths;
        const std::function<void(QMenu*, QStringList)> collect = [&](QMenu* menu, QStringList path) {
            for (QAction* item : menu->actions()) {
                const QString text = PlainText(item->text());
                if (!item->isVisible() || item->isSeparator() || text.isEmpty() ||
                    leftAlone.contains(item->property("Tag").toInt()))
                    continue;
                EXPECT_FALSE(FaultyCaption(text, true)) << text.toStdString();
                if (item->menu())
                    collect(item->menu(), path + QStringList{text});
                else if (item->isEnabled())
                    paths << path + QStringList{text};
            }
        };
        QTimer::singleShot(0, tree, [&] {
            collect(tree->PopupMenu(), {});
            tree->PopupMenu()->close();
        });
        tree->scrollToItem(node->GetTreeNode());
        tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
        return paths;
    }
    void TriggerContextPath(TBaseNode* node, const QStringList& path)
    {
        TVuskTreeView* tree = form->ExplorerTree();
        QTimer::singleShot(0, tree, [&] {
            QAction* item = ItemAt(tree->PopupMenu(), path, 0);
            tree->PopupMenu()->close();
            if (item)
                item->trigger();
            else
                ADD_FAILURE() << "context item gone: " << path.join('>').toStdString();
        });
        tree->scrollToItem(node->GetTreeNode());
        tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
    }
    void UseContextPath(TBaseNode* node, const QStringList& path)
    {
        Reach(node->Caption + QStringLiteral(" > ") + path.join(QStringLiteral(" > ")),
              [&] { TriggerContextPath(node, path); });
    }
    // Every command of the node's menu once; a "New" command opens the same wizard below every
    // parent, so it is used once in the walk.
    void UseContextMenu(TBaseNode* node)
    {
        const QString newMenu = PlainText(VuskCore->GetText(NewMenuTextID));
        for (const QStringList& path : ContextPaths(node))
            if (path.size() < 2 || path.front() != newMenu || newCommandsUsed.insert(path.back()).second)
                UseContextPath(node, path);
    }
    // The alarm screen and the set-up window add commands of their own to the menus of terminals
    // and boards while they are the active window: each such menu is used with the window open
    // from the server's own command.
    void UseMenusBelowView(TBaseNode* server, std::int32_t commandTextID, const std::vector<TBaseNode*>& nodes)
    {
        const QList<QMdiSubWindow*> before = form->MdiArea->subWindowList();
        TriggerContextPath(server, {PlainText(VuskCore->GetText(commandTextID))});
        QMdiSubWindow* view = nullptr;
        PumpUntil([&] {
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                view = before.contains(window) ? view : window;
            return view != nullptr;
        }, 10000);
        ASSERT_NE(view, nullptr) << commandTextID;
        std::set<std::int32_t> kindsSeen;
        for (TBaseNode* node : nodes)
            if ((dynamic_cast<TNodeCanTerm*>(node) || dynamic_cast<TNodeDevice*>(node)) && node->GetTreeNode() &&
                kindsSeen.insert(node->Kind).second) {
                form->MdiArea->setActiveSubWindow(view);
                for (const QStringList& path : ContextPaths(node))
                    UseContextPath(node, path);
            }
        view->close();
        PumpFor(100);
    }

    struct TSaved {
        std::int32_t ID;
        TViewClass ViewClass;
        TSingletonClass SingletonClass;
        TViewClass WizardPage;
    };
    static constexpr std::int32_t NewMenuTextID = 2017;
    static constexpr std::int32_t SystemSetupLevel = 30;
    static constexpr std::int32_t AlarmsCommandTextID = 2006;
    static constexpr std::int32_t SystemSetupCommandTextID = 2032;
    std::vector<TSaved> saved;
    std::set<QString> newCommandsUsed;
    QString folder;
    int shots = 0;
    int reachedSteps = 0;
};

TEST_P(WindowGallery, EveryMenuEntryAndExplorerCommandOfTheRoleOpensAWholeWindow)
{
    const QString user = QLatin1String(GetParam().User);
    CapturedErrors errors;
    TVuskClient* session = LoggedInWindow([user](TLoginPanel& panel) {
        panel.Controls().UserEdit->setText(user);
        // A copy of its own: the login wipes the password where it lies, and with it every
        // string sharing that storage.
        panel.Controls().PasswordEdit->setText(OwnCopy(user));
        panel.Controls().LoginButton->click();
    });
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
               session->ParametersClient->ValuesReceived;
    }, 8000));
    if (GetParam().Language != CurrentUserSettings.LanguageID) {
        QAction* language = LanguageItem(GetParam().Language);
        ASSERT_NE(language, nullptr);
        language->trigger();
    }
    // The role's own level, which its user takes from the user label without a password: what
    // the explorer offers depends on it.
    form->mnuUserLevelPopup();
    QAction* ownLevel = form->mnuUserLevelItems.at(static_cast<std::size_t>(session->Session->MaxLevel / 10));
    ASSERT_TRUE(ownLevel->isEnabled());
    ownLevel->trigger();
    ASSERT_EQ(session->GetSessionLevel(), session->Session->MaxLevel);
    TNodeServer* server = TopServer();
    ASSERT_NE(server, nullptr);
    const std::vector<TBaseNode*> nodes = UnfoldedNodes(server);
    Shot(form.get(), QStringLiteral("main window"));

    for (const QStringList& path : MenuPaths())
        UseMenuPath(path);
    // The tabs above the views: dashboard, alarms, messages.
    for (int i = 0; i < form->mnuBar->Items().Count(); ++i) {
        TVuskMenuBarItem* tab = form->mnuBar->Items().GetItem(i);
        EXPECT_FALSE(FaultyCaption(tab->Caption().trimmed(), true)) << tab->Caption().toStdString();
        Reach(tab->Caption().trimmed(), [&] { ClickMiddleOf(form->mnuBar, tab->ItemRect()); }, true);
    }

    // Each kind of node once, and each form once per view it opens in.
    std::set<std::int32_t> kindsSeen;
    std::set<std::int32_t> viewsSeen;
    for (TBaseNode* node : nodes) {
        if (!node->GetTreeNode())
            continue;
        if (auto* formNode = dynamic_cast<TNodeForm*>(node); formNode && formNode->FormRecord &&
                                                              viewsSeen.insert(formNode->FormRecord->ViewerID).second)
            Reach(node->Caption, [formNode] { formNode->Open(); }, true);
        // Each report and export definition opens a page of its own kind.
        if (dynamic_cast<TNodeReport*>(node) || dynamic_cast<TNodeExportDef*>(node))
            Reach(node->Caption, [node] { node->Open(); });
        if (!kindsSeen.insert(node->Kind).second)
            continue;
        UseContextMenu(node);
    }
    UseMenusBelowView(server, AlarmsCommandTextID, nodes);
    if (session->GetAccessLevel() >= SystemSetupLevel)
        UseMenusBelowView(server, SystemSetupCommandTextID, nodes);
    if (user != QLatin1String("operator")) {
        EnterManagementMode();
        for (const QStringList& path : MenuPaths())
            UseMenuPath(path);
    }
    EXPECT_GT(reachedSteps, 10);
    EXPECT_EQ(errors.texts, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roles, WindowGallery,
                         ::testing::Values(TWalk{"operator", 2, false}, TWalk{"service", 2, true},
                                           TWalk{"admin", 2, false}, TWalk{"operator", 1, true},
                                           TWalk{"service", 1, false}, TWalk{"admin", 1, true}),
                         WalkName);

} // namespace
