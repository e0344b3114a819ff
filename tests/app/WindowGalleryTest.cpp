// Every window an operator, a service engineer and an administrator reach on the demo
// installation, with the program's own views, file dialogs and print engine: each entry of the
// main menu and each command of the explorer's context menus is used once per role, then the
// commands each kind of view adds (its popup menu, the commands a picture's control adds to it
// while the pointer rests on the control, and its entries on the menu bar), then those of
// management mode and the definitions editor's folders, the set-up window's pages of each kind of
// terminal and board, the User menu's lock, switch and log-off with the bands they bring, and last
// the explorer's commands that open no window (sorting, the connection's switches, renaming and
// deleting) with what each shows, and the main menu's closing entries.
// Every window a command opens is pictured, checked and closed again. With ZUR_GALLERY_DIR set
// the pictures are kept there (scripts/gallery) in both languages.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/WaitPanel.h"
#include "app/explorer/VuskDirectory.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "devices/FrameDeviceConfig.h"
#include "devices/FrameDeviceManual.h"
#include "foundation/TextUtils.h"
#include "main/ProgramViews.h"
#include "app/core/PrintEngine.h"
#include "reports/print/VuskPrinter.h"
#include "platform/ui/DesktopFileServices.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/TestViews.h"
#include "views/desktop/DesktopViews.h"
#include "views/graph/FrameGraph.h"
#include "views/synoptic/FrameVisual.h"
#include "views/synoptic/VisuParControl.h"
#include "views/table/FrameViewTable2.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <tuple>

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
        // The program's own file dialogs, pictured and cancelled like every other dialog.
        previousOpenDialog = sys::OpenFileDialog();
        previousSaveDialog = sys::SaveFileDialog();
        sys::SetOpenFileDialog(&openDialog);
        sys::SetSaveFileDialog(&saveDialog);
        // Print and preview go through the program's print engine, as they do once it runs.
        SetVuskPrinter(std::make_unique<VuskPrinting::TVuskPrinter>());
        if (const QString root = qEnvironmentVariable("ZUR_GALLERY_DIR"); !root.isEmpty()) {
            folder = QStringLiteral("%1/%2/%3").arg(root, GetParam().Language == 1 ? "nl" : "en", GetParam().User);
            QDir().mkpath(folder);
        }
    }
    // The walks of one role share its folder: the first empties it, each names its pictures
    // with a letter of its own.
    void PictureFolderFor(QChar walkLetter, bool fresh)
    {
        letter = walkLetter;
        if (folder.isEmpty() || !fresh)
            return;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        if (form)
            form->hide();
        sys::SetOpenFileDialog(previousOpenDialog);
        sys::SetSaveFileDialog(previousSaveDialog);
        SetVuskPrinter(nullptr);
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
        const QString file =
            QStringLiteral("%1%2-%3.png").arg(letter).arg(shots, 3, 10, QLatin1Char('0')).arg(Slug(reached));
        // The picture shows the whole window the view stands in: a form in the main window's
        // desktop is pictured with the main window around it, explorer and all.
        QWidget* whole = window->window();
        EXPECT_TRUE((whole == window ? image : whole->grab().toImage()).save(folder + QLatin1Char('/') + file));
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
    // the desktop that shows the forms), or acts beside it: when no window of its own came, the
    // main window is pictured with the side panel the step opened, or the picture the step put on
    // the clipboard, or else the window the view stands on, which must then show a change.
    void Reach(const QString& reached, const std::function<void()>& step, bool hostedView = false)
    {
        const int shotsBefore = shots;
        const QList<QWidget*> before = form->MdiChildren();
        const QList<QWidget*> windowsBefore = ShownWindows();
        const bool panelWasOpen = form->PanelConfig->width() > 0;
        const int popupsBefore = static_cast<int>(PopupTexts().size());
        QMdiSubWindow* const hostBefore = form->MdiArea->activeSubWindow();
        const QImage hostPicture = hostBefore && hostedView ? hostBefore->widget()->grab().toImage() : QImage();
        bool clipboardChanged = false;
        const QMetaObject::Connection clipboardWatch = QObject::connect(
            QApplication::clipboard(), &QClipboard::dataChanged, [&clipboardChanged] { clipboardChanged = true; });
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
        QObject::disconnect(clipboardWatch);
        if (hostedView && shots == shotsBefore)
            ShotBesideView(reached, panelWasOpen, popupsBefore, clipboardChanged, hostBefore, hostPicture);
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

    // What a step on a view brought when no window of its own came: the side panel it opened, in
    // the main window (closed again afterwards), the message it showed there, the picture it put
    // on the clipboard, or the window the view stands on. A step that changed none of them opened
    // nothing to picture, unless the caption can say why nothing shows.
    void ShotBesideView(const QString& reached, bool panelWasOpen, int popupsBefore, bool clipboardChanged,
                        QMdiSubWindow* hostBefore, const QImage& hostPicture)
    {
        if (!panelWasOpen && form->PanelConfig->width() > 0) {
            EXPECT_TRUE(PumpUntil([&] { return form->PanelConfig->isEnabled(); }, 5000)) << "the side panel to open";
            const QString title = form->labConfigTitle->text();
            EXPECT_FALSE(FaultyCaption(title, true)) << "the side panel's title: " << title.toStdString();
            Shot(form.get(), reached + QStringLiteral(" > ") + title);
            form->CloseConfigPanel(true);
            EXPECT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 0; }, 5000)) << "the side panel to close";
            return;
        }
        if (clipboardChanged) {
            const QImage copied = QApplication::clipboard()->image();
            QLabel clipboard;
            // The gallery's own caption, in the walk's language: the picture is the clipboard's.
            clipboard.setWindowTitle(GetParam().Language == 1 ? QStringLiteral("Klembord") : QStringLiteral("Clipboard"));
            clipboard.setPixmap(QPixmap::fromImage(copied));
            clipboard.resize(copied.size());
            clipboard.show();
            Shot(&clipboard, reached + QStringLiteral(" > ") + clipboard.windowTitle());
            EXPECT_FALSE(copied.isNull()) << "a picture on the clipboard";
            return;
        }
        if (const QStringList popups = PopupTexts(); popups.size() > popupsBefore) {
            Shot(form.get(), reached + QStringLiteral(" > ") + popups.last());
            return;
        }
        QMdiSubWindow* host = form->MdiArea->activeSubWindow();
        if (!host)
            return;
        if (host == hostBefore && host->widget()->grab().toImage() == hostPicture) {
            const QString why = WhyNothingShows(reached);
            EXPECT_FALSE(why.isEmpty()) << "nothing to picture: " << reached.toStdString();
            Shot(host->widget(), why.isEmpty() ? reached : reached + QStringLiteral(" (") + why + QLatin1Char(')'));
            return;
        }
        Shot(host->widget(), reached);
    }

    // Why a command leaves the view as it was, said in the gallery's caption: it brings up the
    // window that is in front already, reads the same values again, switches on memos that show
    // only under the pointer, keeps a setting for the next time, brings back the remembered
    // period that is shown already, sets the scale the picture has already, or moves a graph
    // that follows the clock to today. Empty for any other command.
    QString WhyNothingShows(const QString& reached) const
    {
        const QStringList path = reached.split(QStringLiteral(" > "));
        if (path.size() == 2 && path.front() == PlainText(form->mnuWindow->title()))
            return QStringLiteral("the window is in front already");
        static const std::pair<std::int32_t, const char*> reasons[] = {
            {2225, "the same values are read again"},
            {2416, "a memo shows when the pointer rests on its cell"},
            {2232, "the period is kept for the next opening"},
            {2233, "the remembered period is the one shown"},
            {2210, "the graph shows today's period already"},
            {99350, "the picture is at 100% already"},
        };
        for (const auto& [textID, why] : reasons)
            if (path.back() == PlainText(VuskCore->GetText(textID)))
                return QLatin1String(why);
        return {};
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
                if (!item->isVisible() || item->isSeparator() || text.isEmpty() || leftAlone.contains(text) ||
                    ViewCommandsLeftAlone.contains(item->property("Tag").toInt()))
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
    void UseMenuPath(const QStringList& path, bool hostedView = false)
    {
        const QString reached = path.join(QStringLiteral(" > "));
        const bool panelWasOpen = form->PanelConfig->width() > 0;
        const int explorerWidth = form->PanelExplorer->width();
        QPointer<QAction> item;
        bool wasChecked = false;
        Reach(reached, [&] {
            QMenu* menu = OpenBarEntry(path.front());
            if (!menu) {
                // An entry without a menu acts on its click.
                return;
            }
            item = path.size() > 1 ? ItemAt(menu, path, 1) : nullptr;
            menu->close();
            if (item) {
                wasChecked = item->isChecked();
                item->trigger();
            } else {
                ADD_FAILURE() << "menu item gone: " << reached.toStdString();
            }
        }, hostedView);
        // A switch the walk turned (the explorer, the animation) is turned back and a side panel it
        // opened is closed, so the pictures after it show the main window as its user keeps it.
        if (item && item->isCheckable() && item->isChecked() != wasChecked) {
            // A slide the switch started ends first: a slow build is still sliding here.
            EXPECT_TRUE(PumpUntil([&] { return !form->Timer10ms->isActive(); }, 5000))
                << "the slide after " << reached.toStdString();
            item->trigger();
            EXPECT_TRUE(PumpUntil([&] { return form->PanelExplorer->width() == explorerWidth; }, 5000))
                << "the explorer back after " << reached.toStdString();
        }
        if (!panelWasOpen && form->PanelConfig->width() > 0) {
            form->CloseConfigPanel(true);
            EXPECT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 0; }, 5000)) << "the side panel to close";
        }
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
    // Shows a popup menu through `show`, modal or not, and hands it to `use` once it is up; `use`
    // closes it. Fails when no menu comes.
    void WithPopup(const std::function<void()>& show, const std::function<void(QMenu*)>& use)
    {
        bool used = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (used || !menu || !menu->isVisible())
                return;
            used = true;
            watcher.stop();
            use(menu);
        });
        watcher.start(20);
        show();
        PumpUntil([&] { return used; }, 10000);
        watcher.stop();
        EXPECT_TRUE(used) << "no popup menu came";
    }
    // The popup menu's items as paths of captions; the items whose text ids are left alone are
    // left out.
    QList<QStringList> PopupPaths(const std::function<void()>& show, const QSet<int>& leftAlone)
    {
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
        WithPopup(show, [&](QMenu* menu) {
            collect(menu, {});
            menu->close();
        });
        return paths;
    }
    void TriggerPopupPath(const std::function<void()>& show, const QStringList& path)
    {
        WithPopup(show, [&](QMenu* menu) {
            QAction* item = ItemAt(menu, path, 0);
            menu->close();
            if (item)
                item->trigger();
            else
                ADD_FAILURE() << "popup item gone: " << path.join('>').toStdString();
        });
    }
    // The explorer's context menu of the node.
    std::function<void()> NodeMenu(TBaseNode* node)
    {
        return [this, node] {
            TVuskTreeView* tree = form->ExplorerTree();
            tree->scrollToItem(node->GetTreeNode());
            // As the right click does: the focus the window gives back once the menu closes is
            // the tree's, not that of a view clicked before, which would come to the front again.
            tree->setFocus(Qt::MouseFocusReason);
            tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
        };
    }
    // Renaming, deleting, sorting and the connection's switches are left alone.
    QList<QStringList> ContextPaths(TBaseNode* node)
    {
        static const QSet<int> leftAlone{ConnectTextID,      DisconnectTextID, RenameTextID,   DeleteTextID,
                                         ShowOnlyThisTextID, ShowAllTextID,    ReadOnlyTextID, SortOnNameTextID};
        return PopupPaths(NodeMenu(node), leftAlone);
    }
    void TriggerContextPath(TBaseNode* node, const QStringList& path)
    {
        TriggerPopupPath(NodeMenu(node), path);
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
    // The window the server's own command opens, once it is up; none when it does not come.
    QMdiSubWindow* OpenedFromServer(TBaseNode* server, std::int32_t commandTextID)
    {
        const QList<QMdiSubWindow*> before = form->MdiArea->subWindowList();
        TriggerContextPath(server, {PlainText(VuskCore->GetText(commandTextID))});
        QMdiSubWindow* view = nullptr;
        PumpUntil([&] {
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                view = before.contains(window) ? view : window;
            return view != nullptr;
        }, 10000);
        return view;
    }
    // The alarm screen and the set-up window add commands of their own to the menus of terminals
    // and boards while they are the active window: each such menu is used with the window open
    // from the server's own command.
    void UseMenusBelowView(TBaseNode* server, std::int32_t commandTextID, const std::vector<TBaseNode*>& nodes)
    {
        QMdiSubWindow* view = OpenedFromServer(server, commandTextID);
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

    // Logs the role in, in the walk's language and at the role's own level, which its user takes
    // from the user label without a password: what the explorer offers depends on it. The
    // server's content is unfolded down to its forms, folders and terminals.
    void StartWalk()
    {
        session = LoggedInWindow([this](TLoginPanel& panel) { LogInAsRole(panel); });
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
                   session->ParametersClient->ValuesReceived;
        }, 10000));
        if (GetParam().Language != CurrentUserSettings.LanguageID) {
            QAction* language = LanguageItem(GetParam().Language);
            ASSERT_NE(language, nullptr);
            language->trigger();
        }
        form->mnuUserLevelPopup();
        QAction* ownLevel = form->mnuUserLevelItems.at(static_cast<std::size_t>(session->Session->MaxLevel / 10));
        ASSERT_TRUE(ownLevel->isEnabled());
        ownLevel->trigger();
        ASSERT_EQ(session->GetSessionLevel(), session->Session->MaxLevel);
        server = TopServer();
        ASSERT_NE(server, nullptr);
        nodes = UnfoldedNodes(server);
    }

    // Types the role's user and password into the band and logs in.
    void LogInAsRole(TLoginPanel& panel) const
    {
        const QString user = QLatin1String(GetParam().User);
        panel.Controls().UserEdit->setText(user);
        // A copy of its own: the login wipes the password where it lies, and with it every
        // string sharing that storage.
        panel.Controls().PasswordEdit->setText(OwnCopy(user));
        panel.Controls().LoginButton->click();
    }

    // The boards come with their terminals' device lists, which may follow the terminals: every
    // terminal whose bus has boards is waited for, and the explorer unfolded again below it.
    void UnfoldDevices()
    {
        const auto boardsShown = [&](TNodeCanTerm* terminal) {
            return plant.Bus().Devices(static_cast<std::uint16_t>(terminal->ID)).empty() ||
                   FindNodeMatching(terminal, [](TBaseNode* n) { return dynamic_cast<TNodeDevice*>(n) != nullptr; });
        };
        ASSERT_TRUE(PumpUntil([&] {
            return std::all_of(nodes.begin(), nodes.end(), [&](TBaseNode* node) {
                auto* terminal = dynamic_cast<TNodeCanTerm*>(node);
                return !terminal || boardsShown(terminal);
            });
        }, 10000));
        nodes = UnfoldedNodes(server);
    }
    static TExBaseDevice* DeviceOf(TBaseNode* node)
    {
        if (auto* terminal = dynamic_cast<TNodeCanTerm*>(node))
            return terminal->TerminalEntry;
        if (auto* board = dynamic_cast<TNodeDevice*>(node))
            return board->DeviceEntry;
        return nullptr;
    }
    // Devices of one kind offer the same pages: a terminal or a board, its type, the definition of
    // its version and its application.
    using TDeviceKind = std::tuple<bool, std::uint16_t, const void*, const void*>;
    static TDeviceKind KindOf(TExBaseDevice& device)
    {
        return {dynamic_cast<TExTerminalDevice*>(&device) != nullptr, device.DeviceType(), device.DeviceVersion,
                device.Application};
    }

    // The page the set-up window's button brings up; none before it was made.
    static QWidget* PageOf(const TfrmSystemSetup2& setup, const TVuskToolbarItem* button)
    {
        const std::pair<const TVuskToolbarItem*, QWidget*> pages[] = {
            {setup.FBtnAppSetup, setup.FPageAppSetup},         {setup.FBtnFlash, setup.FPageFlash},
            {setup.FBtnTransparent, setup.FPageTransparent}, {setup.FBtnConfig, setup.FPageConfig},
            {setup.FBtnDebug, setup.FPageDebug},               {setup.FBtnManual, setup.FPageManual},
            {setup.FBtnSystemTables, setup.FPageSystemTables}};
        for (const auto& [pageButton, page] : pages)
            if (pageButton == button)
                return page;
        return nullptr;
    }

    // Every context command of these nodes not used before, once. The nodes of one kind offer the
    // same commands, so one of each kind is asked, and every folder of the definitions editor.
    void UseNewContextCommands(const std::vector<TBaseNode*>& walked, std::set<QStringList>& used)
    {
        std::set<std::int32_t> kindsSeen;
        for (TBaseNode* node : walked)
            if (node->GetTreeNode() && (node->Kind == EditorNodeKind::RootFolder || kindsSeen.insert(node->Kind).second))
                for (const QStringList& path : ContextPaths(node))
                    if (used.insert(path).second)
                        UseContextPath(node, path);
    }

    // The form opened from its node, and the view it shows once it is up; none when it does not
    // come.
    QWidget* OpenedView(TNodeForm* formNode)
    {
        formNode->Open();
        QWidget* view = nullptr;
        PumpUntil([&] {
            view = ShownView();
            return view != nullptr;
        }, 10000);
        EXPECT_NE(view, nullptr) << "no view came";
        return view;
    }
    QWidget* ShownView() const
    {
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (widget->isVisible() && (dynamic_cast<TFrameViewTable2*>(widget) || dynamic_cast<TFrameVisual*>(widget) ||
                                        dynamic_cast<TfrmGraph*>(widget)))
                return widget;
        return nullptr;
    }
    // The popup menu a right click on the view brings up: a table's on its first value cell, a
    // picture's and a graph's on their background.
    static std::function<void()> ViewMenu(QWidget* view)
    {
        if (auto* table = dynamic_cast<TFrameViewTable2*>(view))
            return [table] {
                auto* grid = table->Grid();
                const rtl::TRect cell = grid->CellRect(grid->FixedCols(), grid->FixedRows);
                QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
                bool handled = false;
                table->GridContextPopup(grid, at, grid->FixedCols(), grid->FixedRows, handled);
            };
        if (auto* picture = dynamic_cast<TFrameVisual*>(view))
            return [picture] { picture->mnuControl->popup(picture->mapToGlobal(QPoint(20, 20))); };
        if (auto* graph = dynamic_cast<TfrmGraph*>(view))
            return [graph] { graph->PopupMenu2->popup(graph->mapToGlobal(QPoint(20, 20))); };
        return {};
    }
    // The controls of the picture bound to a value, the inner ones of balloons and lists too.
    static std::vector<TVisuParControl*> BoundControls(TBox* box)
    {
        std::vector<TVisuParControl*> controls;
        for (TBox* child : box->Children) {
            if (auto* control = dynamic_cast<TVisuParControl*>(child))
                controls.push_back(control);
            for (TVisuParControl* inner : BoundControls(child))
                controls.push_back(inner);
        }
        return controls;
    }
    // The middle of the control in its host, where the pointer rests on it; none when another
    // control lies on top there or the middle is out of sight.
    static std::optional<QPoint> RestingPoint(TFrameVisual* picture, TVisuBase* control)
    {
        rtl::TRect r;
        BrakvelControls::TBrakvelControl::GetHostRect(control, r);
        const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        if (!picture->UIHost->rect().contains(middle) ||
            BrakvelControls::TBrakvelControl::HitTest(picture->RootControl, middle) != control)
            return std::nullopt;
        return middle;
    }
    // The pointer moves onto the control and the right button is pressed there: the first press
    // gives the control the focus, and a press on the focused control brings up its menu.
    static std::function<void()> RightClickOn(TFrameVisual* picture, TVisuBase* control, QPoint at)
    {
        return [picture, control, at] {
            BrakvelControls::TBrakvelUIHost* host = picture->UIHost;
            const auto send = [host, at](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
                QMouseEvent event(type, QPointF(at), host->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
                QApplication::sendEvent(host, &event);
            };
            send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
            for (int press = host->FocusedControl == control ? 1 : 0; press < 2; ++press) {
                send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
                send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
            }
        };
    }
    // The desktop the picture stands on, with the panels it shows; none for a picture of its own.
    static TfrmDesktop* DesktopOf(QWidget* view)
    {
        for (QWidget* above = view->parentWidget(); above; above = above->parentWidget())
            if (auto* desktop = dynamic_cast<TfrmDesktop*>(above))
                return desktop->Current() ? desktop : nullptr;
        return nullptr;
    }
    static std::vector<TVuskFloatPanel*> PanelsBeside(QWidget* view)
    {
        std::vector<TVuskFloatPanel*> panels;
        if (TfrmDesktop* desktop = DesktopOf(view))
            panels.assign(desktop->Current()->Panels->begin(), desktop->Current()->Panels->end());
        return panels;
    }
    // The panels a command put beside the picture are closed again: the picture stays the view
    // whose commands are walked.
    void ClosePanelsAddedBeside(QWidget* view, const std::vector<TVuskFloatPanel*>& before)
    {
        TfrmDesktop* desktop = DesktopOf(view);
        if (!desktop)
            return;
        for (TVuskFloatPanel* panel : PanelsBeside(view))
            if (std::find(before.begin(), before.end(), panel) == before.end())
                desktop->ClosePanel(panel);
        PumpFor(50);
    }
    // A value's graph and its group's table are offered only while the pointer rests on a control
    // bound to a value, in view mode: the commands each kind of such control adds to the picture's
    // menu are used from the control once.
    void UseHoverCommands(TFrameVisual* picture, const QString& caption)
    {
        // The view shows before its picture has come from the server and been laid out.
        const auto kindsAtRest = [picture] {
            std::set<std::uint8_t> kinds;
            for (TVisuParControl* control : BoundControls(picture->Background))
                if (RestingPoint(picture, control))
                    kinds.insert(control->Kind);
            return kinds.size();
        };
        EXPECT_TRUE(PumpUntil([&] { return kindsAtRest() >= 3u; }));
        const QList<QStringList> backgroundPaths = PopupPaths(ViewMenu(picture), ViewCommandsLeftAlone);
        std::set<std::uint8_t> kindsSeen;
        int used = 0;
        for (TVisuParControl* control : BoundControls(picture->Background)) {
            const std::optional<QPoint> at = RestingPoint(picture, control);
            if (!at || !kindsSeen.insert(control->Kind).second)
                continue;
            const QString kind = PlainText(VuskCore->GetText(control->KindTextID));
            for (const QStringList& path : PopupPaths(RightClickOn(picture, control, *at), ViewCommandsLeftAlone))
                if (!backgroundPaths.contains(path)) {
                    ++used;
                    const std::vector<TVuskFloatPanel*> panelsBefore = PanelsBeside(picture);
                    Reach(caption + QStringLiteral(" > ") + kind + QStringLiteral(" > ") + path.join(QStringLiteral(" > ")),
                          [&] { TriggerPopupPath(RightClickOn(picture, control, *at), path); }, true);
                    ClosePanelsAddedBeside(picture, panelsBefore);
                }
        }
        EXPECT_GE(kindsSeen.size(), 3u);
        EXPECT_GE(used, 2);
    }
    // Closes the windows opened since `lasting` were, until no view shows; a question about
    // unsaved changes is answered No.
    void CloseViewsBut(const QList<QMdiSubWindow*>& lasting)
    {
        const TDialogRunner previousRunner = SetDialogRunner([](QDialog& dialog) {
            dialog.hide();
            return static_cast<int>(mrNo);
        });
        const auto opened = [&] {
            QList<QMdiSubWindow*> windows = form->MdiArea->subWindowList();
            windows.removeIf([&](QMdiSubWindow* window) { return lasting.contains(window); });
            return windows;
        };
        for (QMdiSubWindow* window : opened())
            window->close();
        // A temporary desktop stays open once its panels are gone.
        EXPECT_TRUE(PumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ShownView() == nullptr;
        }, 10000));
        SetDialogRunner(previousRunner);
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
    static constexpr std::int32_t ConnectTextID = 2004;
    static constexpr std::int32_t DisconnectTextID = 2005;
    static constexpr std::int32_t RenameTextID = 2016;
    static constexpr std::int32_t DeleteTextID = 2018;
    static constexpr std::int32_t ShowOnlyThisTextID = 2020;
    static constexpr std::int32_t ShowAllTextID = 2021;
    static constexpr std::int32_t ReadOnlyTextID = 2025;
    static constexpr std::int32_t SortOnNameTextID = 2028;
    // The connection's glyph states: offline, online, online read only.
    static constexpr std::int32_t OfflineGlyphState = 0;
    static constexpr std::int32_t OnlineGlyphState = 60;
    static constexpr std::int32_t LockedGlyphState = 460;
    // Deleting in a view and closing the other views are left alone, in its menus and the bar.
    static inline const QSet<int> ViewCommandsLeftAlone{2224, 2405, 2406, 2439, 2476, 10310};
    ui::QtOpenFileDialog openDialog;
    ui::QtSaveFileDialog saveDialog;
    sys::IOpenFileDialog* previousOpenDialog = nullptr;
    sys::ISaveFileDialog* previousSaveDialog = nullptr;
    TVuskClient* session = nullptr;
    TNodeServer* server = nullptr;
    std::vector<TBaseNode*> nodes;
    QChar letter = QLatin1Char('a');
    std::vector<TSaved> saved;
    std::set<QString> newCommandsUsed;
    QString folder;
    int shots = 0;
    int reachedSteps = 0;
};

TEST_P(WindowGallery, EveryMenuEntryAndExplorerCommandOfTheRoleOpensAWholeWindow)
{
    PictureFolderFor(QLatin1Char('a'), true);
    CapturedErrors errors;
    ASSERT_NO_FATAL_FAILURE(StartWalk());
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
    EXPECT_GT(reachedSteps, 10);
    EXPECT_EQ(errors.texts, QStringList());
}

TEST_P(WindowGallery, EachViewsOwnMenusOpenWholeWindows)
{
    PictureFolderFor(QLatin1Char('b'), false);
    CapturedErrors errors;
    ASSERT_NO_FATAL_FAILURE(StartWalk());
    const QList<QStringList> barPaths = MenuPaths();
    const QList<QMdiSubWindow*> lasting = form->MdiArea->subWindowList();
    std::set<std::int32_t> viewsSeen;
    int viewsWalked = 0;
    for (TBaseNode* node : nodes) {
        auto* formNode = dynamic_cast<TNodeForm*>(node);
        if (!formNode || !formNode->FormRecord || !viewsSeen.insert(formNode->FormRecord->ViewerID).second)
            continue;
        SCOPED_TRACE(node->Caption.toStdString());
        QWidget* view = OpenedView(formNode);
        if (!view)
            continue;
        ++viewsWalked;
        // Before the bar's commands, one of which switches the picture to design mode.
        if (auto* picture = dynamic_cast<TFrameVisual*>(view))
            UseHoverCommands(picture, node->Caption);
        // The menu-bar entries the view adds while it is the active one.
        for (const QStringList& path : MenuPaths())
            if (!barPaths.contains(path))
                UseMenuPath(path, true);
        if (const std::function<void()> menu = ViewMenu(view))
            for (const QStringList& path : PopupPaths(menu, ViewCommandsLeftAlone))
                Reach(node->Caption + QStringLiteral(" > ") + path.join(QStringLiteral(" > ")),
                      [&] { TriggerPopupPath(ViewMenu(view), path); }, true);
        CloseViewsBut(lasting);
    }
    EXPECT_GE(viewsWalked, 3);
    EXPECT_EQ(errors.texts, QStringList());
}

TEST_P(WindowGallery, TheManagementModesExplorerAndDefinitionsFoldersOpenWholeWindows)
{
    if (QLatin1String(GetParam().User) == QLatin1String("operator"))
        GTEST_SKIP() << "management mode is the engineers'";
    PictureFolderFor(QLatin1Char('c'), false);
    CapturedErrors errors;
    ASSERT_NO_FATAL_FAILURE(StartWalk());
    // The commands the explorer offers outside management mode are walked already.
    std::set<QStringList> used;
    std::set<std::int32_t> kindsSeen;
    for (TBaseNode* node : nodes)
        if (node->GetTreeNode() && kindsSeen.insert(node->Kind).second)
            for (const QStringList& path : ContextPaths(node))
                used.insert(path);
    ASSERT_NO_FATAL_FAILURE(EnterManagementMode());
    for (const QStringList& path : MenuPaths())
        UseMenuPath(path);
    UseNewContextCommands(nodes, used);
    // The definitions editor hangs its folders into the explorer while it is open.
    TfrmAppSetup* editor = EditorFromTheDatabaseMenu();
    ASSERT_NE(editor, nullptr);
    std::vector<TBaseNode*> folders;
    // Down to the applications' first groups: the sample definitions hold thousands below.
    for (TBaseNode* node : UnfoldedNodes(form->ExplorerTree()->Root(), 2))
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            folders.push_back(node);
    EXPECT_GE(folders.size(), 10u);
    UseNewContextCommands(folders, used);
    EXPECT_TRUE(CloseEditor(editor));
    EXPECT_EQ(errors.texts, QStringList());
}

TEST_P(WindowGallery, TheSetUpWindowShowsEachPageOfEachKindOfDevice)
{
    if (QLatin1String(GetParam().User) == QLatin1String("operator"))
        GTEST_SKIP() << "the set-up window is the engineers'";
    PictureFolderFor(QLatin1Char('d'), false);
    CapturedErrors errors;
    ASSERT_NO_FATAL_FAILURE(StartWalk());
    ASSERT_NO_FATAL_FAILURE(UnfoldDevices());
    QMdiSubWindow* window = OpenedFromServer(server, SystemSetupCommandTextID);
    ASSERT_NE(window, nullptr);
    auto* setup = dynamic_cast<TfrmSystemSetup2*>(window->widget());
    ASSERT_NE(setup, nullptr);
    std::set<TDeviceKind> kindsSeen;
    std::set<std::pair<bool, int>> headerButtonsUsed;
    int pagesShown = 0;
    for (TBaseNode* node : nodes) {
        TExBaseDevice* device = DeviceOf(node);
        if (!device || !node->GetTreeNode() || !kindsSeen.insert(KindOf(*device)).second)
            continue;
        SCOPED_TRACE(node->Caption.toStdString());
        form->MdiArea->setActiveSubWindow(window);
        form->ExplorerTree()->setCurrentItem(node->GetTreeNode());
        ASSERT_TRUE(PumpUntil([&] { return setup->FDevice == device; }, 5000));
        Shot(setup, node->Caption);
        const bool terminal = dynamic_cast<TNodeCanTerm*>(node) != nullptr;
        // The header's own commands are the same for every device of a level: each once.
        for (int i = 0; i < setup->tbMainDeviceInfo->Buttons().Count(); ++i)
            if (TVuskToolbarItem* button = setup->tbMainDeviceInfo->Buttons().GetItem(i);
                button->Enabled && headerButtonsUsed.insert({terminal, i}).second)
                Reach(node->Caption + QStringLiteral(" > ") + button->Caption,
                      [&] { ClickMiddleOf(setup->tbMainDeviceInfo, setup->tbMainDeviceInfo->ButtonRect(button)); });
        // The pointer moves on to the pages' buttons.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(setup->tbMainDeviceInfo, &leave);
        for (int i = 0; i < setup->tbDeviceInfo->Buttons().Count(); ++i) {
            TVuskToolbarItem* button = setup->tbDeviceInfo->Buttons().GetItem(i);
            if (!button->Enabled)
                continue;
            const QString reached = node->Caption + QStringLiteral(" > ") + button->Caption;
            Reach(reached, [&] {
                ClickMiddleOf(setup->tbDeviceInfo, setup->tbDeviceInfo->ButtonRect(button));
                EXPECT_TRUE(PumpUntil([&] {
                    QWidget* page = PageOf(*setup, button);
                    return page && setup->FActivePage == page && page->isVisible();
                }, 5000)) << "no page came: " << reached.toStdString();
                Shot(setup, reached);
            });
            ++pagesShown;
        }
    }
    // Terminals and boards of several types, with and without their own pages.
    EXPECT_GE(kindsSeen.size(), 8u);
    EXPECT_GE(pagesShown, 30);
    window->close();
    EXPECT_EQ(errors.texts, QStringList());
}

// The User menu's lock, switch and log-off, which the walks above leave alone as they end or
// change the session: the bands they bring into the main window are pictured and checked, and the
// role comes back after each but the last.
TEST_P(WindowGallery, TheUserMenusLockSwitchAndLogOffShowWholeBands)
{
    PictureFolderFor(QLatin1Char('e'), false);
    CapturedErrors errors;
    ASSERT_NO_FATAL_FAILURE(StartWalk());
    const QString user = QLatin1String(GetParam().User);
    const QString userMenu = PlainText(form->mnuUser->title());
    const auto path = [&](QAction* item) { return QStringList{userMenu, PlainText(item->text())}; };
    const QString lock = path(form->mnuUserLock).join(QStringLiteral(" > "));

    // The countdown band locks the window; the lock item then brings the unlock band, which
    // refuses a wrong pincode in the server's words and opens on the role's own.
    clock = std::make_unique<sys::TestClock>(1000);
    UseMenuPath(path(form->mnuUserLock));
    ASSERT_FALSE(form->panPrepLock->isHidden());
    Shot(form.get(), lock);
    form->PrepLockStart() = clock->Now() - 5100;
    clock->Advance(1000);
    ASSERT_TRUE(form->Locked());
    form->mnuLock->trigger();
    ASSERT_FALSE(form->panUnlock->isHidden());
    const auto typePincode = [&](const QString& pincode) {
        for (QChar digit : pincode)
            Press(form->shapeNo[digit.digitValue()]);
    };
    typePincode(QStringLiteral("9999"));
    ASSERT_TRUE(PumpUntil([&] { return !form->labByPassword->text().isEmpty(); }, 5000));
    Shot(form.get(), lock + QStringLiteral(" > 9999"));
    Press(form->shapeClear);
    typePincode(user == QLatin1String("operator") ? QStringLiteral("0427") : QStringLiteral("0000"));
    ASSERT_TRUE(PumpUntil([&] { return !form->Locked(); }, 5000)) << form->labByPassword->text().toStdString();
    clock.reset();

    // Switching the user brings the login band; the role logs in again on it.
    bool bandShown = false;
    AnswerLogins([&](TLoginPanel& panel) {
        answering.stop();
        bandShown = true;
        Shot(panel.HostForm(), path(form->mnuSwitchUser).join(QStringLiteral(" > ")));
        LogInAsRole(panel);
    });
    UseMenuPath(path(form->mnuSwitchUser));
    ASSERT_TRUE(PumpUntil([&] { return bandShown && Online(session); }, 10000));

    // Logging off leaves the window answering, with nobody logged in.
    UseMenuPath(path(form->mnuLogOff));
    EXPECT_TRUE(PumpUntil([&] { return session->LoginState.load() != TScadaConnection::StateOnline; }, 5000));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(errors.texts, QStringList());
}

// The explorer's commands the walks above leave alone, as they open no window or change what the
// walk goes on with: each is used from the context menu and its result looked at, in an order that
// keeps the session for the next, and last the Window and File menus' closing entries.
TEST_P(WindowGallery, TheExplorersSwitchesRenameSortAndDeleteShowTheirResults)
{
    PictureFolderFor(QLatin1Char('f'), false);
    CapturedErrors errors;
    ASSERT_NO_FATAL_FAILURE(StartWalk());
    TVuskTreeView* tree = form->ExplorerTree();
    const auto command = [](std::int32_t textID) { return QStringList{PlainText(VuskCore->GetText(textID))}; };
    const auto offered = [&](TBaseNode* node, std::int32_t textID) {
        return PopupPaths(NodeMenu(node), {}).contains(command(textID));
    };

    // A folder of the role's own rights lines up its forms and folders by name, each kind apart.
    const auto folderLines = [](TBaseNode* folder) {
        std::vector<std::pair<std::int32_t, QString>> lines;
        for (int i = 0; i < folder->GetTreeNode()->childCount(); ++i)
            if (TBaseNode* child = TVuskTreeView::NodeOf(folder->GetTreeNode()->child(i)))
                lines.emplace_back(child->Kind, folder->GetTreeNode()->child(i)->text(0));
        return lines;
    };
    const auto byName = [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : QString::localeAwareCompare(a.second.toLower(), b.second.toLower()) < 0;
    };
    auto sortable = std::find_if(nodes.begin(), nodes.end(), [&](TBaseNode* node) {
        return dynamic_cast<TNodeNodeFolder*>(node) && node->GetTreeNode() && offered(node, SortOnNameTextID);
    });
    ASSERT_NE(sortable, nodes.end());
    const auto unsorted = folderLines(*sortable);
    EXPECT_FALSE(std::is_sorted(unsorted.begin(), unsorted.end(), byName)) << "the demo's folder comes unsorted";
    UseContextPath(*sortable, command(SortOnNameTextID));
    const auto sorted = folderLines(*sortable);
    EXPECT_EQ(sorted.size(), unsorted.size());
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), byName)) << (*sortable)->Caption.toStdString();

    // Only this connection hides the other, which all connections show again.
    TNodeServer* other = AddServerNode(2);
    UseContextPath(server, command(ShowOnlyThisTextID));
    EXPECT_EQ(other->GetTreeNode(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_TRUE(offered(server, ShowAllTextID));
    UseContextPath(server, command(ShowAllTextID));
    EXPECT_NE(other->GetTreeNode(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 2);

    // Read only puts the lock on the connection's glyph and ticks the entry; used again, both go.
    for (const bool restricted : {true, false}) {
        UseContextPath(server, command(ReadOnlyTextID));
        EXPECT_TRUE(PumpUntil([&] { return session->IsRestricted() == restricted; }, 5000));
        EXPECT_TRUE(PumpUntil([&] { return server->StateNumber == (restricted ? LockedGlyphState : OnlineGlyphState); }, 5000));
        WithPopup(NodeMenu(server), [&](QMenu* menu) {
            QAction* item = ItemAt(menu, command(ReadOnlyTextID), 0);
            EXPECT_TRUE(item && item->isChecked() == restricted);
            menu->close();
        });
    }

    // The connection's name is typed over in the explorer's line.
    const QString name = QStringLiteral("Kassen %1").arg(QLatin1String(GetParam().User));
    TriggerContextPath(server, command(RenameTextID));
    QLineEdit* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    Type(editor, name);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    PumpFor(50);
    EXPECT_EQ(server->Caption, name);
    EXPECT_EQ(server->GetTreeNode()->text(0), name);

    // Disconnect takes the connection offline; Connect brings the login band, and the role back.
    UseContextPath(server, command(DisconnectTextID));
    EXPECT_TRUE(PumpUntil([&] { return !session->LinkUp.load() && server->StateNumber == OfflineGlyphState; }, 5000));
    EXPECT_TRUE(offered(server, ConnectTextID));
    AnswerLogins([this](TLoginPanel& panel) { LogInAsRole(panel); });
    TriggerContextPath(server, command(ConnectTextID));
    EXPECT_TRUE(PumpUntil([&] { return Online(session) && server->StateNumber == OnlineGlyphState; }, 10000));
    answering.stop();
    EXPECT_TRUE(offered(server, DisconnectTextID));

    // Window, Close all closes the alarm screen and the form the role opened; the dashboard and
    // the desktop the form stood on refuse, and stay.
    TNodeForm* formNode = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        formNode = dynamic_cast<TNodeForm*>(FindNodeMatching(server, [](TBaseNode* node) {
            auto* found = dynamic_cast<TNodeForm*>(node);
            return found && found->FormRecord;
        }));
        return formNode != nullptr;
    }, 10000));
    QMdiSubWindow* alarms = OpenedFromServer(server, AlarmsCommandTextID);
    ASSERT_NE(alarms, nullptr);
    ASSERT_NE(OpenedView(formNode), nullptr);
    UseMenuPath({PlainText(form->mnuWindow->title()), PlainText(form->actWindowCloseAll->text())});
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !form->MdiArea->subWindowList().contains(alarms) && ShownView() == nullptr;
    }, 5000));
    for (QMdiSubWindow* window : form->MdiArea->subWindowList())
        EXPECT_TRUE(dynamic_cast<TfrmDashBoard*>(window->widget()) || dynamic_cast<TfrmDesktop*>(window->widget()))
            << window->windowTitle().toStdString();

    // Delete asks first; confirmed, the connection leaves the explorer.
    QStringList asked;
    const TDialogRunner previousRunner = SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        Shot(&dialog, name + QStringLiteral(" > ") + command(DeleteTextID).front());
        asked << dialog.windowTitle();
        dialog.hide();
        return static_cast<int>(mrYes);
    });
    TriggerContextPath(server, command(DeleteTextID));
    SetDialogRunner(previousRunner);
    server = nullptr;
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(TopServer(), other);
    EXPECT_TRUE(tree->findItems(name, Qt::MatchExactly).isEmpty());

    // File, Close ends the program: the window goes, with the views and connections.
    int ended = 0;
    form->OnClosed = [&ended] { ++ended; };
    UseMenuPath({PlainText(form->mnuFile->title()), PlainText(form->mnuClose->text())});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->MdiArea->subWindowList(), QList<QMdiSubWindow*>());
    EXPECT_EQ(errors.texts, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roles, WindowGallery,
                         ::testing::Values(TWalk{"operator", 2, false}, TWalk{"service", 2, true},
                                           TWalk{"admin", 2, false}, TWalk{"operator", 1, true},
                                           TWalk{"service", 1, false}, TWalk{"admin", 1, true}),
                         WalkName);

} // namespace
