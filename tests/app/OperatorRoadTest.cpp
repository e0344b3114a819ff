// An operator's whole road once, from fresh settings to shut-down, on the demo installation.
#include "tests/app/OperatorRoadFixture.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelParLabel.h"
#include "controls/BrakvelUpDown.h"
#include "app/core/PopupMessages.h"
#include "protocol/ResultCodes.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/PngBytes.h"
#include "tests/support/SaveDialogUser.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SteppedClock.h"
#include "platform/sys/TickCount.h"
#include "platform/ui/DesktopFileServices.h"
#include "protocol/BaseServerTask.h"
#include "app/core/SettingsRegistry.h"
#include "tests/support/TypedKeys.h"

#include "views/table/Table2ViewInfoItem.h"
#include "foundation/TimeUtils.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QScrollBar>
#include <QStandardPaths>

#include "defeditor/nodes/EditorNodeKinds.h"

#include <algorithm>

namespace {


TEST_F(OperatorRoad, FromFreshSettingsToShutDown)
{
    // With an empty explorer the first showing runs the New command: its wizard proves the
    // server by a login on the band (asked over the wizard) and stores the connection, which
    // connects and asks for a login.
    bool wizardAnswered = false;
    AnswerLogins(TypeOperatorAndLogIn);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
        if (auto* page = wizard ? wizard->findChild<TwizNewServer*>() : nullptr; page && !wizardAnswered) {
            wizardAnswered = true;
            page->ResultPauseMs = 0;
            page->chkCurrentUser->setChecked(true);
            page->txtHost->setText(QStringLiteral("127.0.0.1"));
            page->txtPort->setText(QString::number(server.Port()));
            wizard->cmdNext->click(); // the test connection, which logs in
            EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabSharedKeys) << page->panStatus->text().toStdString();
            wizard->cmdNext->click();
            wizard->cmdFinish->click();
        }
    });
    user.start(10);
    MakeForm();
    form->resize(1200, 800);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(PumpUntil([&] { return TopServer() != nullptr; }, 5000));
    EXPECT_TRUE(wizardAnswered);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Caption, QStringLiteral("Demo installation")) << "the name the server gave the test";
    TVuskClient* session = node->Session();
    session->ShutdownWaitMs = 1000;

    ASSERT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 8000))
        << session->LoginState.load() << " failure " << session->FailureCode.load();
    user.stop();
    answering.stop();
    // One login proved the server in the wizard, the other is the connection's own.
    ASSERT_EQ(server.ReceivedWith('U', 51).size(), 2u);
    for (const fake::Frame& login : server.ReceivedWith('U', 51))
        EXPECT_EQ(DecipherNode(login.stream, 14, DemoInstallation::ServerBlob), "operator");
    // The operator who logged in has a settings record of his own, and it is the current one.
    ASSERT_NE(FindUserSettings(QStringLiteral("operator")), nullptr);
    EXPECT_EQ(FindUserSettings(QStringLiteral("operator"))->FullName, "Operator");
    EXPECT_EQ(CurrentUserSettings.UserName, "operator");

    // The explorer holds both sites, each with its forms host, folder, forms and terminals.
    ASSERT_TRUE(PumpUntil([&] {
        return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
               TVuskClientCanTerminals::Of(session)->Count() ==
                   static_cast<int>(plant.Plant().Terminals().size());
    }, 5000));
    PumpFor(50);
    const QString outline = Outline(node);
    EXPECT_TRUE(outline.startsWith("8:2(") && outline.contains(" 8:3(")) << outline.toStdString();
    EXPECT_TRUE(outline.contains("12:3100(10:3101 10:3102 10:3103 10:3106 10:3107 10:3108 10:3109)") && outline.contains("12:3200(10:3201)") &&
                outline.contains("50:1") && outline.contains("50:4"))
        << outline.toStdString();
    // On screen: with the server and its sites open, every site has its line by its name, and
    // no line is a bare "-". The dashboard asks no terminals of the explorer, so none shows.
    node->GetTreeNode()->setExpanded(true);
    PumpFor(20);
    for (int i = 0; i < node->GetTreeNode()->childCount(); ++i)
        node->GetTreeNode()->child(i)->setExpanded(true);
    PumpFor(50);
    const QStringList lines = ShownLines(node->GetTreeNode());
    for (const fake::DemoPlant::Site& site : plant.Plant().Sites())
        EXPECT_TRUE(lines.contains(site.name)) << site.name.toStdString() << " in " << lines.join('|').toStdString();
    TNodeList terminals;
    FindNodesOfKind(node, terminals, 50, true);
    EXPECT_EQ(terminals.size(), plant.Plant().Terminals().size());
    for (TBaseNode* terminal : terminals)
        EXPECT_EQ(terminal->GetTreeNode(), nullptr) << terminal->Caption.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("-"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.contains(QString())) << lines.join('|').toStdString();
    // The explorer opened wide enough for every caption it shows.
    TVuskTreeView* tree = form->ExplorerTree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (const QRect row = tree->visualItemRect(*it); !row.isEmpty()) {
            EXPECT_LE(row.left() + tree->GlyphSize() + tree->fontMetrics().horizontalAdvance((*it)->text(0)),
                      tree->viewport()->width())
                << (*it)->text(0).toStdString();
        }
    }
    Grab("explorer-nl");

    // The installation pushes the values of its terminals' groups; the sample definitions know
    // every group, so the room temperature reads in degrees.
    ASSERT_TRUE(PumpUntil([&] { return session->ParametersClient->ValuesReceived; }, 5000));
    TImplScadaGroupsList* groups = session->ParametersClient->TServerHandlerParameters::GetTerminalGroups(1);
    TImplScadaGroupItem* general = groups ? groups->FindGroup(1) : nullptr;
    ASSERT_NE(general, nullptr);
    EXPECT_NE(general->DefParameters, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return general->GetParValue(9).content_type != 0; }, 3000));
    const bkv::parvalue::TParValue3 roomValue = general->GetParValue(9);
    const double room = bkv::parvalue::TParValue3::as_double(&roomValue);
    EXPECT_TRUE(room > 5 && room < 40) << room;

    // Opening the table form makes the desktop, which gets the form's record and its view.
    TNodeForm* formNode = TableFormNode(node);
    ASSERT_NE(session->Tables->Forms->FindByID(DemoInstallation::TableFormID), nullptr);
    ASSERT_NE(formNode, nullptr);
    ASSERT_NE(formNode->FormRecord, nullptr);
    formNode->Open();
    TfrmDesktop* desktop = nullptr;
    for (QWidget* child : form->MdiChildren())
        desktop = desktop ? desktop : dynamic_cast<TfrmDesktop*>(child);
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(desktop->Current(), nullptr);
    EXPECT_EQ(desktop->Current()->Kind, TDTViewInfo::TemporaryKind);
    ASSERT_EQ(desktop->Current()->Panels->size(), 1u);
    TVuskFloatPanel* tablePanel = desktop->Current()->Panels->front();
    EXPECT_TRUE(tablePanel->Temporary);
    // Captioned with the name the server gives itself.
    EXPECT_EQ(tablePanel->Caption(), QStringLiteral("[Demo installation] Klimaat kas 1"));
    ASSERT_TRUE(PumpUntil([&] { return !tablePanel->Busy(); }, 3000));
    Grab("desktop-temporary");

    // The desktop hosts the table view, which shows the form's groups as columns and its
    // parameters as rows with the values the installation pushed.
    TFrameViewTable2* table = ShownTable();
    ASSERT_NE(table, nullptr);
    auto* grid = table->Grid();
    ASSERT_EQ(grid->ColCount(), 3 + 3);
    EXPECT_EQ(grid->GetColumn(3)->Caption(), QStringLiteral("Kas 1 A"));
    EXPECT_EQ(grid->GetColumn(5)->Caption(), QStringLiteral("Kas 2 A"));
    EXPECT_FALSE(table->FirstFillPending());
    // Row 1 is ParID 9; row 3 ParID 14, a temperature of group 1 of terminal 1, with its unit.
    auto cellText = [&](int col, int row) {
        QString text;
        rtl::TColor gradient = 0;
        table->GridGetBoundText(grid, grid->GetColumn(col), grid->GetRowObject(row), text, gradient);
        return text;
    };
    EXPECT_EQ(cellText(1, 1), QStringLiteral("9"));
    EXPECT_TRUE(cellText(3, 3).endsWith(QStringLiteral("°C"))) << cellText(3, 3).toStdString();
    const QString before = cellText(3, 2);
    EXPECT_FALSE(before.isEmpty());
    ASSERT_TRUE(PumpUntil([&] { return table->isVisible(); }, 5000));
    const QString homeDescription = grid->GetColumn(2)->Caption();
    const QImage tableDutch = Grab("table-nl");

    // A value the installation pushes shows at once.
    const fake::DemoPlant::Group* kas = plant.Plant().FindGroup(1, 1);
    ASSERT_NE(kas, nullptr);
    plant.Plant().Write(*kas, 1, 4321);
    ASSERT_TRUE(PumpUntil([&] { return cellText(3, 2) != before; }, 4000)) << before.toStdString();

    // The operator clicks the temperature of the first group and presses Enter: the value
    // editor opens on that parameter.
    {
        QString editorTitle;
        int editors = 0;
        const TDialogRunner previousRunner = SetDialogRunner([&](QDialog& dialog) {
            ++editors;
            editorTitle = dialog.windowTitle();
            return 2;
        });
        QWidget* host = table->UIHost();
        const rtl::TRect cell = grid->CellRect(3, 3);
        const QPointF at(cell.Left + 10, cell.Top + 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, host->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(host, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, host->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(host, &release);
        EXPECT_EQ(grid->Col, 3);
        EXPECT_EQ(grid->Row, 3);
        QKeyEvent enterDown(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(host, &enterDown);
        QKeyEvent enterUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(host, &enterUp);
        SetDialogRunner(previousRunner);
        EXPECT_EQ(editors, 1);
        TImplScadaGroupItem* kas1 = session->ParametersClient->GetTerminalGroups(1)->FindGroup(1);
        const TDefParameter* temperature = kas1->GetDefParameter(14);
        EXPECT_TRUE(editorTitle.endsWith(const_cast<TDefParameter*>(temperature)->GetCaption()))
            << editorTitle.toStdString();
    }


    // The lock countdown runs out on the test's clock.
    clock = std::make_unique<sys::TestClock>(1000);
    form->mnuToggleLockClick();
    ASSERT_FALSE(form->panPrepLock->isHidden());
    form->PrepLockStart() = rtl::Now() - 5100 / (24.0 * 3600 * 1000);
    clock->Advance(1000);
    ASSERT_TRUE(form->Locked());
    EXPECT_TRUE(form->panPrepLock->isHidden());

    // The unlock panel for the operator: the keypad's pincode unlocks through the server.
    form->ShowUnlockPanel(QStringLiteral("operator"));
    ASSERT_FALSE(form->panUnlock->isHidden());
    EXPECT_TRUE(Shows(Grab("locked"), form->panUnlock));
    for (int digit : {0, 4, 2, 7})
        Press(form->shapeNo[digit]);
    ASSERT_TRUE(PumpUntil([&] { return !form->Locked(); }, 3000))
        << server.ReceivedWith('U', 52).size() << " " << form->labByPassword->text().toStdString() << " users "
        << session->UsersClient->Sessions.size();
    ASSERT_EQ(server.ReceivedWith('U', 52).size(), 1u);
    EXPECT_TRUE(form->panUnlock->isHidden());
    const QImage unlocked = Grab("unlocked");
    EXPECT_FALSE(Shows(unlocked, form->panUnlock));

    // English and back: the window's texts follow each switch.
    const std::int32_t home = CurrentUserSettings.LanguageID;
    const QString homeCaption = form->mnuLock->text();
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    EXPECT_EQ(CurrentUserSettings.LanguageID, 2);
    EXPECT_NE(form->mnuLock->text(), homeCaption);
    const QString englishCaption = form->mnuLock->text();
    const QImage inEnglish = Grab("english");
    EXPECT_EQ(table->Grid()->GetColumn(2)->Caption(), QStringLiteral("Description"));
    // The explorer's lines in English: each named, none a bare "-".
    const QStringList englishLines = ShownLines(node->GetTreeNode());
    EXPECT_FALSE(englishLines.contains(QStringLiteral("-"))) << englishLines.join('|').toStdString();
    EXPECT_TRUE(englishLines.contains(QStringLiteral("User forms"))) << englishLines.join('|').toStdString();
    EXPECT_NE(homeDescription, QStringLiteral("Description"));
    EXPECT_NE(Grab("table-en"), tableDutch);
    QAction* back = LanguageItem(home);
    ASSERT_NE(back, nullptr);
    back->trigger();
    EXPECT_EQ(CurrentUserSettings.LanguageID, home);
    EXPECT_EQ(form->mnuLock->text(), homeCaption);
    EXPECT_NE(Grab("home-language"), inEnglish);

    // A second user logs in at the station: his own settings, and with them his language.
    WriteUserSetting(QStringLiteral("service"), QStringLiteral("LanguageID"), 2);
    bool serviceTyped = false;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!serviceTyped)
            serviceTyped = LogInOnTheBand(QStringLiteral("service"));
    });
    user.start(10);
    form->mnuLoginAsClick();
    ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QLatin1String("service"); }, 5000))
        << server.ReceivedWith('U', 51).size() << " typed " << serviceTyped;
    user.stop();
    ASSERT_NE(FindUserSettings(QStringLiteral("service")), nullptr);
    EXPECT_EQ(CurrentUserSettings.LanguageID, 2);
    EXPECT_EQ(form->mnuLock->text(), englishCaption);
    EXPECT_EQ(FindUserSettings(QStringLiteral("operator"))->LanguageID, home); // his own stays his

    // Closing logs off at the server and keeps the explorer's arrangement.
    const QString expandedKey = session->GetRegistryPath(session->RegistryRoot, 0);
    // The wizard's connection test said goodbye once already.
    const std::size_t logouts = server.ReceivedWith('U', 60).size();
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    EXPECT_EQ(server.ReceivedWith('U', 60).size(), logouts + 1);
    form.reset();
    // The window's settings are kept under each user who logged in.
    EXPECT_TRUE(HasValue(ViewerKey("\\General\\Users\\operator"), "TreeWidth"));
    EXPECT_TRUE(HasValue(ViewerKey("\\General\\Users\\service"), "TreeWidth"));
    EXPECT_TRUE(HasValue(ViewerKey("\\General\\Explorer"), "TreeStructure"));
    EXPECT_TRUE(HasValue(expandedKey, "ExpandedNodes")) << expandedKey.toStdString();
}

TEST_F(OperatorRoad, TheGraphFormOpensFromTheExplorerAndDrawsTheLoggedValues)
{
    // The desktop hosts the graph view, whose four lines hold the samples the server logged:
    // one every five minutes up to now.
    TfrmGraph* graph = LoggedInWithTheGraphForm();
    ASSERT_NE(graph, nullptr) << "the graph form from the explorer";
    // The server sends only what changed. With every value of Kas 2's terminal held still, its
    // line runs on to the present as Kas 1's do, with the value it holds.
    fake::DemoPlant& demo = plant.Plant();
    for (const fake::DemoPlant::Group& group : demo.Groups())
        if (group.terminal == 2)
            for (const fake::DemoPlant::Parameter& parameter : fake::DemoPlant::ParametersOf(group.definition))
                demo.Write(group, parameter.parID, demo.Value(group, parameter.parID, rtl::Now()));
    PumpFor(1500); // the last changes of Kas 2 come in
    const double held = LocalToUniversalTime(rtl::Now());
    const auto lastPoint = [&](int line) { return graph->ViewInfo()->LineAt(line)->Series->XValues.back(); };
    EXPECT_TRUE(PumpUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (lastPoint(i) < held)
                return false;
        return true;
    }, 5000)) << "the lines to reach the present: Kas 1 " << held - lastPoint(0) << " days behind, Kas 2 "
              << held - lastPoint(2);
    const TFastLineNullSeriesGDIPlus* room = graph->ViewInfo()->LineAt(0)->Series.get();
    EXPECT_NEAR((room->XValues[2] - room->XValues[1]) * 24 * 60, 5.0, 0.01);
    const double temperature = room->YValues[room->Count() / 2];
    EXPECT_TRUE(temperature > 5 && temperature < 40) << temperature;
    EXPECT_TRUE(room->CustomVertAxis->Visible);
    // The legend opens to its head and four lines, over whatever form was shown before.
    TVuskDrawGrid* legend = graph->grdLegend;
    EXPECT_TRUE(PumpUntil([&] {
        return !graph->TimerRunning(TfrmGraph::LegendTimer) && legend->height() >= 5 * legend->DefaultRowHeight();
    }, 10000)) << legend->height();
    EXPECT_EQ(legend->TopRow(), legend->FixedRows()) << "every line shown, none scrolled away above";

    // The drawn chart carries the room temperature's colour, in either language.
    auto lineColourPixels = [&](const QImage& picture) {
        const std::uint32_t c = graph->ViewInfo()->LineAt(0)->Record->Color;
        const QRgb colour = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += picture.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    Grab("graph-nl");
    EXPECT_GT(lineColourPixels(graph->grab().toImage()), 100);
    const std::int32_t home = CurrentUserSettings.LanguageID;
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    Grab("graph-en");
    EXPECT_GT(lineColourPixels(graph->grab().toImage()), 100);
    LanguageItem(home)->trigger();

    // Closing the window closes the views before their sessions go.
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

// Beeld > Exporteren with "csv" picked and the name typed without an extension writes the CSV
// file of that name, whatever workbook of that name the folder holds; exporting again asks
// whether to replace the CSV file, and replaces it only on Yes.
TEST_F(OperatorRoad, TheGraphExportWritesTheTypePickedForANameTypedWithoutAnExtension)
{
    TfrmGraph* graph = LoggedInWithTheGraphForm();
    ASSERT_NE(graph, nullptr) << "the graph form from the explorer";
    ASSERT_TRUE(graph->mnuMainExport->isEnabled());
    ui::QtSaveFileDialog dialog;
    sys::ISaveFileDialog* was = sys::SaveFileDialog();
    sys::SetSaveFileDialog(&dialog);
    struct TDialogBack {
        sys::ISaveFileDialog* was;
        ~TDialogBack() { sys::SetSaveFileDialog(was); }
    } dialogBack{was};
    QTemporaryDir exports;
    WriteFormSetting(0, QStringLiteral("ExportDataPath"), rtl::Variant(exports.path() + QLatin1Char('/')));
    const QString workbook = exports.filePath(QStringLiteral("dag.xlsx"));
    const QString csv = exports.filePath(QStringLiteral("dag.csv"));
    const auto write = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(write(workbook, "the workbook of yesterday"));
    // The export's file is asked for once the server's data is in; the export ends with the dialog.
    const auto exportAs = [&](QMessageBox::StandardButton replace) {
        SaveDialogUser user(QStringLiteral("csv"), QStringLiteral("dag"), replace);
        const int running = ServerTasksList().Count();
        graph->mnuMainExport->trigger();
        TServerTasksList& tasks = ServerTasksList();
        void* task = tasks.Count() > running ? tasks.Get(tasks.Count() - 1) : nullptr;
        EXPECT_NE(task, nullptr) << "the export started";
        EXPECT_TRUE(PumpUntil([&] { return tasks.IndexOf(task) < 0; }, 15000)) << "the export's end";
        EXPECT_EQ(user.ShownNames.size(), 1);
        EXPECT_TRUE(user.ShownNames.value(0).endsWith(QStringLiteral(".csv"))) << "the proposed name turns to .csv";
        return user.Questions;
    };

    const QStringList none = exportAs(QMessageBox::Yes);
    EXPECT_TRUE(none.isEmpty()) << "no dag.csv yet, nothing to replace; asked: " << none.join('|').toStdString();
    const QByteArray first = read(csv);
    EXPECT_FALSE(first.startsWith("PK")) << "a text file, not a workbook";
    const QList<QByteArray> rows = first.split('\n');
    ASSERT_GT(rows.size(), 5) << first.left(200).toStdString();
    EXPECT_TRUE(rows[4].contains(';')) << rows[4].toStdString();
    EXPECT_EQ(read(workbook), QByteArray("the workbook of yesterday"));

    ASSERT_TRUE(write(csv, "kept"));
    const QStringList refused = exportAs(QMessageBox::No);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("dag.csv"))) << refused[0].toStdString();
    EXPECT_EQ(read(csv), QByteArray("kept")) << "No replaces nothing";

    const QStringList replaced = exportAs(QMessageBox::Yes);
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_TRUE(replaced[0].contains(QStringLiteral("dag.csv"))) << replaced[0].toStdString();
    EXPECT_TRUE(read(csv).contains(';'));
    EXPECT_EQ(read(workbook), QByteArray("the workbook of yesterday"));
    EXPECT_EQ(QDir(exports.path()).entryList(QDir::Files), (QStringList{QStringLiteral("dag.csv"), QStringLiteral("dag.xlsx")}));
}

// The station's clock set back or ahead while the graph shows: each line runs on from its end at
// the pace of real time, never back into the history it drew, never on past the present. Each step
// runs in a child of this program under libfaketime.
TEST_F(OperatorRoad, TheGraphsLinesRunOnFromTheirEndWhenTheStationsClockIsSetBackOrAhead)
{
    const QByteArray step = qgetenv(ClockStepVariable);
    if (step.isEmpty()) {
        for (const char* offset : {"-600", "-3600", "+600"}) {
            const TProgramRun run = RunUnderSteppedClock(
                QStringLiteral("OperatorRoad.TheGraphsLinesRunOnFromTheirEndWhenTheStationsClockIsSetBackOrAhead"),
                offset);
            EXPECT_TRUE(run.Ended && run.ExitCode == 0) << "a step of " << offset << " s:\n"
                                                       << run.Output.toStdString();
        }
        return;
    }
    TfrmGraph* graph = LoggedInWithTheGraphForm();
    ASSERT_NE(graph, nullptr) << "the graph form from the explorer";
    TGraphViewInfo* info = graph->ViewInfo();
    const auto points = [&](int line) { return info->LineAt(line)->Series->Count(); };
    const auto xs = [&](int line) -> const std::vector<double>& { return info->LineAt(line)->Series->XValues; };
    const double held = LocalToUniversalTime(rtl::Now());
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (xs(i).back() < held)
                return false;
        return true;
    }, 8000)) << "the lines to reach the present before the step";
    int before[4];
    double end[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = points(i);
        end[i] = xs(i).back();
    }
    const std::uint32_t stepped = sys::GetTickCount();
    ASSERT_TRUE(StepWallClock());
    ASSERT_GT(std::abs(LocalToUniversalTime(rtl::Now()) - held) * rtl::SecsPerDay, 300) << "the clock did not step";

    // Pushed values keep coming; a few of them go on every line.
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (points(i) < before[i] + 3)
                return false;
        return true;
    }, 10000)) << "live points after the step";
    PumpFor(1000);
    const double passed = double(sys::GetTickCount() - stepped) / rtl::MSecsPerDay;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(info->LineAt(i)->Caption.toStdString());
        const std::vector<double>& x = xs(i);
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
        EXPECT_EQ(std::upper_bound(x.begin(), x.end(), end[i]) - x.begin(), before[i])
            << "a point went inside the history the line had drawn";
        // Less the push interval at most, by which the end before the step had been placed earlier.
        EXPECT_LE((x.back() - end[i]) * rtl::SecsPerDay, passed * rtl::SecsPerDay + 2)
            << "the line ran on past the present";
    }
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

// The rightmost column of a chamber graph's plot that the line's colour covers in the window's
// picture; -1 for none.
int DrawnLineEnd(const QImage& window, QWidget* form, const TScadaAppGraph& graph, const TScadaSerie& line)
{
    const QRgb colour = qRgb(line.Color & 0xFF, (line.Color >> 8) & 0xFF, (line.Color >> 16) & 0xFF);
    const rtl::TRect r = graph.Area->GetAbsoluteRect();
    const QPoint origin = graph.Area->GetUIHost()->mapTo(form, QPoint(r.Left, r.Top));
    int last = -1;
    for (int x = 0; x < r.Right - r.Left; ++x)
        for (int y = 0; y < r.Bottom - r.Top && last < x; ++y)
            if (window.pixel(origin + QPoint(x, y)) == colour)
                last = x;
    return last;
}

// Whether a line's end lies at the present's column, or as far before it as the line's hold may
// stop: an interpolated line is held up to a sample spacing before the present, and a pushed
// value may be half a minute late. An hour cut off or ten minutes run on lie far outside.
bool EndsAtThePresent(const TScadaAppGraph& graph, const TScadaSerie& line, int end, double present)
{
    const int x = graph.TimeAxis->TimeToPixel(present);
    const double lag = line.SampleSpacing + 30.0 / rtl::SecsPerDay;
    return end >= std::min(x - 3, graph.TimeAxis->TimeToPixel(present - lag) - 1) && end <= x + 1;
}

// One line of the chamber's climate graph without planned values, alone on the plot: the columns
// of its colour are its own.
TScadaSerie* AloneOnThePlot(TScadaAppGraph& graph)
{
    TScadaSerie* line = nullptr;
    for (TScadaSerie* s : graph.Series)
        if (!line && s->Visible && !s->LinkDefinition)
            line = s;
    if (line)
        for (TScadaSerie* s : std::vector<TScadaSerie*>(graph.Series))
            if (s != line)
                graph.SetSerieVisible(s, false);
    return line;
}

// The station's clock set back or ahead while a chamber's climate graph shows the last three
// hours: on screen every line ends where the plant's present is and grows at the pace of real
// time, never cut early and never on past it, and live values keep coming. Each step runs in a
// child of this program under libfaketime.
TEST_F(OperatorRoad, TheChamberGraphsLinesEndAtThePlantsPresentWhenTheStationsClockIsSetBackOrAhead)
{
    const QByteArray step = qgetenv(ClockStepVariable);
    if (step.isEmpty()) {
        for (const char* offset : {"-3600", "+600", "+18000"}) {
            const TProgramRun run = RunUnderSteppedClock(
                QStringLiteral(
                    "OperatorRoad.TheChamberGraphsLinesEndAtThePlantsPresentWhenTheStationsClockIsSetBackOrAhead"),
                offset);
            EXPECT_TRUE(run.Ended && run.ExitCode == 0) << "a step of " << offset << " s:\n"
                                                       << run.Output.toStdString();
        }
        return;
    }
    TFytoCellView* view = DoubleClickedChamberCell();
    ASSERT_NE(view, nullptr);
    TScadaAppGraph* graph = view->MainGraph;
    ASSERT_NE(graph, nullptr);
    graph->PeriodCombo->SetItemIndex(TScadaAppGraph::Hours);
    graph->PeriodCount->SetPosition(3);
    TScadaSerie* line = AloneOnThePlot(*graph);
    ASSERT_NE(line, nullptr) << "a line without planned values";
    ASSERT_TRUE(PumpUntil([&] { return line->Loaded != 0 && !line->Samples.empty(); }, 8000)) << "the line's values";
    // What is measured here is where the painter ends the line for the present it reads, so the
    // plot is painted anew.
    const auto drawnEnd = [&] {
        graph->Area->Invalidate();
        return DrawnLineEnd(Grab("chamber-graph-clock"), form.get(), *graph, *line);
    };
    // The plant's present, by the clock before the step and the monotonic tick since.
    const double real = NowUniversal();
    const std::uint32_t realTick = sys::GetTickCount();
    const auto present = [&] { return real + double(sys::GetTickCount() - realTick) / rtl::MSecsPerDay; };
    const auto endsAtThePresent = [&](int end) { return EndsAtThePresent(*graph, *line, end, present()); };
    int end = -1;
    ASSERT_TRUE(PumpUntil([&] { return endsAtThePresent(end = drawnEnd()); }, 10000))
        << "before the step the line ends at column " << end << ", the present's is "
        << graph->TimeAxis->TimeToPixel(present());
    // The plant changes some of the chamber's values often; a line takes a value that changed.
    const auto samples = [&] {
        std::size_t n = 0;
        for (const TScadaSerie* s : graph->Series)
            n += s->Samples.size();
        return n;
    };
    const std::size_t before = samples();
    ASSERT_TRUE(StepWallClock());
    ASSERT_GT(std::abs(NowUniversal() - present()) * rtl::SecsPerDay, 300) << "the clock did not step";

    // Pushed values keep coming and the line keeps ending at the present, on every repaint.
    ASSERT_TRUE(PumpUntil([&] { return samples() >= before + 3; }, 10000)) << "live values after the step";
    for (int k = 0; k < 4; ++k) {
        PumpFor(1000);
        end = drawnEnd();
        EXPECT_TRUE(endsAtThePresent(end)) << "after the step the line ends at column " << end
                                           << ", the present's is " << graph->TimeAxis->TimeToPixel(present());
    }
    view->CloseClick();
    CloseChamberCells();
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

// A chamber's climate graph over the last minutes while none of its values changes: the plant
// sends none of them again, yet the plot is painted anew as the present moves on, and the line's
// end follows the present.
TEST_F(OperatorRoad, TheChamberGraphsLinesFollowThePresentWhileTheirValuesHoldStill)
{
    TFytoCellView* view = DoubleClickedChamberCell();
    ASSERT_NE(view, nullptr);
    TScadaAppGraph* graph = view->MainGraph;
    ASSERT_NE(graph, nullptr);
    fake::DemoPlant& demo = plant.Plant();
    for (const fake::DemoPlant::Group& group : demo.Groups()) {
        const bool shown = std::any_of(graph->Series.begin(), graph->Series.end(), [&](const TScadaSerie* s) {
            return s->TerminalID == group.terminal && s->GroupDefID == static_cast<std::int32_t>(group.definition);
        });
        if (shown)
            for (const fake::DemoPlant::Parameter& parameter : fake::DemoPlant::ParametersOf(group.definition))
                demo.Write(group, parameter.parID, demo.Value(group, parameter.parID, rtl::Now()));
    }
    TScadaSerie* line = AloneOnThePlot(*graph);
    ASSERT_NE(line, nullptr) << "a line without planned values";
    // Ten minutes on about a thousand columns: the present moves a column in under a second.
    const double now = graph->TimeAxis->Present();
    graph->SetTimeWindowAndRequest(now + 2.0 / 1440, now - 8.0 / 1440);
    ASSERT_TRUE(PumpUntil([&] { return line->Loaded != 0 && !line->Samples.empty(); }, 8000)) << "the line's values";
    PumpFor(1500); // the last changes before the values held come in
    const std::size_t samples = line->Samples.size();
    graph->Area->Invalidate();
    int first = -1;
    ASSERT_TRUE(PumpUntil([&] {
        first = DrawnLineEnd(form->grab().toImage(), form.get(), *graph, *line);
        return EndsAtThePresent(*graph, *line, first, graph->TimeAxis->Present());
    }, 10000)) << "the line ends at column " << first << ", the present's is "
               << graph->TimeAxis->TimeToPixel(graph->TimeAxis->Present());
    // Nothing asks the plot to paint here: what shows is what the graph painted by itself.
    int end = first;
    EXPECT_TRUE(PumpUntil([&] {
        end = DrawnLineEnd(form->grab().toImage(), form.get(), *graph, *line);
        return end >= first + 5 && EndsAtThePresent(*graph, *line, end, graph->TimeAxis->Present());
    }, 20000)) << "the line's end to follow the present: column " << end << " after " << first
               << ", the present's is " << graph->TimeAxis->TimeToPixel(graph->TimeAxis->Present());
    Grab("chamber-graph-held");
    EXPECT_EQ(line->Samples.size(), samples) << "the line took a value meanwhile";
    view->CloseClick();
    CloseChamberCells();
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

TEST_F(OperatorRoad, ATerminalsActiveAlarmsRingTheBellOnTheMenuBarsOwnPainter)
{
    // The plant holds no alarm of its own: the status bar's indicator, which reads the alarm
    // list, would keep the animations going.
    plant.AlarmIntervalMs = 3600 * 1000;
    for (const fake::DemoAlarms::Alarm& alarm : plant.Alarms().Current())
        plant.Alarms().Reset(alarm.terminal, alarm.posID);
    TVuskClient* session = LoggedInWindow();
    // The flags a server sends are taken once the station has asked for the alarms.
    ASSERT_TRUE(PumpUntil([&] { return session->AlarmsClient && session->AlarmsClient->AlarmsReceived; }, 8000))
        << "the station's alarm list";
    // The server says a terminal of the plant has active alarms: the bell rings on the alarms tab.
    fake::Frame flags;
    flags.payload = fake::Message('E', 9, Zeros(4) + fake::U32(plant.Plant().Terminals().front().number) +
                                              QByteArray(1, 0x07));
    server.Send(flags);
    ASSERT_TRUE(PumpUntil([&] { return form->AlarmBellOn(); }, 5000));
    PumpFor(600); // the bell's animation repaints the bar
    const rtl::TRect tab = form->mnuBar->Items().GetItem(1)->ItemRect();
    const int right = tab.Right - 15;
    const QPoint origin = form->mnuBar->mapTo(form.get(), QPoint(0, 0));
    const QImage bell = Grab("bell").copy(QRect(origin + QPoint(right - 20, tab.Top + 7), QSize(20, 20)));
    // Drawn, the bell is not one flat colour of the bar.
    const QRgb first = bell.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < bell.height() && !drawn; ++y)
        for (int x = 0; x < bell.width() && !drawn; ++x)
            drawn = bell.pixel(x, y) != first;
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(form->WindowTimerRunning(1));

    // Once the alarms are gone the animations stop waking the window.
    flags.payload = fake::Message('E', 9, Zeros(4) + fake::U32(plant.Plant().Terminals().front().number) +
                                              QByteArray(1, 0x00));
    server.Send(flags);
    EXPECT_TRUE(PumpUntil([&] { return !form->WindowTimerRunning(1) && !form->ExplorerTree()->AnimationRunning(); },
                          5000))
        << "bell " << form->AlarmBellOn();
}

TEST_F(OperatorRoad, TheBellAndTheDisplayTickSleepWhileTheWindowIsMinimizedAndGoOnWhenItShowsAgain)
{
    // The plant's standing alarm rings the status bar's bell.
    plant.PushIntervalMs = 3600 * 1000;
    LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return form->WindowTimerRunning(1) && form->TimerDisplay->isActive(); }, 8000))
        << "the bell did not ring";

    // Minimized, nobody sees the bell, the bar or the tree: their next ticks stop their timers.
    form->showMinimized();
    EXPECT_TRUE(PumpUntil([&] {
        return !form->WindowTimerRunning(1) && !form->TimerDisplay->isActive() &&
               !form->ExplorerTree()->AnimationRunning();
    }, 5000)) << "bell " << form->WindowTimerRunning(1) << ", display " << form->TimerDisplay->isActive()
              << ", tree " << form->ExplorerTree()->AnimationRunning();

    // Restored, both go on at once, and stay.
    form->showNormal();
    EXPECT_TRUE(form->WindowTimerRunning(1));
    EXPECT_TRUE(form->TimerDisplay->isActive());
    PumpFor(1200);
    EXPECT_TRUE(form->WindowTimerRunning(1));
    EXPECT_TRUE(form->TimerDisplay->isActive());
}

TEST_F(OperatorRoad, TheDisplayTickRepaintsTheStatusBarOnlyWhenWhatItShowsChanged)
{
    // Nothing changes: no alarm, no pushed values.
    plant.PushIntervalMs = 3600 * 1000;
    plant.AlarmIntervalMs = 3600 * 1000;
    for (const fake::DemoAlarms::Alarm& alarm : plant.Alarms().Current())
        plant.Alarms().Reset(alarm.terminal, alarm.posID);
    TVuskClient* session = LoggedInWindow();
    ASSERT_NE(session->Session, nullptr);
    PumpFor(1500); // the bar takes the ready connection's state
    PaintCounter paints;
    form->VuskStatusBar1->installEventFilter(&paints);
    PumpFor(2500);
    EXPECT_EQ(paints.count, 0) << "two display ticks repainted an unchanged bar";

    // A new unread message is drawn at the next tick.
    ++session->Session->UnreadCount;
    EXPECT_TRUE(PumpUntil([&] { return paints.count > 0; }, 3000)) << "the unread count was not drawn";
    form->VuskStatusBar1->removeEventFilter(&paints);
}

TEST_F(OperatorRoad, TheDisplayTickRestsWhileNothingItShowsChangesAndAServerChangeWakesIt)
{
    plant.PushIntervalMs = 3600 * 1000;
    plant.AlarmIntervalMs = 3600 * 1000;
    for (const fake::DemoAlarms::Alarm& alarm : plant.Alarms().Current())
        plant.Alarms().Reset(alarm.terminal, alarm.posID);
    LoggedInWindow();
    // A tick that found nothing new does not wake the idle program every second: the program goes
    // to sleep without the display's timer.
    QEventLoop loop;
    bool rests = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (!form->TimerDisplay->isActive() && !std::exchange(rests, true))
            loop.quit();
    });
    QTimer::singleShot(LeastWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(rests) << "the display kept ticking with nothing to show";
    EXPECT_FALSE(form->WindowTimerRunning(1));

    // The server reports a terminal's alarm: the display takes it up and the bell rings.
    fake::Frame flags;
    flags.payload = fake::Message('E', 9, Zeros(4) + fake::U32(plant.Plant().Terminals().front().number) +
                                              QByteArray(1, 0x07));
    server.Send(flags);
    EXPECT_TRUE(PumpUntil([&] { return form->WindowTimerRunning(1); }, 5000)) << "the alarm did not ring the bell";
}

TEST_F(OperatorRoad, ALostConnectionEmptiesTheAlarmUserAndOnlinePanelsOfTheStatusBar)
{
    TVuskClient* session = LoggedInWindow();
    TVuskStatusBar* bar = form->VuskStatusBar1;
    const auto panelPicture = [&](int index) {
        const rtl::TRect r = bar->PanelRect(index);
        return bar->grab().toImage().copy(QRect(r.Left, r.Top, r.Width(), r.Height()));
    };
    const auto flat = [](const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != picture.pixel(0, 0))
                    return false;
        return true;
    };
    // A terminal with active alarms: the alarm panel says so, the user panel names the operator.
    fake::Frame flags;
    flags.payload = fake::Message('E', 9, Zeros(4) + fake::U32(plant.Plant().Terminals().front().number) +
                                              QByteArray(1, 0x07));
    server.Send(flags);
    // The panels are laid out for the bar's width at the screen size, not for a bar not yet sized.
    EXPECT_EQ(bar->Panels().GetItem(2)->Width(), 158);
    EXPECT_GT(bar->PanelRect(8).Right, bar->width() - 30);
    EXPECT_LE(bar->PanelRect(8).Right, bar->width());
    ASSERT_TRUE(PumpUntil([&] { return !flat(panelPicture(2)); }, 5000));
    Grab("connection-up");
    const QImage userBefore = panelPicture(3);
    const QString onlineBefore = bar->Panels().GetItem(6)->Caption();

    server.StopListening();
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return !session->IsReady(); }, 5000));
    PumpFor(1100); // a round of the status bar's timer
    EXPECT_TRUE(flat(panelPicture(2)));
    EXPECT_NE(panelPicture(3), userBefore);
    EXPECT_EQ(bar->Panels().GetItem(6)->Caption(), VuskCore->GetText(191)) << onlineBefore.toStdString();
    Grab("connection-lost");
}

// Damaged frames grey every value from the first one dropped: the online panel says so in words
// from then on, and gives the word back to the users online once a whole push proves the values.
TEST_F(OperatorRoad, FromTheFirstDroppedFrameTheOnlinePanelSaysTheValuesAreNotCurrent)
{
    TVuskClient* session = LoggedInWindow();
    TVuskStatusBarPanel* online = form->VuskStatusBar1->Panels().GetItem(6);
    const QString users = VuskCore->GetText(185); // "Alleen deze pc online"
    const QString notCurrent = VuskCore->GetText(129005);
    ASSERT_TRUE(PumpUntil([&] { return online->Caption() == users; }, 8000)) << online->Caption().toStdString();
    // The values the damage greys must have come first, and the rest of the session's start: on a
    // loaded machine the login can be shown before the first push, and a request of the start
    // whose answer the damage spoils would end the run.
    ASSERT_TRUE(PumpUntil([&] {
        return session->ParametersClient && session->ParametersClient->ValuesReceived && session->AlarmsClient &&
               session->AlarmsClient->AlarmsReceived && session->Tables->Sites->Loaded &&
               session->Tables->Nodes->Loaded && session->Tables->Forms->Loaded && session->PendingCount() == 0;
    }, 15000)) << "the session's start: values, alarms and tables; " << session->PendingCount() << " pending";

    const auto now = std::chrono::steady_clock::now();
    server.DamageFrames(1, now, now + std::chrono::minutes(5));
    ASSERT_TRUE(PumpUntil([&] { return online->Caption() == notCurrent; }, 8000))
        << "frames lost " << session->FramesLost.load() << ", caption " << online->Caption().toStdString();
    EXPECT_TRUE(session->IsReady()); // said while the link still stands, not once it is ended for it
    Grab("values-not-current");

    const auto whole = std::chrono::steady_clock::now();
    server.DamageFrames(0, whole, whole);
    EXPECT_TRUE(PumpUntil([&] { return online->Caption() == users; }, 8000)) << online->Caption().toStdString();
}

// A server that ends every link a moment after taking the login the operator asked to remember:
// the station logs in again only with the growing pause, the strip tells it once, and the status
// bar says it until a link stays up.
TEST_F(OperatorRoad, AServerThatEndsEveryLinkAfterTheLoginIsToldInTheStripAndTheStatusBar)
{
    plant.DropLinkAfterLoginMs = 100;
    AnswerLogins([](TLoginPanel& panel) {
        TypeOperator(panel);
        panel.Controls().RememberBox->setChecked(true);
        panel.Controls().LoginButton->click();
    });
    TVuskClient* session = StartWindow();
    QElapsedTimer window;
    window.start();
    TVuskStatusBarPanel* notice = form->VuskStatusBar1->Panels().GetItem(7);
    const QString said = session->GetFailureText(EC_LINKDROPSAFTERLOGIN);
    ASSERT_TRUE(PumpUntil([&] { return notice->Caption() == VuskCore->GetText(129004); }, 10000))
        << "the status bar's word; logins " << server.ReceivedWith('U', 51).size() << ", caption "
        << notice->Caption().toStdString();
    EXPECT_TRUE(notice->Hint.endsWith(said)) << notice->Hint.toStdString();
    const auto inStrip = [&] {
        TPopupMsgPanel* strip = PopupStrip();
        return strip ? std::count_if(strip->Messages().begin(), strip->Messages().end(),
                                     [&](const auto& message) { return message->Text.endsWith(said); })
                     : 0;
    };
    EXPECT_TRUE(PumpUntil([&] { return inStrip() == 1; }, 5000)) << "the strip's word";
    Grab("drops-after-login");

    // Pauses of 0.5, 0.5, 1, 2 and 4 s: five logins in six seconds.
    PumpFor(static_cast<int>(std::max<qint64>(0, 6000 - window.elapsed())));
    EXPECT_LE(server.ReceivedWith('U', 51).size(), 6u);
    EXPECT_LE(inStrip(), 1);

    // A link that stays up a second with values now settles (the minute it takes in use is
    // not waited for).
    session->SettledLinkMs = 1000;
    plant.DropLinkAfterLoginMs = 0;
    EXPECT_TRUE(PumpUntil([&] { return notice->Caption().isEmpty(); }, 15000))
        << "a link that stays up; caption " << notice->Caption().toStdString();
}

TEST_F(OperatorRoad, TheItemUnderTheMouseInTheExplorersMenuKeepsItsTextReadable)
{
    LoggedInWindow();
    TVuskTreeView* tree = form->ExplorerTree();
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    QImage picture;
    QRect itemRect;
    QString caption;
    QTimer::singleShot(100, form.get(), [&] {
        QMenu* menu = tree->PopupMenu();
        for (QAction* item : menu->actions())
            if (!menu->actionGeometry(item).isEmpty() && item->isVisible() && item->isEnabled() &&
                !item->isSeparator() && caption.isEmpty()) {
                caption = item->text();
                itemRect = menu->actionGeometry(item);
                const QPoint at = itemRect.center();
                QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(menu, &move);
                menu->setActiveAction(item);
            }
        picture = menu->grab().toImage();
        menu->close();
    });
    tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
    ASSERT_FALSE(caption.isEmpty());
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        picture.save(folder + QStringLiteral("/operator-road-explorer-menu.png"));
    // The highlighted line holds pixels that stand out from its background: its text.
    const QImage line = picture.copy(itemRect).convertToFormat(QImage::Format_RGB32);
    const QColor background = line.pixelColor(1, 1);
    int standOut = 0;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x) {
            const QColor c = line.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) > 200)
                ++standOut;
        }
    EXPECT_GT(standOut, 20) << caption.toStdString();
}

TEST_F(OperatorRoad, ADeletedConnectionGoesAfterTheQuestionAndTheStatusBarForgetsIt)
{
    LoggedInWindow();
    TVuskStatusBar* bar = form->VuskStatusBar1;
    const auto serverPanel = [&] {
        const rtl::TRect r = bar->PanelRect(0);
        return bar->grab().toImage().copy(QRect(r.Left, r.Top, r.Width(), r.Height()));
    };
    PumpFor(50);
    const QImage named = serverPanel();
    int questions = 0;
    SetDialogRunner([&](QDialog&) {
        ++questions;
        return mrYes;
    });
    form->ExplorerTree()->DeleteNode(TopServer(), true);
    SetDialogRunner({});
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(TopServer(), nullptr);
    PumpFor(50);
    EXPECT_EQ(form->ActiveConnection(), nullptr);
    EXPECT_NE(serverPanel(), named);
}

TEST_F(OperatorRoad, TheLanguageMenuOffersLanguagesWithTextsWholeAndAboveTheStatusBar)
{
    LoggedInWindow();
    TVuskStatusBar* bar = form->VuskStatusBar1;
    ClickMiddleOf(bar, bar->PanelRect(1));
    QMenu* menu = form->mnuLanguages;
    ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }, 2000));
    // The text database holds Dutch and English: in Dutch, English alone is offered.
    QStringList offered;
    for (QAction* item : menu->actions()) {
        offered << item->text();
        const QFontMetrics metrics(*G_Font8);
        EXPECT_GE(menu->actionGeometry(item).width(), metrics.horizontalAdvance(item->text()) + 24)
            << item->text().toStdString();
    }
    EXPECT_EQ(offered, QStringList{LanguageItem(2) ? LanguageItem(2)->text() : QString()});
    EXPECT_LE(menu->geometry().bottom(), bar->mapToGlobal(QPoint(0, 0)).y());
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        menu->grab().save(folder + QStringLiteral("/operator-road-language-menu.png"));
    menu->hide();
}

TEST_F(OperatorRoad, TheLockedNoticesStandApartAtEitherScreenSize)
{
    LoggedInWindow();
    clock = std::make_unique<sys::TestClock>(1000);
    form->mnuToggleLockClick();
    form->PrepLockStart() = rtl::Now() - 5100 / (24.0 * 3600 * 1000);
    clock->Advance(1000);
    ASSERT_TRUE(form->Locked());
    for (const QSize size : {QSize(1280, 1024), QSize(1920, 1080)}) {
        form->resize(size);
        PumpFor(50);
        std::vector<QRect> shown;
        for (QWidget* notice : form->panIsLocked)
            if (notice->isVisible()) {
                // Each shows its whole text.
                const auto* label = notice->findChild<QLabel*>();
                ASSERT_NE(label, nullptr);
                EXPECT_GE(notice->width(), label->fontMetrics().horizontalAdvance(label->text())) << size.width();
                shown.push_back(notice->geometry());
            }
        EXPECT_GE(shown.size(), 2u) << size.width();
        // Under the first row the station says how it is unlocked, whole and clear of the labels.
        const QLabel* hint = form->labLockHint;
        ASSERT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->text(), VuskCore->GetText(213));
        EXPECT_GE(hint->heightForWidth(hint->width()), 0);
        EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << size.width();
        for (const QRect& notice : shown)
            EXPECT_FALSE(hint->geometry().intersects(notice)) << size.width();
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].adjusted(-20, -20, 20, 20).intersects(shown[j]))
                    << size.width() << ": " << i << " and " << j;
        Grab(size.width() == 1280 ? "locked-1280" : "locked-1920");
    }
}

TEST_F(OperatorRoad, TheAlarmenTabPagesThroughTheHistoryTheServerKeeps)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_NE(session, nullptr);
    // The operator starts once the installation has loaded (terminals, devices, values).
    ASSERT_TRUE(PumpUntil([&] { return session->ParametersClient->ValuesReceived; }, 5000));
    const auto click = [](QWidget* target, const QPoint& at) {
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    };
    const auto centre = [](const rtl::TRect& r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
    click(form->mnuBar, centre(form->mnuBar->Items().GetItem(1)->ItemRect()));
    TfrmAlarms* screen = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if ((screen = dynamic_cast<TfrmAlarms*>(window->widget())))
                return screen->CurrentServer != nullptr;
        return false;
    }, 5000));
    EXPECT_EQ(screen->AlarmList->Client(), session);
    // The alarm screen has the explorer show the terminals and sum their alarms on the rows; the
    // server, open, leaves its blink to them.
    TVuskTreeView* tree = form->ExplorerTree();
    EXPECT_TRUE(tree->VisibleKinds().test(50));
    EXPECT_TRUE(tree->AlarmSummaryFlag());
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    node->GetTreeNode()->setExpanded(true);
    PumpFor(50);
    EXPECT_FALSE(node->IsAlarmBlinking());

    // "Historie": the server's stored alarms, 50 at a time.
    click(screen->mnuAlarms, centre(screen->mnuAlarms->Items().GetItem(2)->ItemRect()));
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory && screen->HistoryRows->Count() > 0; },
                          5000));
    TAlarmsListEx* history = screen->CurrentServer->HistoryList;
    EXPECT_EQ(history->Count(), 50);
    EXPECT_TRUE(screen->RangeText().startsWith(QStringLiteral("Alarmen 1 tot 50 van ")));
    EXPECT_TRUE(screen->grdHistory->isVisible());
    PumpFor(600); // the tabs slide in
    Grab("alarm-history");
    const rtl::TRect next = screen->PagingButtonRect(4);
    click(screen->boxInfo, centre(next));
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory && history->FirstNumber == 51 &&
                                       !history->AwaitingContent; }, 5000));
    EXPECT_TRUE(screen->RangeText().startsWith(QStringLiteral("Alarmen 51 tot 100 van ")));
    QString number;
    screen->grdHistoryGetBoundText(screen->grdHistory, screen->grdHistory->FindColumnById(0),
                                   screen->HistoryRows->GetRow(0), number);
    EXPECT_EQ(number.toInt(), 51 + screen->HistoryRows->GetRow(0)->SourceIndex);
    Grab("alarm-history-next");
}

// The ALARMEN page with the plant's alarms: the list fills its page whatever the number of
// alarms, and the alarms that come and go while it shows cost it no new layout.
TEST_F(OperatorRoad, TheAlarmListFillsItsPageAndAlarmChangesLayItOutNoMore)
{
    plant.AlarmIntervalMs = 300;
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->ParametersClient->ValuesReceived; }, 5000));
    // The operator clicks in the active window, as a click makes it: an activation that came
    // after the click would hand the focus back to the dashboard, which then takes the area's
    // maximised place.
    form->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.get(); }));
    const rtl::TRect tab = form->mnuBar->Items().GetItem(1)->ItemRect();
    const QPointF at((tab.Left + tab.Right) / 2.0, (tab.Top + tab.Bottom) / 2.0);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, form->mnuBar->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->mnuBar, &event);
    }
    TfrmAlarms* screen = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if ((screen = dynamic_cast<TfrmAlarms*>(window->widget())))
                return screen->CurrentServer != nullptr && screen->AlarmList->RowCount() > 2;
        return false;
    }, 8000));
    PumpFor(600); // the tabs slide in

    struct TLayouts : QObject {
        int resizes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            resizes += event->type() == QEvent::Resize ? 1 : 0;
            return false;
        }
    } layouts;
    TFrameAlarms* list = screen->AlarmList;
    list->installEventFilter(&layouts);
    const auto fillsItsPage = [&] {
        const int room = screen->panClient->height() - list->y();
        return list->height() <= room && list->height() > room - list->DefaultRowHeight() - 2;
    };
    EXPECT_TRUE(fillsItsPage()) << list->height() << " of " << screen->panClient->height() - list->y();
    const int rowsBefore = list->RowCount();
    ASSERT_TRUE(PumpUntil([&] { return list->RowCount() != rowsBefore; }, 10000)) << "no alarm came or went";
    PumpFor(200);
    list->removeEventFilter(&layouts);
    EXPECT_EQ(layouts.resizes, 0);
    EXPECT_TRUE(fillsItsPage()) << list->height();
    Grab("alarm-list-after-a-change");
}

// Every alarm the plant raises is one the sample definitions know for the terminal's
// application: none reads "*Onbekend alarm", whichever terminal and code it has.
TEST_F(OperatorRoad, TheDemoPlantsAlarmsReadTheTextsOfTheirDefinitions)
{
    plant.AlarmIntervalMs = 50;
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->Terminals->Valid && session->ParametersClient->ValuesReceived; },
                          8000));
    TScadaClientAlarmsEx& alarms = *session->AlarmsClient;
    // Turns come every 50 ms: alarms of every terminal and code come and go.
    std::map<std::uint32_t, std::pair<QString, std::string>> seen;
    EXPECT_TRUE(PumpUntil([&] {
        for (int i = 0; i < alarms.Count(); ++i) {
            const TAlarmExItem* alarm = alarms.AlarmExAt(i);
            if (alarm->Definition())
                seen[alarm->AlarmID()] = {alarm->AlarmText, (testing::Message() << "terminal " << alarm->TerminalID
                                                                                  << " code " << alarm->AlarmCode)
                                                                 .GetString()};
        }
        return seen.size() >= 15;
    }, 15000)) << seen.size();
    for (const auto& [id, alarm] : seen) {
        SCOPED_TRACE(alarm.second);
        EXPECT_FALSE(alarm.first.isEmpty());
        EXPECT_FALSE(alarm.first.contains(QStringLiteral("Onbekend"))) << alarm.first.toStdString();
    }
}

// A request the server leaves unanswered: after a second the wait panel offers its cancel,
// which ends the wait at once, gives the window back and says the command was not carried out.
TEST_F(OperatorRoad, TheWaitPanelsCancelEndsAnUnansweredRequestAndSaysSo)
{
    TVuskClient* session = LoggedInWindow();
    server.Ignore('L', 21);
    session->RequestTimeoutMs = 600000;
    bool formDisabled = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = dynamic_cast<TWaitPanel*>(widget); panel && panel->isVisible()) {
                user.stop();
                formDisabled = !form->isEnabled();
                panel->cmdCancel->click();
                return;
            }
    });
    user.start(20);
    const QByteArray request = fake::Message('L', 21, QByteArray(25, 0));
    TScadaReply* answer = session->SendAndWaitNoStream(request.constData(), static_cast<std::uint32_t>(request.size()));
    user.stop();
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(session->Answer.Failure.load(), TScadaReply::FailureCancelled);
    EXPECT_TRUE(formDisabled) << "the wait held the window";
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(PopupTexts().contains(CoreText(99601))) << PopupTexts().join('|').toStdString();
    // The panel goes with the wait, deleted once the main loop runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TWaitPanel*>(widget), nullptr);
    EXPECT_TRUE(Online(session));
}


TEST_F(OperatorRoad, NoCaptionOfTheMainWindowShowsAMissingTextInEitherLanguage)
{
    LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return TopServer() && TopServer()->Children->Count() > 0; }, 8000));
    const std::int32_t home = CurrentUserSettings.LanguageID;
    for (std::int32_t language : {home, 2}) {
        SCOPED_TRACE(language);
        if (language != CurrentUserSettings.LanguageID) {
            QAction* item = LanguageItem(language);
            ASSERT_NE(item, nullptr);
            item->trigger();
            PumpFor(50);
        }
        // Every entry of the menu bar opens its menu.
        for (const QString& entry : BarEntries()) {
            EXPECT_FALSE(FaultyCaption(entry, true)) << entry.toStdString();
            if (QMenu* menu = OpenBarEntry(entry)) {
                EXPECT_EQ(MenuFaults(menu), QStringList()) << entry.toStdString();
                menu->close();
            }
        }
        EXPECT_EQ(FaultyCaptions(form.get()), QStringList()) << "main window";
        // A view window's own menu, named by Qt, speaks the chosen language too.
        if (language == 2)
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                EXPECT_EQ(window->systemMenu()->actions().front()->text(), QStringLiteral("&Restore"));
        form->Configuratie1211Click();
        ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 205; }, 5000));
        EXPECT_EQ(FaultyCaptions(form.get()), QStringList()) << "configuration page";
        form->mnuUserSettingsClick();
        PumpFor(50);
        EXPECT_EQ(FaultyCaptions(form.get()), QStringList()) << "user settings page";
        form->CloseConfigPanel(true);
        ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 0; }, 5000));
    }
    if (QAction* back = LanguageItem(home))
        back->trigger();
}

// At both screen sizes a new user meets and in both languages, nothing of the main window, its
// configuration and user pages, the server's properties dialog or the management-mode prompt is
// cut by what holds it, lies over another part or shows a caption wider than its box.
TEST_F(OperatorRoad, EveryWindowOfTheRoadLaysOutWholeAtBothScreenSizesInBothLanguages)
{
    ASSERT_NE(LoggedInDashboard(), nullptr);
    TNodeServer* server = TopServer();
    ASSERT_NE(server, nullptr);
    const std::int32_t home = CurrentUserSettings.LanguageID;
    for (const QSize size : {QSize(1280, 1024), QSize(1920, 1080)})
        for (const std::int32_t language : {1, 2}) {
            const std::string where = std::to_string(size.width()) + (language == 1 ? " nl" : " en");
            SCOPED_TRACE(where);
            if (language != CurrentUserSettings.LanguageID) {
                QAction* item = LanguageItem(language);
                ASSERT_NE(item, nullptr);
                item->trigger();
            }
            form->resize(size);
            PumpFor(100);
            EXPECT_EQ(LayoutFaultText(form.get()), "") << "main window";
            form->Configuratie1211Click();
            ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 205; }, 5000));
            EXPECT_EQ(LayoutFaultText(form->PanelConfig), "") << "configuration page";
            form->mnuUserSettingsClick();
            PumpFor(50);
            EXPECT_EQ(LayoutFaultText(form->PanelConfig), "") << "user settings page";
            form->CloseConfigPanel(true);
            ASSERT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 0; }, 5000));

            bool propertiesSeen = false;
            // The dialog may not be the active modal window yet at the first look on a loaded
            // machine: look again until it is, or the test would wait on it for ever.
            QTimer looker;
            looker.setInterval(20);
            QObject::connect(&looker, &QTimer::timeout, [&] {
                auto* dialog = dynamic_cast<TfrmProperties*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                looker.stop();
                propertiesSeen = true;
                EXPECT_EQ(LayoutFaultText(dialog), "") << "properties dialog";
                dialog->cmdClose->click();
            });
            looker.start();
            server->ShowProperties();
            looker.stop();
            EXPECT_TRUE(propertiesSeen);

            bool promptSeen = false;
            const TDialogRunner previous = SetDialogRunner([&](QDialog& dialog) {
                dialog.show();
                promptSeen = true;
                EXPECT_EQ(LayoutFaultText(&dialog), "") << "management-mode prompt";
                dialog.hide();
                return 0;
            });
            form->mnuManagementModeClick();
            SetDialogRunner(previous);
            EXPECT_TRUE(promptSeen);
            Grab(size.width() == 1280 ? "layout-1280" : "layout-1920");
        }
    if (QAction* back = LanguageItem(home))
        back->trigger();
}

TEST_F(OperatorRoad, TheOneLineMenuIsOnScreenAndOpensAboutAndTheConfigurationPanel)
{
    LoggedInWindow();
    TVuskSimpleMenu* menu = form->VuskSimpleMenu1;
    ASSERT_GE(menu->MenuItems().Count(), 3);
    PumpFor(50);
    EXPECT_GE(menu->width(), menu->sizeHint().width());
    const QImage window = Grab("one-line-menu");
    EXPECT_TRUE(Shows(window, menu));

    // Each entry opens its menu under it; Help holds About, File the configuration panel.
    const auto itemOf = [](QMenu* popup, QAction* original) -> QAction* {
        for (QAction* item : popup->actions())
            if (item->text() == original->text())
                return item;
        return nullptr;
    };

    QMenu* help = OpenBarEntry(QStringLiteral("Help"));
    ASSERT_NE(help, nullptr) << menu->MenuItems().CommaText().toStdString();
    QAction* about = itemOf(help, form->mnuAbout);
    ASSERT_NE(about, nullptr);
    // The box runs its own loop until Escape; the window carries on after it.
    bool aboutShown = false;
    const int outerLevel = EventLoopLevel();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* box = SplashForm; // the box the command shows
        if (!RunsItsModalLoop(box, outerLevel))
            return;
        closer.stop();
        aboutShown = true;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    closer.start(10);
    help->hide();
    about->trigger();
    closer.stop();
    EXPECT_TRUE(aboutShown);
    PumpFor(50);
    EXPECT_TRUE(form->isVisible());

    QMenu* file = OpenBarEntry(form->mnuFile->title().remove(QLatin1Char('&')));
    ASSERT_NE(file, nullptr);
    QAction* panel = itemOf(file, form->Configuratie1211);
    ASSERT_NE(panel, nullptr);
    file->hide();
    panel->trigger();
    EXPECT_TRUE(PumpUntil([&] { return form->PanelConfig->width() > 100; }, 3000));
    Grab("configuration-panel");
}

TEST_F(OperatorRoad, TheOperatorLoggedInThroughTheBandLocksUnlocksLogsOffAndLogsInAgain)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->ParametersClient->ValuesReceived; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));

    // The user label's menu offers the lock and the log-off to the operator of the band.
    form->lblUsernameClick();
    form->PopupMenuLogin->hide();
    EXPECT_TRUE(form->mnuLock->isEnabled());
    EXPECT_TRUE(form->mnuLogoff2->isEnabled());

    // The countdown locks; the lock item then wakes the unlock band, which checks the pincode.
    clock = std::make_unique<sys::TestClock>(1000);
    form->mnuLock->trigger();
    ASSERT_FALSE(form->panPrepLock->isHidden());
    form->PrepLockStart() = rtl::Now() - 5100 / (24.0 * 3600 * 1000);
    clock->Advance(1000);
    ASSERT_TRUE(form->Locked());
    form->mnuLock->trigger();

    ASSERT_FALSE(form->panUnlock->isHidden());
    EXPECT_TRUE(form->labByPassword->text().isEmpty()) << form->labByPassword->text().toStdString();
    for (int digit : {0, 4, 2, 7})
        Press(form->shapeNo[digit]);
    ASSERT_TRUE(PumpUntil([&] { return !form->Locked(); }, 3000))
        << form->labByPassword->text().toStdString() << " typed " << form->txtUnlockPassword->text().toStdString()
        << " checks " << server.ReceivedWith('U', 52).size() << " for " << form->UnlockUserName().toStdString();
    EXPECT_EQ(server.ReceivedWith('U', 52).size(), 1u);
    clock.reset();

    // Logging off leaves nobody at the station and the window answering at once; connecting
    // again asks for a login anew. A log-off that still waits after two seconds is let go by
    // closing the link.
    bool loggingOff = true;
    bool waitingAfterLogOff = false;
    QTimer::singleShot(2000, form.get(), [&] {
        waitingAfterLogOff = loggingOff && sys::ModalWait::Depth() > 0;
        if (waitingAfterLogOff)
            server.CloseLink();
    });
    form->mnuLogoff2->trigger();
    loggingOff = false;
    EXPECT_FALSE(waitingAfterLogOff);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(PumpUntil([&] { return session->LoginState.load() != TScadaConnection::StateOnline; }, 3000));
    EXPECT_FALSE(form->Locked());
    AnswerLogins(TypeOperatorAndLogIn);
    session->SetOnline(true);
    EXPECT_TRUE(PumpUntil([&] { return Online(session); }, 8000));
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), 2u);
    form->lblUsernameClick();
    form->PopupMenuLogin->hide();
    EXPECT_TRUE(form->mnuLock->isEnabled());
}

// Every log-off, lock and user change leaves the station saying where it stands: a user switched
// in and logged off hands the station back locked with the keypad naming its operator; a wrong
// pincode is said so and cleared; the log-off of a locked station waits for the code; a station
// left to nobody, or a cancelled band, says how to log in again. The explorer keeps room for its
// names across the switch.
TEST_F(OperatorRoad, EachLogOffLockAndUserChangeLeavesTheStationSayingHowToGoOn)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return node->GetTreeNode() && node->GetTreeNode()->childCount() > 0; }, 5000));
    node->GetTreeNode()->setExpanded(true);
    ASSERT_TRUE(PumpUntil([&] { return form->PanelExplorer->width() > 153; }, 3000))
        << "the explorer never widened for the plant's names";
    const int fitted = form->PanelExplorer->width();

    AnswerLogins([](TLoginPanel&) { LogInOnTheBand(QStringLiteral("service")); });
    form->mnuLoginAsClick();
    ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QLatin1String("service"); }, 5000));
    answering.stop();
    PumpFor(50);
    EXPECT_GE(form->PanelExplorer->width(), fitted) << "the switch narrowed the explorer";
    Grab("switched-in");

    form->mnuLogOff->trigger();
    ASSERT_TRUE(PumpUntil([&] { return form->Locked(); }, 5000));
    EXPECT_EQ(CurrentUserSettings.UserName, QStringLiteral("operator"));
    EXPECT_FALSE(form->panUnlock->isHidden()) << "the station went back to the operator without a word";
    EXPECT_EQ(form->UnlockUserName(), QStringLiteral("operator"));
    EXPECT_GE(form->PanelExplorer->width(), fitted);
    Grab("back-to-the-operator");

    const QString wrongPincode = VuskCore->GetText(211);
    ASSERT_FALSE(wrongPincode.isEmpty());
    for (int digit : {1, 1, 1, 1})
        Press(form->shapeNo[digit]);
    ASSERT_TRUE(PumpUntil([&] { return form->labByPassword->text() == wrongPincode; }, 3000))
        << form->labByPassword->text().toStdString();
    EXPECT_TRUE(form->txtUnlockPassword->text().isEmpty());
    EXPECT_TRUE(form->Locked());
    // The next try goes in from the keyboard without a click on the keypad first.
    form->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() != nullptr; }, 3000)) << "a focused widget";
    EXPECT_EQ(QApplication::focusWidget(), form->txtUnlockPassword);
    Type(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(form->txtUnlockPassword->text(), QStringLiteral("12")) << "the keyboard no longer reaches the keypad";
    form->txtUnlockPassword->clear();
    Grab("wrong-pincode");

    // Afmelden on the locked station: the keypad asks the code, then the log-off follows.
    Press(form->shapeEscape);
    form->mnuLogOff->trigger();
    EXPECT_TRUE(form->Locked());
    EXPECT_FALSE(form->panUnlock->isHidden());
    EXPECT_EQ(CurrentUserSettings.UserName, QStringLiteral("operator"));
    const QString loginHint = VuskCore->GetText(212);
    for (int digit : {0, 4, 2, 7})
        Press(form->shapeNo[digit]);
    ASSERT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(loginHint); }, 5000))
        << "a station left to nobody did not say how to log in";
    EXPECT_FALSE(form->Locked());
    Grab("logged-off");
    // It tells how to go on, so it stays past a message's display time while nobody logs in.
    PumpFor(3000);
    EXPECT_TRUE(PopupStrip()->FindMessage(loginHint)) << "the login hint went while nobody was logged in";

    // A cancelled band says the same.
    PopupStrip()->ClearMessages();
    ASSERT_TRUE(PumpUntil([&] { return !Online(session); }, 3000));
    AnswerLogins([](TLoginPanel& panel) { panel.Controls().CancelButton->click(); });
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return PopupStrip()->FindMessage(loginHint); }, 8000))
        << "a cancelled login did not say how to log in";
    answering.stop();
    EXPECT_TRUE(form->isEnabled());

    // The next login makes the hint untrue: it goes.
    AnswerLogins([](TLoginPanel&) { LogInOnTheBand(QStringLiteral("service")); });
    form->mnuLoginAsClick();
    ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.UserName == QLatin1String("service"); }, 5000))
        << "the login on the band";
    answering.stop();
    EXPECT_TRUE(PumpUntil([&] { return !PopupStrip()->FindMessage(loginHint); }, 3000)) << "the login hint outlived the login";
}

// An operator who works in English logs off, and the station falls back to its own language:
// the login hint speaks the station's language and still goes at the next login.
TEST_F(OperatorRoad, TheLoginHintFollowsTheLanguageAndGoesAtTheNextLogin)
{
    WriteUserSetting(QStringLiteral("operator"), QStringLiteral("LanguageID"), 2);
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    ASSERT_EQ(CurrentUserSettings.LanguageID, 2);
    const QString english = VuskCore->GetText(212);
    form->mnuLogoff2->trigger();
    ASSERT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(VuskCore->GetText(212)); }, 5000))
        << "a station left to nobody did not say how to log in";
    ASSERT_TRUE(PumpUntil([&] { return CurrentUserSettings.LanguageID != 2; }, 5000))
        << "nobody's language is the station's";
    const QString hint = VuskCore->GetText(212);
    EXPECT_FALSE(PopupStrip()->FindMessage(english)) << "the hint kept the language of the user who left";
    Grab("login-hint-after-an-english-log-off");

    // The next one to log in works in Dutch.
    WriteUserSetting(QStringLiteral("operator"), QStringLiteral("LanguageID"), 1);
    AnswerLogins(TypeOperatorAndLogIn);
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return Online(session); }, 8000)) << "the next login";
    answering.stop();
    EXPECT_TRUE(PumpUntil([&] { return !PopupStrip()->FindMessage(hint) && !PopupStrip()->FindMessage(english); }, 3000))
        << "the login hint outlived the login";
}

TEST_F(OperatorRoad, ThePictureFormOpensFromTheExplorerWithItsBackgroundAndLiveValues)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] {
        return session->Tables->Nodes->Loaded && session->Tables->Forms->Loaded &&
               session->ParametersClient->ValuesReceived;
    }, 5000));
    TNodeServer* server = TopServer();
    ASSERT_NE(server, nullptr);
    const fake::DemoPlant::Group* kas = plant.Plant().FindGroup(1, 1);
    ASSERT_NE(kas, nullptr);
    plant.Plant().Write(*kas, 9, 17.5);
    TFrameVisual* picture = OpenPictureForm(server);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Background->GetWidth(), 800);
    auto* value = dynamic_cast<TVisuParameter*>(picture->FindControl(1));
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return value->ShownText().contains(QStringLiteral("17.5")); }, 5000))
        << value->ShownText().toStdString();
    EXPECT_TRUE(value->ShownText().endsWith(QStringLiteral("°C")));
    PumpFor(300);
    const QImage first = Grab("picture-form");
    EXPECT_TRUE(Shows(first, picture->UIHost));

    // A value the plant pushes shows in its box.
    plant.Plant().Write(*kas, 9, 24.5);
    ASSERT_TRUE(PumpUntil([&] { return value->ShownText().contains(QStringLiteral("24.5")); }, 5000))
        << value->ShownText().toStdString();
    PumpFor(100);
    EXPECT_NE(Grab("picture-form-pushed"), first);

    // The balloon over greenhouse 2 and the list of greenhouse 1 are as live.
    auto* balloon = dynamic_cast<TVisuBalloon*>(picture->FindControl(DemoInstallation::BalloonObjectID));
    auto* list = dynamic_cast<TVisuParList*>(picture->FindControl(DemoInstallation::ParListObjectID));
    ASSERT_TRUE(balloon && list);
    auto* inner = dynamic_cast<TVisuParameter*>(balloon->Child());
    ASSERT_NE(inner, nullptr);
    const fake::DemoPlant::Group* kas2 = plant.Plant().FindGroup(2, 1);
    ASSERT_NE(kas2, nullptr);
    plant.Plant().Write(*kas2, 9, 26.5);
    ASSERT_TRUE(PumpUntil([&] {
        return inner->ShownText().contains(QStringLiteral("26.5")) &&
               list->Cell(0)->Binding().ValueText.contains(QStringLiteral("24.5"));
    }, 5000)) << inner->ShownText().toStdString();
    Grab("picture-form-balloon-list");

    // The operator zooms in with Ctrl and plus and out with the wheel.
    QWidget* host = picture->UIHost;
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier, QStringLiteral("+"));
    QApplication::sendEvent(host, &plus);
    EXPECT_EQ(picture->Background->GetZoomPercent(), 125);
    QWheelEvent wheel(QPointF(50, 50), host->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host, &wheel);
    EXPECT_EQ(picture->Background->GetZoomPercent(), 120);
    Grab("picture-form-zoomed");
    QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier, QStringLiteral("0"));
    QApplication::sendEvent(host, &zero);
    EXPECT_EQ(picture->Background->GetZoomPercent(), 100);

    // Dragging a value off the picture carries its parameter.
    PumpFor(50);
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(value, r);
    const QPoint from((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    picture->UIHost->MouseDown(ui::mbLeft, ui::TShiftState().Include(ui::ssLeft), from.x(), from.y());
    picture->UIHost->MouseMove(ui::TShiftState().Include(ui::ssLeft), from.x() + 10, from.y());
    ASSERT_TRUE(ui::DragManager::Dragging());
    TParameterDragObject* carried = AsParameterDragObject(ui::DragManager::Object());
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->Parameters.Count(), 1);
    EXPECT_EQ(carried->Parameters.GetItem(0).Parameter->ParID, 9u);
    ui::DragManager::CancelDrag();
    picture->UIHost->MouseUp(ui::mbLeft, ui::TShiftState(), from.x() + 10, from.y());

    // Closing the window closes the picture before its session goes.
    form->close();
    EXPECT_TRUE(this->server.WaitForLinkClosed());
}

TEST_F(OperatorRoad, APictureSmallerThanItsFormsControlsHidesNoneOfThem)
{
    // A 64-pixel PNG followed by zeros, as a blob once held it.
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(QColor(90, 160, 90));
    plant.Background = PngBytes(small) + QByteArray(4096, '\0');
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Nodes->Loaded && session->Tables->Forms->Loaded; }, 5000));
    TFrameVisual* picture = OpenPictureForm(TopServer());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Background->GetPictureOwnSize(), QSize(64, 64));
    const QRect form(0, 0, picture->Background->GetWidth(), picture->Background->GetHeight());
    const QRect host = picture->UIHost->rect();
    int controls = 0;
    for (TBox* child : picture->Background->Children) {
        auto* control = dynamic_cast<TVisuBase*>(child);
        if (!control || control == picture->Background->Picture)
            continue;
        ++controls;
        const QRect own(control->GetLeft(), control->GetTop(), control->GetWidth(), control->GetHeight());
        rtl::TRect r;
        BrakvelControls::TBrakvelControl::GetHostRect(control, r);
        EXPECT_TRUE(form.contains(own)) << "control " << control->ObjectID << " outside the form";
        EXPECT_TRUE(host.contains(QRect(r.Left, r.Top, r.Width(), r.Height())))
            << "control " << control->ObjectID << " outside the shown area";
    }
    EXPECT_GT(controls, 2);
    Grab("picture-form-small-background");
}

TEST_F(OperatorRoad, ThePicturesCommandsSitUnderEditOnTheMainWindowsMenuBar)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Nodes->Loaded && session->Tables->Forms->Loaded; }, 5000));
    ASSERT_EQ(session->GetSessionLevel(), 20);
    const QStringList before = BarEntries();
    TFrameVisual* picture = OpenPictureForm(TopServer());
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->DesignMode);

    // The picture brings one entry to the bar; its commands are not entries of their own.
    const QString edit = VuskCore->GetText(10308);
    ASSERT_TRUE(PumpUntil([&] { return BarEntries().contains(edit); }, 3000)) << BarEntries().join('|').toStdString();
    QStringList added = BarEntries();
    for (const QString& entry : before)
        added.removeOne(entry);
    EXPECT_EQ(added, QStringList{edit});
    PumpFor(50);
    EXPECT_TRUE(Shows(Grab("picture-menu-bar"), form->VuskSimpleMenu1));

    // In view mode a designer's level offers a new background and design mode; undo has nothing
    // to undo.
    QMenu* opened = OpenBarEntry(edit);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ItemTexts(opened), QStringList({VuskCore->GetText(2609), VuskCore->GetText(2603)}));
    opened->hide();

    form->close();
    EXPECT_TRUE(this->server.WaitForLinkClosed());
}

// Run in a child process of its own: a wait that outlives the window would keep the process alive.
TEST_F(OperatorRoad, ClosingTheWindowWhileTheLoginBandWaitsEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(20); // a process that does not end is killed, and so fails the test
            MakeForm();
            form->OnClosed = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
            TVuskClient* session = AddServerNode(1)->Session();
            session->Port = server.Port();
            session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
            session->ShutdownWaitMs = 1000;
            form->show();
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                TLoginPanel* panel = LoginPanel();
                if (panel && panel->HostForm() && panel->HostForm()->isVisible() && sys::ModalWait::Depth() > 0) {
                    closer.stop();
                    form->close();
                }
            });
            closer.start(10);
            session->SetOnline(true);
            QApplication::exec();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OperatorRoad, RememberMeLogsTheOperatorInNextTimeWithoutTheBand)
{
    // Enter on the ticked box submits the band; the password is typed key by key, as a user does.
    LoggedInWindow([](TLoginPanel& panel) {
        panel.Controls().UserEdit->setText(QStringLiteral("operator"));
        panel.Controls().PasswordEdit->clear();
        Type(panel.Controls().PasswordEdit, QStringLiteral("operator"));
        panel.Controls().RememberBox->setChecked(true);
        panel.Controls().RememberBox->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(panel.Controls().RememberBox, &enter);
    });
    form->close();
    form.reset();
    ASSERT_TRUE(server.WaitForLinkClosed());
    FreeLoginPanel();

    // The next start logs in with what was kept, and the band never shows.
    bool bandShown = false;
    QTimer watch;
    CancelTheBand(watch, bandShown);
    TVuskClient* session = StartWindow();
    EXPECT_TRUE(PumpUntil([&] { return Online(session) || bandShown; }, 8000)) << session->FailureCode.load();
    EXPECT_FALSE(bandShown);
    EXPECT_TRUE(Online(session));
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), 2u);
}

// The operator logs off while the server is away: once it is back no login goes out for him,
// with the password kept or without (where the band would ask it), and the station says that
// nobody is logged in, as after a log-off on a live link.
class OperatorRoadAwayLogOff : public OperatorRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(OperatorRoadAwayLogOff, ALogOffWhileTheServerIsAwayHoldsOnceItIsBack)
{
    const bool remembered = GetParam();
    TVuskClient* session = LoggedInWindow([remembered](TLoginPanel& panel) {
        TypeOperator(panel);
        panel.Controls().RememberBox->setChecked(remembered);
        panel.Controls().LoginButton->click();
    });
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 5000));
    bool bandShown = false;
    QTimer watch;
    CancelTheBand(watch, bandShown);

    server.StopListening();
    server.CloseLink();
    ASSERT_TRUE(PumpUntil([&] { return !session->IsConnected(); }, 5000)) << "the link went";
    const std::size_t logins = server.ReceivedWith('U', 51).size();
    const int connections = server.Connections();
    form->mnuUserClick();
    ASSERT_TRUE(form->mnuLogOff->isEnabled());
    form->mnuLogOff->trigger();
    const QString loginHint = VuskCore->GetText(212);
    EXPECT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(loginHint); }, 5000))
        << "the station did not say that nobody is logged in";

    // A station that logs him in again does so within a second of the server's return; three
    // are given.
    server.Listen();
    PumpFor(3000);
    EXPECT_EQ(server.ReceivedWith('U', 51).size(), logins) << "a login went out for the user who logged off";
    EXPECT_EQ(server.Connections(), connections);
    EXPECT_FALSE(bandShown) << "the band asked the password of the user who logged off";
    EXPECT_FALSE(Online(session));
    EXPECT_EQ(session->Session, nullptr);
    EXPECT_TRUE(PopupStrip()->FindMessage(loginHint));
    EXPECT_EQ(form->lblUsername->text(), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(PasswordKept, OperatorRoadAwayLogOff, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Remembered" : "Typed"; });

// The explorer after a restart: the site and the folder left open show as the tree holds them, and
// each click on the site's or the folder's arrow does what it shows.
TEST_F(OperatorRoad, AFolderLeftOpenShowsAsHeldAfterARestartAndItsArrowTogglesAtTheFirstClick)
{
    const auto row = [this](const QString& caption) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(form->ExplorerTree()); *it; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        return nullptr;
    };
    const auto clickArrow = [this](QTreeWidgetItem* item) {
        TVuskTreeView* tree = form->ExplorerTree();
        const QRect r = tree->visualItemRect(item);
        const QPointF at(r.left() - tree->indentation() / 2, r.center().y());
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), button,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &event);
        }
        QApplication::processEvents(); // what the click set going: the explorer fits its width
    };
    // Shown open: its rows are laid out below it.
    const auto showsOpen = [this](QTreeWidgetItem* item) {
        return item->childCount() > 0 && form->ExplorerTree()->visualItemRect(item->child(0)).isValid();
    };
    const QString north = QStringLiteral("Noord");
    const QString folder = QStringLiteral("Kassen noord");

    LoggedInWindow([](TLoginPanel& panel) {
        TypeOperator(panel);
        panel.Controls().RememberBox->setChecked(true);
        panel.Controls().LoginButton->click();
    });
    const auto northShown = [&] {
        return row(folder) && form->ExplorerTree()->visualItemRect(row(north)).isValid();
    };
    ASSERT_TRUE(PumpUntil(northShown, 10000)) << "the north site with its forms";
    clickArrow(row(north));
    ASSERT_TRUE(showsOpen(row(north)));
    ASSERT_FALSE(showsOpen(row(folder)));
    clickArrow(row(folder));
    ASSERT_TRUE(showsOpen(row(folder))) << "the first session opens the folder";
    form->close();
    form.reset();
    ASSERT_TRUE(server.WaitForLinkClosed());
    FreeLoginPanel();

    // The operator ticked "remember me": the next start logs in at once.
    TVuskClient* session = StartWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(session); }, 8000)) << session->FailureCode.load();
    ASSERT_TRUE(PumpUntil([&] { return row(folder) != nullptr; }, 10000)) << "the north forms again";
    // The connection's own row is opened as the user would, unless its login opened it.
    if (!form->ExplorerTree()->visualItemRect(row(north)).isValid())
        clickArrow(row(north)->parent());
    ASSERT_TRUE(form->ExplorerTree()->visualItemRect(row(north)).isValid());
    ASSERT_TRUE(showsOpen(row(north))) << "the site the last session left open";
    clickArrow(row(north));
    ASSERT_FALSE(showsOpen(row(north))) << "the first click on the site's arrow shuts it";
    clickArrow(row(north));
    ASSERT_TRUE(showsOpen(row(north)));
    QTreeWidgetItem* item = row(folder);
    TBaseNode* node = TVuskTreeView::NodeOf(item);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Expanded) << "the folder the last session left open";
    EXPECT_EQ(item->isExpanded(), node->Expanded);
    EXPECT_EQ(showsOpen(item), item->isExpanded()) << "the folder shows as the tree holds it";
    for (int click = 1; click <= 3; ++click) {
        const bool before = showsOpen(row(folder));
        clickArrow(row(folder));
        EXPECT_NE(showsOpen(row(folder)), before) << "click " << click << " on the folder's arrow";
        EXPECT_EQ(TVuskTreeView::NodeOf(row(folder))->Expanded, showsOpen(row(folder))) << "click " << click;
    }
}

// The table form opened, Enter on a value cell edits its parameter with a reason: the change set reaches the
// installation, the cell shows what it pushes back, the editor's history shows the logged change;
// a change the server refuses is reported and leaves the cell as it was.
// The demo table shows every value in its definition's units: the controller's tenths and
// thousandths come as the value times the definition's factor, and the cell shows that value.
TEST_F(OperatorRoad, TheClimateTableShowsTheValuesInTheirDefinitionsUnits)
{
    plant.PushIntervalMs = 3600 * 1000; // no pushes: the values shown are those read at opening
    const double opened = rtl::Now();
    TFrameViewTable2* table = LoggedInWithTheClimateTable();
    ASSERT_NE(table, nullptr);
    auto* grid = table->Grid();
    // The parameters of the general group whose controller counts in tenths or thousandths, and
    // a temperature the controller gives in degrees: shown number, unit and the definition's range.
    struct Case {
        std::uint32_t parID;
        const char* unit;
        double min, max;
    };
    const Case cases[] = {
        {1, " \u00B0C", -10, 100}, // day set temperature, 210 tenths
        {31, " bar", 0, 25},   // supply pressure, thousandths of a bar
        {33, " %", 0, 100},    // valve position, tenths of a percent
        {9, " \u00B0C", -50, 150}, // room temperature, in degrees already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parID);
        const TGridRowInfo* row = nullptr;
        int rowIndex = -1;
        for (int r = 0; r < table->RowList().Count() && !row; ++r) {
            const auto* candidate = static_cast<const TGridRowInfo*>(grid->GetRowObject(r));
            if (candidate && candidate->Record && candidate->Record->ParID == c.parID) {
                row = candidate;
                rowIndex = r;
            }
        }
        ASSERT_NE(row, nullptr);
        TImplScadaGroupItem* group = table->GetRowGroup(row, 0);
        ASSERT_NE(group, nullptr);
        const fake::DemoPlant::Group* served = plant.Plant().FindGroup(group->Terminal, group->GroupID());
        ASSERT_NE(served, nullptr);
        // The plant's values move with time: the one read lies between opening and now (seconds
        // on a loaded machine or under a sanitizer).
        const double now = rtl::Now();
        double least = plant.Plant().Value(*served, c.parID, opened);
        double most = least;
        for (int step = 1; step <= 20; ++step) {
            const double value = plant.Plant().Value(*served, c.parID, opened + (now - opened) * step / 20);
            least = std::min(least, value);
            most = std::max(most, value);
        }
        QString text;
        rtl::TColor gradient = 0;
        table->GridGetBoundText(grid, grid->GetColumn(3), grid->GetRowObject(rowIndex), text, gradient);
        const QString unit = QString::fromUtf8(c.unit);
        ASSERT_TRUE(text.endsWith(unit)) << text.toStdString();
        bool number = false;
        const double shown = text.chopped(unit.size()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
        ASSERT_TRUE(number) << text.toStdString();
        EXPECT_GE(shown, least - 0.051) << text.toStdString();
        EXPECT_LE(shown, most + 0.051) << text.toStdString();
        EXPECT_GE(shown, c.min) << text.toStdString();
        EXPECT_LE(shown, c.max) << text.toStdString();
    }
    // The first compartment's controller holds 210 tenths.
    const fake::DemoPlant::Group* first = plant.Plant().FindGroup(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(plant.Plant().Value(*first, 1, rtl::Now()), 21.0);
}

TEST_F(OperatorRoad, AValueCellIsEditedWithAReasonAndItsHistory)
{
    TFrameViewTable2* table = LoggedInWithTheClimateTable();
    ASSERT_NE(table, nullptr);
    auto* grid = table->Grid();
    auto cellText = [&](int col, int row) {
        QString text;
        rtl::TColor gradient = 0;
        table->GridGetBoundText(grid, grid->GetColumn(col), grid->GetRowObject(row), text, gradient);
        return text;
    };
    // The value cell of row 2 in the first group column.
    const auto* row = static_cast<const TGridRowInfo*>(grid->GetRowObject(2));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Record, nullptr);
    TImplScadaGroupItem* group = table->GetRowGroup(row, 0);
    ASSERT_NE(group, nullptr);
    const TDefParameter* def = group->GetDefParameter(row->Record->ParID);
    ASSERT_NE(def, nullptr);
    const QString before = cellText(3, 2);

    // The edit: a number with a reason.
    struct Opened {
        std::size_t history = 0;
        QString firstEntry;
        QImage picture;
        std::string layout;
    };
    const auto edit = [&](const QString& number, const QString& reason) {
        Opened seen;
        const TDialogRunner previous = SetDialogRunner([&](QDialog& dialog) {
            // The editor frame stands apart from the dialog that hosts its panel.
            TfrmParsValueEdit* frame = nullptr;
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* found = dynamic_cast<TfrmParsValueEdit*>(widget))
                    frame = found;
            if (frame) {
                PumpUntil([&] { return frame->FParChanges->Loaded; }, 3000);
                PumpFor(50);
                seen.history = frame->ChangeItems().size();
                seen.firstEntry = seen.history > 0 ? frame->ChangeItems().front().Text : QString();
            }
            dialog.show();
            PumpFor(50);
            seen.picture = dialog.grab().toImage();
            seen.layout = LayoutFaultText(&dialog);
            if (number.isEmpty())
                return static_cast<int>(mrCancel);
            auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("txtValue"));
            value->setText(number);
            value->setModified(true);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtReason"))->setPlainText(reason);
            return static_cast<int>(mrOk);
        });
        // Enter on the selected value cell opens the editor.
        EnterOnCell(table, 3, 2);
        SetDialogRunner(previous);
        return seen;
    };
    // The day set temperature of the first compartment, 21 degrees: raised to 23.
    const Opened first = edit(QStringLiteral("23"), QStringLiteral("Teelt vraagt 23"));
    EXPECT_EQ(first.layout, "");
    ASSERT_EQ(server.ReceivedWith('P', 17).size(), 1u);
    TKPTObject sent;
    sent.LoadFromBytes(server.ReceivedWith('P', 17).front().stream);
    ASSERT_NE(sent.FindChild(1), nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(sent.FindChild(1)->AsInt32()), group->Terminal);
    const TKPTNode* groupNode = sent.FindChild(1)->FindChild(11);
    ASSERT_NE(groupNode, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(groupNode->AsInt32()), group->GroupID());
    const TKPTNode* record = groupNode->FindChild(2);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->Size(), 12u);
    EXPECT_EQ(GetU32(record->Data()), def->ParID);
    EXPECT_EQ(record->Type, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record->Data() + 4), 8), fake::F64(23));
    QString comment;
    EXPECT_TRUE(sent.GetChildString(100, comment));
    EXPECT_EQ(comment, QStringLiteral("Teelt vraagt 23"));
    EXPECT_EQ(first.history, 0u);
    ASSERT_TRUE(PumpUntil([&] { return cellText(3, 2) != before; }, 4000)) << before.toStdString();
    EXPECT_TRUE(before.startsWith(QStringLiteral("21"))) << before.toStdString();
    EXPECT_TRUE(cellText(3, 2).startsWith(QStringLiteral("23"))) << cellText(3, 2).toStdString();

    // Opened again, in both languages, the editor shows the logged change with its reason.
    const Opened dutch = edit(QString(), QString());
    EXPECT_EQ(dutch.history, 1u);
    EXPECT_TRUE(dutch.firstEntry.contains(QStringLiteral("Operator")) ||
                dutch.firstEntry.contains(QStringLiteral("operator")))
        << dutch.firstEntry.toStdString();
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    const Opened inEnglish = edit(QString(), QString());
    EXPECT_EQ(inEnglish.history, 1u);
    EXPECT_NE(inEnglish.picture, dutch.picture);
    const QString folderPath = qEnvironmentVariable("ZUR_TEST_PICTURES");
    if (!folderPath.isEmpty()) {
        dutch.picture.save(folderPath + QStringLiteral("/operator-road-editor-nl.png"));
        inEnglish.picture.save(folderPath + QStringLiteral("/operator-road-editor-en.png"));
    }

    // A change the server refuses: reported, and the cell keeps its value.
    server.Reply('P', 17, fake::Message('P', 12, QByteArray(4, 0)));
    const QString kept = cellText(3, 2);
    edit(QStringLiteral("22"), QStringLiteral("Nog warmer"));
    EXPECT_TRUE(PopupTexts().contains(CoreText(2421))) << PopupTexts().join('|').toStdString();
    PumpFor(1500);
    EXPECT_EQ(cellText(3, 2), kept);
    // The window closes as the operator closes it: the desktop's views go before the session.
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

// A value confirmed while the server is gone is not kept for later: the operator is told it was
// not sent, and the server, once back, receives no write.
TEST_F(OperatorRoad, AValueConfirmedWhileTheServerIsGoneIsToldAsNotSentAndNeverSentLate)
{
    TFrameViewTable2* table = LoggedInWithTheClimateTable();
    ASSERT_NE(table, nullptr);
    TVuskClient* session = TopServer()->Session();
    ASSERT_NE(session, nullptr);
    auto* grid = table->Grid();
    const auto cellText = [&] {
        QString text;
        rtl::TColor gradient = 0;
        table->GridGetBoundText(grid, grid->GetColumn(3), grid->GetRowObject(2), text, gradient);
        return text;
    };
    const QString before = cellText();
    const TDialogRunner previous = SetDialogRunner([&](QDialog& dialog) {
        auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("txtValue"));
        value->setText(QStringLiteral("22"));
        value->setModified(true);
        // The server stops while the operator types.
        server.StopListening();
        server.CloseLink();
        PumpUntil([&] { return !session->IsReady(); }, 5000);
        return static_cast<int>(mrOk);
    });
    EnterOnCell(table, 3, 2);
    SetDialogRunner(previous);
    ASSERT_FALSE(session->IsReady()) << "the link went";
    const QString notSent = CoreText(139960).arg(session->ServerInfo.ServerName);
    // Told once, in one strip: not also as a save that failed.
    EXPECT_EQ(PopupTexts().count(notSent), 1) << PopupTexts().join('|').toStdString();
    EXPECT_FALSE(PopupTexts().contains(CoreText(2421))) << PopupTexts().join('|').toStdString();

    // Back, the operator logs in again through the band.
    AnswerLogins(TypeOperatorAndLogIn);
    server.Listen();
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 15000)) << "the session is ready again";
    answering.stop();
    PumpFor(1000);
    EXPECT_TRUE(server.ReceivedWith('P', 17).empty());
    EXPECT_EQ(cellText(), before);
    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

} // namespace

// The first page: the dashboard shows the plant's climate chambers and their alarms once the
// operator is in, in the station's language and in English.
TEST_F(OperatorRoad, ShowGraphOnATableCellOpensAGraphOfItsOwnWithThatParameter)
{
    TFrameViewTable2* table = LoggedInWithTheClimateTable();
    ASSERT_NE(table, nullptr);
    auto* grid = table->Grid();
    const auto* row = static_cast<const TGridRowInfo*>(grid->GetRowObject(2));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Record, nullptr);
    const TDefParameter* def = table->GetRowGroup(row, 0)->GetDefParameter(row->Record->ParID);
    ASSERT_NE(def, nullptr);

    // A right click on the cell and the menu's "Toon grafiek": the desktop opens a graph beside the table.
    BrakvelControls::TBrakvelUIHost* host = table->UIHost();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return host->width() > 300; }, 5000)) << host->width();
    const rtl::TRect cell = grid->CellRect(3, 2);
    const QPoint origin = host->mapFromGlobal(grid->ClientOriginOnScreen(grid));
    const QPointF at(origin.x() + (cell.Left + cell.Right) / 2.0, origin.y() + (cell.Top + cell.Bottom) / 2.0);
    bool picked = false;
    QTimer::singleShot(300, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* item : menu->actions())
                if (item->objectName() == QStringLiteral("mnuGenGraph1") && item->isVisible() && item->isEnabled()) {
                    picked = true;
                    item->trigger();
                    menu->close();
                }
    });
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, host->mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(host, &event);
    }
    // The grid lights the cell first and opens its menu from the event loop.
    ASSERT_TRUE(PumpUntil([&] { return picked; }, 3000));
    TfrmGraph* graph = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TfrmGraph*>(widget))
                graph = found;
        return graph && graph->ViewInfo() && graph->ViewInfo()->LineCount() == 1 && graph->isVisible();
    }, 5000));
    EXPECT_EQ(graph->ViewInfo()->LineAt(0)->Record->ParID, def->ParID);
    EXPECT_NE(table->parentWidget(), graph->parentWidget());

    form->close();
    ASSERT_TRUE(server.WaitForLinkClosed());
    form.reset();
}

TEST_F(OperatorRoad, TheDashboardShowsThePlantsClimateChambersAndTheirAlarms)
{
    TfrmDashBoard* dashboard = LoggedInDashboard();
    ASSERT_NE(dashboard, nullptr);
    const auto chambersShowing = [] {
        TScadaAppDidevoru* app = TScadaAppDidevoru::Instance();
        int showing = 0;
        for (int i = 0; app && i < app->Components->Count(); ++i)
            if (auto* tile = dynamic_cast<TFytoZuzudEdir*>(app->Components->GetItem(i)->Control);
                tile && tile->FirstValue && app->Components->GetItem(i)->IsShowing() &&
                !tile->FirstValue->Caption.isEmpty())
                ++showing;
        return showing;
    };
    ASSERT_TRUE(PumpUntil([&] { return chambersShowing() == 3; }, 8000)) << chambersShowing();
    EXPECT_FALSE(dashboard->WaitLabel->Visible);
    // Tiles built once the values were in, so they know their numbers and sort by them.
    std::vector<int> numbers;
    for (int i = 0; i < TScadaAppDidevoru::Instance()->Components->Count(); ++i)
        if (auto* tile = dynamic_cast<TFytoZuzudEdir*>(TScadaAppDidevoru::Instance()->Components->GetItem(i)->Control))
            numbers.push_back(tile->ChamberNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    // Each value shows with its unit: the temperature, the two percentages and the litres of the
    // first chamber, whose tile shows all four.
    TFytoZuzudEdir* first = nullptr;
    for (int i = 0; i < TScadaAppDidevoru::Instance()->Components->Count(); ++i)
        if (auto* tile = dynamic_cast<TFytoZuzudEdir*>(TScadaAppDidevoru::Instance()->Components->GetItem(i)->Control);
            tile && tile->ChamberNumber == 1)
            first = tile;
    ASSERT_NE(first, nullptr);
    const std::pair<BrakvelControls::TBrakvelParLabel*, const char*> units[] = {
        {first->FirstValue, "\u00B0C"}, {first->SecondValue, "%"}, {first->ThirdValue, "%"}, {first->FourthValue, "l"}};
    for (const auto& [label, unit] : units) {
        ASSERT_TRUE(label && label->Visible) << unit;
        EXPECT_TRUE(label->Caption.endsWith(QLatin1Char(' ') + QString::fromUtf8(unit))) << label->Caption.toStdString();
    }
    TFytoScadaAlarmImpl* alarms = TScadaAppDidevoru::Instance()->AlarmTile();
    ASSERT_NE(alarms, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !alarms->Alarms.empty(); }, 5000));
    form->MaximizeMdiChild(dashboard);
    PumpFor(100);
    const QImage home = Grab("dashboard-nl");

    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    PumpFor(100);
    EXPECT_NE(Grab("dashboard-en"), home);
    // The application and its tiles go while the program's fonts are there, as the dashboard's
    // close has them go.
    FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
    SetClimateChamberHooks({});
}

// A double click on a chamber's tile opens its cell over the dashboard: the climate graph asks the
// server for its series and draws them; the close button brings the tiles back.
TEST_F(OperatorRoad, ADoubleClickOnAChamberOpensItsCellWithTheClimateGraph)
{
    TFytoZuzudEdir* first = nullptr;
    TFytoCellView* view = DoubleClickedChamberCell(&first);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Visible);
    EXPECT_FALSE(first->Visible);
    ASSERT_NE(view->MainGraph, nullptr);
    ASSERT_FALSE(view->MainGraph->Series.empty());
    TScadaSerie* temperature = view->MainGraph->Series[0];
    ASSERT_TRUE(PumpUntil([&] { return temperature->Loaded != 0 && !temperature->Samples.empty(); }, 5000));
    EXPECT_FALSE(server.ReceivedWith('L', 12).empty());
    PumpFor(100);
    Grab("chamber-cell");

    // The floor-map and alarm pages are the real ones: the map makes a surface of each of
    // the chamber's water groups.
    view->PageTabs->SelectTab(TFytoCellView::FloorMapPage);
    ASSERT_NE(view->FloorMap, nullptr);
    auto* floorMap = dynamic_cast<TScadaAppFloormap*>(view->FloorMap->Control());
    ASSERT_NE(floorMap, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return floorMap->Surfaces.size() == 3; }, 5000)) << floorMap->Surfaces.size();
    view->PageTabs->SelectTab(TFytoCellView::AlarmPage);
    EXPECT_NE(dynamic_cast<TScadaAppAlarm*>(view->AlarmOverview), nullptr);

    view->CloseClick();
    PumpFor(50);
    EXPECT_FALSE(view->Visible);
    EXPECT_TRUE(first->Visible);
    CloseChamberCells();
}

TEST_F(OperatorRoad, TheMessagesTabOpensTheChatAndALogbookEntryReachesTheServer)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return session->ParametersClient->ValuesReceived; }, 5000));
    // The installation holds a logbook entry, a message to the operator and one between others.
    const auto held = [&] {
        std::vector<fake::ChatMessage> messages;
        for (const fake::TreeNode& record : plant.Tables().Records(fake::ChatTableID))
            messages.push_back(fake::ChatMessageOf(record));
        return messages;
    }();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].recipient, 0u);
    EXPECT_EQ(held[1].recipient, session->Session->UserID);
    EXPECT_NE(held[2].recipient, session->Session->UserID);

    const auto click = [](QWidget* target, const QPoint& at) {
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons down = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, down, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    };
    const rtl::TRect tab = form->mnuBar->Items().GetItem(2)->ItemRect();
    click(form->mnuBar, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    TfrmChatMessages* chat = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if ((chat = dynamic_cast<TfrmChatMessages*>(window->widget())))
                return chat->FClient == session && session->Tables->ChatMessages->Count() == 3;
        return false;
    }, 5000));
    PumpFor(100);
    // The session counted no unread message before the window loaded the chat, so the window
    // opened on the logbook; the operator turns to the new messages: his and the logbook entry.
    chat->mnuMessages->SetSelectedIndex(TMessagesInfoList::ModeNew);
    chat->mnuMessagesClick();
    PumpFor(50);
    ASSERT_EQ(chat->FInfoList->Count(), 2);
    EXPECT_EQ(chat->FInfoList->RowAt(0)->Record->RecipientID, session->Session->UserID);
    Grab("chat-dutch");
    LanguageItem(2)->trigger();
    PumpFor(100);
    EXPECT_EQ(chat->windowTitle(), QStringLiteral("Messages"));
    Grab("chat-english");

    // The logbook tab, a new entry, sent.
    chat->mnuMessages->SetSelectedIndex(TMessagesInfoList::ModeLogbook);
    chat->mnuMessagesClick();
    PumpFor(50);
    server.ClearReceived();
    chat->mnuMessageCreateClick();
    ASSERT_FALSE(chat->panNewMessage->isHidden());
    chat->txtMessage->setPlainText(QStringLiteral("Kas 2: luchtramen nagekeken — motor vervangen"));
    EXPECT_TRUE(chat->btnSend->isEnabled());
    Grab("chat-composing");
    chat->btnSend->click();
    const auto posts = server.ReceivedWith('t', 6);
    ASSERT_EQ(posts.size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(posts[0].stream);
    ASSERT_EQ(tree.Children().Count(), 1);
    TKPTNode* record = tree.Children()[0];
    ASSERT_EQ(record->Size(), 36u);
    const QByteArray header(reinterpret_cast<const char*>(record->Data()), 36);
    EXPECT_EQ(fake::U32At(header, 8), session->Session->UserID);
    EXPECT_EQ(fake::U32At(header, 16), static_cast<std::uint32_t>('G'));
    EXPECT_EQ(fake::U32At(header, 20), 0u);
    QString text;
    ASSERT_TRUE(record->GetChildString(1, text));
    EXPECT_EQ(text, QStringLiteral("Kas 2: luchtramen nagekeken — motor vervangen"));
    EXPECT_TRUE(chat->panNewMessage->isHidden());
    // Reading marks the newest message read at the server.
    const auto marks = server.ReceivedWith('U', 61);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(fake::U32At(marks.back().payload, 2), session->Session->UserID);
    EXPECT_EQ(session->Session->LastReadMessageID, fake::U32At(marks.back().payload, 6));
    Grab("chat-sent");
}

TEST_F(OperatorRoad, TheAdministratorOpensTheUserManagerAndRenamesAUserAtTheServer)
{
    TVuskClient* session = LoggedInWindow(TypeAdminAndLogIn);
    ASSERT_NE(session, nullptr);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    node->ShowUserManager(nullptr);
    TfrmUserMgr* manager = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if ((manager = dynamic_cast<TfrmUserMgr*>(window->widget())))
                return manager->FSession == session && manager->FUsersInfo->Count() == 3;
        return false;
    }, 5000));
    PumpFor(100);
    Grab("user-manager-dutch");
    LanguageItem(2)->trigger();
    PumpFor(100);
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("User management"));
    Grab("user-manager-english");

    // The operator's full name, edited in the grid and posted when the row is left.
    TVuskDrawGrid* grid = manager->grdUsers;
    int row = -1;
    for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
        if (manager->FUsersInfo->GetRow(i)->User->UserName == QStringLiteral("operator"))
            row = i + 1;
    ASSERT_GT(row, 0);
    grid->SetRow(row);
    grid->SetCol(grid->IndexOfVisibleColumnId(2));
    grid->setFocus();
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    const auto key = [&](int code, const QString& text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, code, Qt::NoModifier, text);
            QApplication::sendEvent(editor, &event);
        }
    };
    key(Qt::Key_End, QString());
    for (const QChar c : QStringLiteral(" kas 2"))
        key(0, QString(c));
    key(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(grid->Post());
    ASSERT_TRUE(PumpUntil([&] {
        TUserRecord* stored = session->Tables->Users->FindByID(11);
        return stored && stored->Name == QStringLiteral("Operator kas 2");
    }, 5000));
    bool kept = false;
    for (const fake::TreeNode& record : plant.Tables().Records(4))
        for (const fake::TreeNode& text : record.children)
            kept = kept || (text.id == 2 && text.payload == QByteArray("Operator kas 2"));
    EXPECT_TRUE(kept);
    Grab("user-manager-edited");

    // On the groups tab the service engineer joins "Kasbeheer" through the members panel.
    manager->mnuSelectTab->SetSelectedIndex(1);
    manager->mnuSelectTabClick();
    ASSERT_EQ(manager->FGroupsInfo->Count(), 1);
    TVuskDrawGrid* groups = manager->grdGroups;
    groups->SetRow(1);
    groups->SetCol(groups->IndexOfVisibleColumnId(4));
    QString members;
    manager->grdGroupsGetBoundEditText(groups, groups->FindColumnById(4), groups->GetRowObject(1), members);
    int engineer = -1;
    for (std::size_t i = 0; i < manager->FFilterCandidates.size(); ++i)
        if (manager->FFilterCandidates[i]->Kind == 'U' && manager->FFilterCandidates[i]->ID == 12)
            engineer = static_cast<int>(i);
    ASSERT_GE(engineer, 0);
    manager->cboFilter->SetItemIndex(engineer);
    manager->cboFilterClick();
    ASSERT_TRUE(groups->Post());
    ASSERT_TRUE(PumpUntil([&] {
        for (const fake::TreeNode& record : plant.Tables().Records(17))
            for (const fake::TreeNode& text : record.children)
                if (text.id == 3 && text.payload.contains("U12"))
                    return true;
        return false;
    }, 5000));
    QString shown;
    manager->grdGroupsGetBoundText(groups, groups->FindColumnById(4), groups->GetRowObject(1), shown);
    EXPECT_EQ(shown, QStringLiteral("Operator kas 2, Ruud Verbeek"));
    Grab("user-manager-groups");
}

TEST_F(OperatorRoad, TheAdministratorGivesASiteItsFirstAccessRuleInThePropertiesDialog)
{
    TVuskClient* session = LoggedInWindow(TypeAdminAndLogIn);
    ASSERT_NE(session, nullptr);
    TNodeServer* server = TopServer();
    ASSERT_NE(server, nullptr);
    TNodeSite* site = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; server->Children && i < server->Children->Count(); ++i)
            if ((site = dynamic_cast<TNodeSite*>(server->Children->GetNode(i))))
                return true;
        return false;
    }, 5000));
    const auto siteAcl = [&] {
        for (const fake::TreeNode& record : plant.Tables().Records(23))
            if (fake::U32At(record.payload, 0) == static_cast<std::uint32_t>(site->ID))
                return fake::U32At(record.payload, 4);
        return 0u;
    };
    ASSERT_EQ(siteAcl(), 0u);
    // In the dialog: the first level row gets the write right, which gives the site its ACL.
    QString header;
    QImage picture;
    // Plays the dialog once it runs modally.
    QTimer player;
    player.setInterval(20);
    QObject::connect(&player, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* frame = dialog ? dynamic_cast<TfrmAcl*>(dialog->findChild<QWidget*>(QStringLiteral("frmAcl"))) : nullptr;
        if (!frame) {
            if (dialog)
                dialog->close(); // some other dialog: the test fails below
            return;
        }
        player.stop();
        PumpUntil([&] { return frame->FAclList->Count() > 0; }, 10000);
        bool select = true;
        frame->grdAcls->SetRow(1);
        frame->grdAclsSelectCell(frame->grdAcls, 2, 1, select);
        TVuskDrawGrid* rights = frame->grdAuthFlags;
        const rtl::TRect cell = rights->CellRect(rights->IndexOfVisibleColumnId(2), 2);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        // The grid takes a press only with the focus, which a window gets once it is active.
        dialog->activateWindow();
        PumpUntil([&] {
            rights->setFocus();
            return rights->hasFocus();
        }, 5000);
        frame->grdAuthFlagsMouseDown(rights, ui::mbLeft, {}, at.x(), at.y());
        frame->grdAuthFlagsMouseUp(rights, ui::mbLeft, {}, at.x(), at.y());
        frame->CommitRights();
        PumpUntil([&] { return siteAcl() != 0; }, 10000);
        PumpFor(100);
        header = frame->labHeader2->text();
        picture = dialog->grab().toImage();
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            picture.save(QStringLiteral("%1/operator-road-site-access.png").arg(folder));
        dialog->close();
    });
    player.start();
    site->ShowProperties();
    player.stop();
    ASSERT_FALSE(picture.isNull()) << "the properties dialog hosted the access frame";
    const std::uint32_t acl = siteAcl();
    ASSERT_NE(acl, 0u);
    EXPECT_TRUE(header.endsWith(QStringLiteral(",AclID = %1").arg(acl))) << header.toStdString();
    bool stored = false;
    for (const fake::TreeNode& record : plant.Tables().Records(18))
        stored = stored || fake::U32At(record.payload, 4) == acl;
    EXPECT_TRUE(stored);
}

TEST_F(OperatorRoad, TheServerNodesHolidaysCommandOpensTheDialogAndAHolidayAddedReachesTheServer)
{
    FreeViewerSingleton(TScadaAppHolidays::ApplicationType);
    RegisterHolidaysApp();
    TVuskClient* session = LoggedInWindow();
    ASSERT_NE(session, nullptr);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    // The command shows once the server's tables are in, as the operator meets it.
    ASSERT_TRUE(PumpUntil([&] { return session->IsReady(); }, 10000));
    const TNodeCommand* holidays = nullptr;
    for (const auto& command : node->Commands)
        if (command->CaptionTextID == 2041)
            holidays = command.get();
    ASSERT_NE(holidays, nullptr);
    QAction* item = form->ExplorerTree()->MakeCommandItem(*holidays);
    holidays->OnUpdate(item);
    EXPECT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled()) << "the operator's level 20 may change holidays";

    auto* app = dynamic_cast<TScadaAppHolidays*>(GetViewerSingleton(TScadaAppHolidays::ApplicationType));
    ASSERT_NE(app, nullptr);
    int shown = 0;
    SetDialogRunner([&](QDialog& dialog) {
        if (&dialog != app->Form)
            return mrOk;
        ++shown;
        dialog.show();
        THolidaysInfoList& list = *app->Control->Rows;
        EXPECT_TRUE(PumpUntil([&] { return list.Rows().Count() == 3; }, 5000)) << "the server's table 24";
        PumpFor(100);
        auto& grid = *list.Grid;
        EXPECT_TRUE(grid.InsertRow(true));
        const int row = grid.RowCount() - 1;
        grid.FocusCell(THolidaysInfoList::NameColumn, row, true, true);
        grid.SetEditText(THolidaysInfoList::NameColumn, row, QStringLiteral("Koningsdag"), true);
        grid.PostEdit();
        PumpFor(50);
        const QImage picture = dialog.grab().toImage();
        if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
            picture.save(QStringLiteral("%1/operator-road-holidays.png").arg(folder));
        app->OkClick();
        return dialog.result();
    });
    holidays->OnClick(item);
    SetDialogRunner({});
    EXPECT_EQ(shown, 1);
    bool stored = false;
    for (const fake::TreeNode& record : plant.Tables().Records(24))
        stored = stored || (!record.children.empty() && record.children[0].payload == QByteArray("Koningsdag"));
    EXPECT_TRUE(stored);
    FreeViewerSingleton(TScadaAppHolidays::ApplicationType);
}

namespace {

// The lamps' row of the lights form opens their day strategy: a changed point goes to the
// controller on OK, in the order and bytes it expects; Cancel sends nothing.
TEST_F(OperatorRoad, TheLampsRowOpensTheirStrategyAndOkWritesTheChangedPoint)
{
    RegisterStrategyImpls();
    RegisterAlternativeClockImpl();
    TVuskClient* session = LoggedInWindow();
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    const auto lights = [&]() -> TZuzudEdirStrategy* {
        TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
        TImplScadaGroupItem* group = list ? list->FindGroup(20) : nullptr;
        return group ? dynamic_cast<TZuzudEdirStrategy*>(group->Implementation) : nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] {
        return session->Tables->Nodes->Loaded && session->ParametersClient->ValuesReceived && lights() &&
               lights()->PointCount == 6;
    }, 8000));
    ASSERT_NE(TableFormNode(node), nullptr);
    auto* formNode = dynamic_cast<TNodeForm*>(FindNodeByData<TNodeNodeBase>(node, DemoInstallation::LightsFormNode));
    ASSERT_NE(formNode, nullptr);
    formNode->Open();
    TFrameViewTable2* table = nullptr;
    int lampsRow = -1;
    int lampsCol = -1;
    ASSERT_TRUE(PumpUntil([&] {
        table = nullptr;
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TFrameViewTable2*>(widget))
                table = found;
        if (!table || table->InitialFill())
            return false;
        auto* grid = table->Grid();
        for (int r = grid->FixedRows; r < grid->RowCount(); ++r) {
            const auto* row = static_cast<const TGridRowInfo*>(grid->GetRowObject(r));
            if (!row || !row->Record || row->Record->ParID != 25)
                continue;
            for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
                if (const TImplScadaGroupItem* g = table->GetRowGroup(row, c - grid->FixedCols()); g && g->GroupID() == 12) {
                    lampsRow = r;
                    lampsCol = c;
                }
        }
        return lampsRow >= 0;
    }, 5000));

    // Enter on the lamps' strategy cell; in the editor the 06:00 point goes from 80 to 70 and OK.
    auto* grid = table->Grid();
    const auto pressEnter = [&] {
        grid->SetCol(lampsCol);
        grid->SetRow(lampsRow);
        grid->Selections = {ui::TGridRect{lampsCol, lampsRow, lampsCol, lampsRow}};
        QChar enter(ui::VK_RETURN);
        table->GridKeyPress(grid, enter);
    };
    const auto button = [](QDialog& dialog, std::int32_t textID) -> QAbstractButton* {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&dialog) && b->text() == CoreText(textID))
                return b;
        return nullptr;
    };
    int shownPoints = -1;
    bool drawn = false;
    server.ClearReceived();
    SetDialogRunner([&](QDialog& dialog) {
        TStrategyControl* control = lights() ? lights()->EditorControl : nullptr;
        if (!control || control->Strategies.empty())
            return static_cast<int>(mrCancel);
        TStrategy& s = *control->Strategies[0];
        shownPoints = s.GetPointCount();
        dialog.show();
        PumpFor(100);
        const QImage picture = dialog.grab().toImage();
        if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
            picture.save(QStringLiteral("%1/operator-road-strategy.png").arg(folder));
        // The strategy's own colour, blue, draws its line.
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x) {
                const QColor c(picture.pixel(x, y));
                drawn = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            }
        // The strategy drives the lamps' level, a percentage: the value axis spans it and a typed
        // level stands.
        EXPECT_EQ(s.TargetParameter->ParID, 1u);
        EXPECT_EQ(s.QuantityRanges.size(), 1u);
        EXPECT_EQ(s.QuantityRanges.empty() ? 0 : s.QuantityRanges[0].Key, 1);
        EXPECT_EQ(s.Lower, 0);
        EXPECT_EQ(s.Upper, 100);
        for (int i = 0; i < s.GetPointCount(); ++i)
            if (s.GetPoint(i)->Minutes == 360)
                control->Grid()->SetValueText(*s.GetPoint(i), QStringLiteral("70"));
        if (QAbstractButton* ok = button(dialog, 10110))
            ok->click();
        return dialog.result();
    });
    pressEnter();
    SetDialogRunner({});
    EXPECT_EQ(shownPoints, 6);
    EXPECT_TRUE(drawn);
    const std::vector<fake::Frame> sets = server.ReceivedWith('P', 17);
    ASSERT_EQ(sets.size(), 5u);
    using fake::SentChange;
    EXPECT_EQ(fake::ChangesOf(sets[0]), (std::vector<SentChange>{{20, 2, 1}, {20, 6, 1}, {20, 40, 7}, {20, 92, 0}}));
    // The demo's six points come back as they were stored, the first group naming the second,
    // with the one value changed.
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> points;
    for (const SentChange& c : fake::ChangesOf(sets[1]))
        points[{c.group, c.parID}] = c.value;
    EXPECT_EQ(points.size(), 1u + 6 * 4);
    EXPECT_EQ(points[std::pair(21u, 1u)], 2);
    std::vector<std::array<double, 4>> written;
    for (int k = 0; k < 6; ++k) {
        const std::uint32_t group = k < 4 ? 21 : 22;
        const std::uint32_t base = 2 + 4 * (k % 4);
        written.push_back({points[{group, base}], points[{group, base + 1}], points[{group, base + 2}],
                           points[{group, base + 3}]});
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::array<double, 4>>{{2, 6, 360, 70},
                                                          {2, 6, 1320, 0},
                                                          {2, 6, 0x8000 + 120, 40},
                                                          {2, 6, 0x9000 + 0x0800 + 30, 80},
                                                          {7, 7, 480, 60},
                                                          {7, 7, 1200, 0}}));
    EXPECT_EQ(fake::ChangesOf(sets[2]), (std::vector<SentChange>{{20, 1, 0}}));
    EXPECT_EQ(fake::ChangesOf(sets[3]), (std::vector<SentChange>{{20, 3, 6}, {20, 7, 1}}));
    EXPECT_EQ(fake::ChangesOf(sets[4]), (std::vector<SentChange>{{20, 1, 2}}));

    // Opened again and left with Cancel: nothing is sent.
    server.ClearReceived();
    int opened = 0;
    SetDialogRunner([&](QDialog& dialog) {
        ++opened;
        if (QAbstractButton* cancel = button(dialog, 10111))
            cancel->click();
        return dialog.result();
    });
    pressEnter();
    SetDialogRunner({});
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(server.ReceivedWith('P', 17).empty());
}

} // namespace
TEST_F(OperatorRoad, TheAdministratorMovesAValueInDesignModeAndUndoesIt)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    TVuskClient* session = LoggedInWindow(TypeAdminAndLogIn);
    ASSERT_TRUE(PumpUntil([&] {
        return session->Tables->Nodes->Loaded && session->Tables->Forms->Loaded &&
               session->ParametersClient->ValuesReceived;
    }, 5000));
    ASSERT_EQ(session->GetSessionLevel(), 40);
    TNodeServer* server = TopServer();
    ASSERT_NE(server, nullptr);
    TFrameVisual* picture = OpenPictureForm(server);
    ASSERT_NE(picture, nullptr);
    const auto serverLines = [&](std::uint32_t id) {
        for (const fake::TreeNode& record : plant.Tables().Records(fake::ObjectsPerFormTable))
            if (fake::PayloadWord(record, 0) == id)
                for (const fake::TreeNode& child : record.children)
                    if (child.id == 2)
                        return QString::fromUtf8(child.payload);
        return QString();
    };
    const QString stored = serverLines(1);
    ASSERT_TRUE(stored.contains(QStringLiteral("Left=132,Top=240"))) << stored.toStdString();

    // Design mode from the picture's menu on the main window's bar: the side panel shows the
    // designer's tools, and the picture's own menu no longer offers design mode.
    const QString edit = VuskCore->GetText(10308);
    ASSERT_TRUE(PumpUntil([&] { return BarEntries().contains(edit); }, 3000)) << BarEntries().join('|').toStdString();
    QMenu* editMenu = OpenBarEntry(edit);
    ASSERT_NE(editMenu, nullptr);
    ASSERT_EQ(ItemTexts(editMenu), QStringList({VuskCore->GetText(2609), VuskCore->GetText(2603)}));
    editMenu->hide();
    editMenu->actions()[1]->trigger();
    ASSERT_TRUE(picture->DesignMode);
    picture->PopupMenuFramePopup();
    EXPECT_FALSE(picture->mnuDesignMode->isVisible());
    ASSERT_TRUE(PumpUntil([&] { return picture->panConfigPanel->isVisible(); }, 5000));
    EXPECT_FALSE(picture->panDebugInfo->isHidden());
    // The side panel slides in.
    EXPECT_TRUE(PumpUntil([&] { return Shows(Grab("design-panel-dutch"), picture->panConfigPanel); }, 3000));
    const std::int32_t home = CurrentUserSettings.LanguageID;
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    PumpFor(100);
    EXPECT_EQ(picture->ckbShowGrid->text(), QStringLiteral("Show grid"));
    EXPECT_TRUE(PumpUntil([&] { return Shows(Grab("design-panel-english"), picture->panConfigPanel); }, 3000));
    EXPECT_NE(picture->panConfigPanel->grab().toImage(), QImage());
    LanguageItem(home)->trigger();
    PumpFor(50);
    EXPECT_NE(picture->ckbShowGrid->text(), QStringLiteral("Show grid"));

    // The value moves by 20 to the right and 10 up: the server gets its record with only the
    // geometry changed.
    auto* value = picture->FindControl(1);
    ASSERT_NE(value, nullptr);
    BrakvelControls::TBrakvelUIHost* host = picture->UIHost;
    const auto drag = [host](QPoint from, QPoint by) {
        const ui::TShiftState left = ui::TShiftState().Include(ui::ssLeft);
        host->MouseDown(ui::mbLeft, left, from.x(), from.y());
        host->MouseMove(left, from.x() + by.x(), from.y() + by.y());
        host->MouseUp(ui::mbLeft, ui::TShiftState(), from.x() + by.x(), from.y() + by.y());
    };
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(value, r);
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    drag(centre, {0, 0});
    ASSERT_EQ(picture->CurrentResizer->Target, value);
    drag(centre, {20, -10});
    QString moved = stored;
    moved.replace(QStringLiteral("Left=132,Top=240"), QStringLiteral("Left=152,Top=230"));
    ASSERT_TRUE(PumpUntil([&] { return serverLines(1) == moved; }, 5000)) << serverLines(1).toStdString();
    // With a change made and the value selected, Edit offers undo; the bar keeps its entries.
    EXPECT_FALSE(BarEntries().contains(VuskCore->GetText(2623)));
    editMenu = OpenBarEntry(edit);
    ASSERT_NE(editMenu, nullptr);
    EXPECT_TRUE(ItemTexts(editMenu).contains(VuskCore->GetText(2623))) << ItemTexts(editMenu).join('|').toStdString();
    editMenu->hide();

    // Ctrl+Z puts it back, there too.
    host->setFocus();
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    const std::size_t entries = picture->UndoList().size();
    QApplication::sendEvent(host, &undo);
    ASSERT_TRUE(PumpUntil([&] { return serverLines(1) == stored; }, 5000)) << serverLines(1).toStdString();
    EXPECT_EQ(picture->UndoList().size(), entries - 1);
    EXPECT_EQ(value->GetLeft(), 132);
    Grab("design-undone");

    // Design mode off as the operator closes the side panel: the grid goes and the picture's
    // menu offers design mode again, without the designer's commands.
    TPaintBox* bar = form->cfgPanTop;
    const QPointF glyph(bar->width() - 16, 14);
    ASSERT_TRUE(PumpUntil([&] {
        QMouseEvent over(QEvent::MouseMove, glyph, bar->mapToGlobal(glyph), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &over);
        QMouseEvent press(QEvent::MouseButtonPress, glyph, bar->mapToGlobal(glyph), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        return !picture->DesignMode;
    }, 5000));
    EXPECT_FALSE(picture->RootControl->ShowGrid);
    EXPECT_TRUE(PumpUntil([&] { return form->PanelConfig->width() == 0; }, 5000));
    picture->PopupMenuFramePopup();
    EXPECT_TRUE(picture->mnuDesignMode->isVisible());
    EXPECT_FALSE(picture->mnuDeleteControl->isVisible() || picture->mnuCopy->isVisible());
    Grab("design-mode-off");
    form->close();
    EXPECT_TRUE(this->server.WaitForLinkClosed());
}

// At 1280 x 1024 the designer adds a label and a value from the palette, double-clicks each new
// control and opens the parameter selector: the side panel fits the property grid into the room
// it has, and nothing the panel shows grows the main window past the screen.
TEST_F(OperatorRoad, NewControlsInDesignModeNeverGrowTheMainWindowPastTheScreen)
{
    TFrameVisual* picture = PictureInDesignModeAtFullScreen();
    ASSERT_NE(picture, nullptr);
    PumpFor(300);
    BrakvelControls::TBrakvelUIHost* host = picture->UIHost;
    const auto expectOnScreen = [&](const char* after) {
        EXPECT_LE(form->height(), 1024) << after;
        EXPECT_LE(form->minimumHeight(), 1024) << after;
        const QWidget* sheet = picture->tabBackground;
        const int gridFoot = picture->grdProperties->mapTo(sheet, QPoint(0, picture->grdProperties->height())).y();
        EXPECT_LE(gridFoot, sheet->height()) << "the property grid runs past the panel's foot " << after;
    };
    // The label, then the value with its longer list of properties.
    for (int row : {3, 6}) {
        SCOPED_TRACE(testing::Message() << "palette row " << row);
        const QPoint place = picture->NextFreePlace();
        picture->lstVisuControls->setCurrentRow(row);
        picture->lstVisuControlsDblClick();
        TVisuBase* added = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            for (int i = 0; i < picture->Background->GetControlCount() && !added; ++i)
                if (auto* control = dynamic_cast<TVisuBase*>(picture->Background->GetControl(i));
                    control && control->GetLeft() == place.x() && control->GetTop() == place.y())
                    added = control;
            return added != nullptr;
        }, 5000)) << "the new control to show at " << place.x() << "," << place.y();
        rtl::TRect r;
        BrakvelControls::TBrakvelControl::GetHostRect(added, r);
        const int x = (r.Left + r.Right) / 2;
        const int y = (r.Top + r.Bottom) / 2;
        for (ui::TShiftState shift : {ui::TShiftState().Include(ui::ssLeft),
                                      ui::TShiftState().Include(ui::ssLeft).Include(ui::ssDouble)}) {
            host->MouseDown(ui::mbLeft, shift, x, y);
            host->MouseUp(ui::mbLeft, ui::TShiftState(), x, y);
        }
        ASSERT_EQ(picture->CurrentResizer->Target, added);
        PumpFor(100);
        expectOnScreen("a double-click on the new control");
    }
    picture->imgParArrowClick();
    PumpFor(100);
    EXPECT_LE(form->height(), 1024) << "the parameter selector opened";
    Grab("design-new-controls");
}

// The designer chooses the value and moves into a value cell of the property grid beside its
// scroll bar: the grid keeps its names in view, also when the value is chosen again.
TEST_F(OperatorRoad, AWindowFreedWithAPictureInDesignModeLeavesNoTimerToFireIntoIt)
{
    TFrameVisual* picture = PictureInDesignModeAtFullScreen();
    ASSERT_NE(picture, nullptr);
    const int controls = picture->Background->GetControlCount();
    picture->lstVisuControls->setCurrentRow(3);
    picture->lstVisuControlsDblClick();
    ASSERT_TRUE(PumpUntil([&] { return picture->Background->GetControlCount() > controls; }, 5000))
        << "the label added from the palette";
    form.reset();
    // The views that went with the window asked it for timers as they closed: one left running
    // would tick into the freed window here.
    PumpFor(300);
}

TEST_F(OperatorRoad, ThePropertyGridKeepsItsNamesInViewInAValueCell)
{
    TFrameVisual* picture = PictureInDesignModeAtFullScreen();
    ASSERT_NE(picture, nullptr);
    TVuskDrawGrid* grid = picture->grdProperties;
    auto* value = picture->FindControl(1);
    ASSERT_NE(value, nullptr);
    const auto choose = [&] {
        rtl::TRect r;
        BrakvelControls::TBrakvelControl::GetHostRect(value, r);
        const int x = (r.Left + r.Right) / 2;
        const int y = (r.Top + r.Bottom) / 2;
        picture->UIHost->MouseDown(ui::mbLeft, ui::TShiftState().Include(ui::ssLeft), x, y);
        picture->UIHost->MouseUp(ui::mbLeft, ui::TShiftState(), x, y);
    };
    choose();
    ASSERT_EQ(picture->CurrentResizer->Target, value);
    ASSERT_TRUE(PumpUntil([&] { return grid->isVisible() && grid->RowCount() > 2; }, 5000)) << "the value's rows";
    int hintRow = -1;
    for (int i = 0; i < picture->PropertyList.Count() && hintRow < 0; ++i)
        if (static_cast<TVisuPropItem*>(picture->PropertyList.Objects(i))->PropInfo->Name == QLatin1String("Hint"))
            hintRow = i + grid->FixedRows();
    ASSERT_GE(hintRow, 0);
    const auto namesShown = [&](const char* after) {
        EXPECT_EQ(grid->LeftCol(), 0) << after;
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << after;
        const rtl::TRect name = grid->CellRect(0, hintRow);
        EXPECT_EQ(name.Left, 0) << after;
        EXPECT_GT(name.Width(), 0) << after;
        EXPECT_LE(grid->CellRect(1, hintRow).Right, grid->viewport()->width()) << "the value column fits " << after;
    };
    namesShown("the value was chosen");

    EXPECT_EQ(grid->VisibleColCount(), 2) << "the value column whole in view beside the scroll bar";

    // Into the hint's value, where an edit starts and Return ends it.
    grid->SetRow(hintRow);
    grid->SetCol(1);
    ASSERT_EQ(grid->Col(), 1);
    namesShown("the hint's value became current");
    Grab("property-grid-value-current");

    // Let go with Esc and chosen again.
    std::uint16_t escape = ui::VK_ESCAPE;
    picture->GeneralKeyDown(escape, ui::TShiftState());
    choose();
    ASSERT_TRUE(PumpUntil([&] { return grid->RowCount() > hintRow; }, 5000)) << "the value's rows again";
    namesShown("the value chosen again");
}

// The service engineer opens "Systeem setup..." on the server node: the terminals are listed; the
// explorer's "Kas 1 klimaat" shows its header, and a board on its bus its own.
TEST_F(OperatorRoad, TheServiceEngineerOpensSystemSetupAndPicksATerminalAndABoard)
{
    if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmSystemSetup2::ViewID))
        standIns.emplace_back(TfrmSystemSetup2::ViewID, entry->ViewClass);
    RegisterSystemSetupView();
    TVuskClient* session = LoggedInWindow(TypeServiceAndLogIn);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return session->Terminals->Count() == static_cast<int>(plant.Plant().Terminals().size()) &&
               session->Terminals->Valid;
    }, 8000));
    node->ShowSystemSetup(nullptr);
    TfrmSystemSetup2* setup = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if ((setup = dynamic_cast<TfrmSystemSetup2*>(window->widget())))
                return setup->lstView->Items().Count() == static_cast<int>(plant.Plant().Terminals().size());
        return false;
    }, 5000));
    EXPECT_TRUE(setup->panDeviceInfo->isHidden());
    // The set-up window has the explorer show the terminals and their boards.
    EXPECT_TRUE(form->ExplorerTree()->VisibleKinds().test(50));
    EXPECT_TRUE(form->ExplorerTree()->VisibleKinds().test(51));
    EXPECT_FALSE(form->ExplorerTree()->AlarmSummaryFlag());
    Grab("system-setup-terminals");

    // The explorer files the terminals under their sites once the sites' content is in, which on
    // a loaded machine may come after the terminal list.
    TNodeCanTerm* kas1 = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        kas1 = static_cast<TNodeCanTerm*>(FindNodeMatching(node, [](TBaseNode* n) {
            auto* terminal = dynamic_cast<TNodeCanTerm*>(n);
            return terminal && terminal->TerminalEntry && terminal->TerminalEntry->GetData() &&
                   terminal->TerminalEntry->GetData()->Name == QStringLiteral("Kas 1 klimaat");
        }));
        return kas1 != nullptr;
    }));
    kas1->Parent->GetTreeNode()->setExpanded(true);
    form->ExplorerTree()->setCurrentItem(kas1->GetTreeNode());
    PumpFor(50);
    ASSERT_EQ(setup->FDevice, static_cast<TExBaseDevice*>(kas1->TerminalEntry));
    EXPECT_FALSE(setup->panDeviceInfo->isHidden());
    Grab("system-setup-terminal");

    TNodeDevice* board = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        board = static_cast<TNodeDevice*>(FindNodeByKey(kas1, 0xFF0C, TNodeDevice::NodeKind));
        return board && board->DeviceEntry;
    }, 5000));
    kas1->GetTreeNode()->setExpanded(true);
    form->ExplorerTree()->setCurrentItem(board->GetTreeNode());
    PumpFor(50);
    ASSERT_EQ(setup->FDevice, board->DeviceEntry);
    EXPECT_EQ(setup->FDevice->GetData()->Name, QStringLiteral("Klimaat IO cel 1"));
    Grab("system-setup-board");
}

TEST_F(OperatorRoad, TheServiceEngineerOpensTheDefinitionsEditorFromTheDatabaseMenu)
{
    ASSERT_NO_FATAL_FAILURE(LoggedInWithTheEditorsKinds());
    PumpFor(50);
    // Without management mode the bar has no Database entry.
    EXPECT_FALSE(BarEntries().contains(VuskCore->GetText(99764)));
    EnterManagementMode();
    if (HasFatalFailure())
        return;

    // Database, "Applicatie-instellingen": the editor on the sample definitions.
    TfrmAppSetup* editor = EditorFromTheDatabaseMenu();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Applicaties Databate Setup"));
    EXPECT_EQ(form->MdiArea->activeSubWindow(), editor->parentWidget());
    // The tree's nodes write through this window, and the explorer offers their kinds by name.
    EXPECT_EQ(FindDefinitionsEditor(), static_cast<IDefinitionsEditor*>(editor));
    EXPECT_EQ(OpenDefinitionsEditor(), static_cast<IDefinitionsEditor*>(editor));
    for (auto [kind, caption] : {std::pair{63, 2822}, std::pair{61, 2894}, std::pair{64, 2827}, std::pair{65, 2830}})
        EXPECT_EQ(NodeTypeEntry(kind).CaptionTextID, caption) << kind;
    PumpFor(50);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    // Its View and Options menus stand on the main window's bar.
    for (std::int32_t id : {123, 2806})
        EXPECT_TRUE(BarEntries().contains(VuskCore->GetText(id))) << id << " "
                                                                  << BarEntries().join(QLatin1Char('|')).toStdString();
    QMenu* view = OpenBarEntry(VuskCore->GetText(123));
    ASSERT_NE(view, nullptr);
    QAction* translate = ItemLike(view, editor->mnuTranslate->menuAction());
    ASSERT_NE(translate, nullptr);
    ASSERT_NE(translate->menu(), nullptr);
    QStringList offered;
    for (QAction* item : translate->menu()->actions())
        if (item->isVisible() && !item->isSeparator())
            offered << item->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("2 kolommen"), QStringLiteral("3 Kolommen"),
                                    QStringLiteral("4 Kolommen"), QStringLiteral("Uitschakelen")}));
    view->hide();
    // The window draws its panels and grids: the grab is not one plain colour.
    const QImage own = editor->grab().toImage();
    EXPECT_GT(own.width(), 600);
    std::set<QRgb> colours;
    for (int y = 0; y < own.height(); y += 3)
        for (int x = 0; x < own.width(); x += 3)
            colours.insert(own.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    Grab("definitions-editor-nl");
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        own.save(folder + QStringLiteral("/operator-road-definitions-editor-window-nl.png"));

    // The explorer holds the editor's folders only while it is active.
    TVuskTreeView* tree = form->ExplorerTree();
    const auto topCaptions = [tree] {
        QStringList captions;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            captions << tree->topLevelItem(i)->text(0);
        return captions;
    };
    EXPECT_EQ(topCaptions(), (QStringList{QStringLiteral("Applicaties"), QStringLiteral("Devices"),
                                          QStringLiteral("Tabellen")}));
    const auto selectNode = [&](TBaseNode* picked) {
        for (TBaseNode* above = picked->Parent; above; above = above->Parent)
            if (above->GetTreeNode())
                above->GetTreeNode()->setExpanded(true);
        tree->setCurrentItem(picked->GetTreeNode());
        PumpFor(20);
    };
    selectNode(editor->FRootApplications);
    EXPECT_EQ(editor->FViewMode, 2);
    EXPECT_TRUE(editor->grdApplications->isVisible());
    EXPECT_GT(editor->grdApplications->RowCount(), 1);
    auto* application = static_cast<TNodeDBApplication*>(FindNodeMatching(editor->FRootApplications, [](TBaseNode* n) {
        auto* app = dynamic_cast<TNodeDBApplication*>(n);
        return app && app->GroupsView() && app->GroupsView()->Count() > 0;
    }));
    ASSERT_NE(application, nullptr);
    selectNode(application);
    EXPECT_EQ(editor->FViewMode, 3);
    EXPECT_TRUE(editor->grdAppGroups->isVisible());
    EXPECT_GT(editor->grdAppGroups->RowCount(), 1);
    EXPECT_GT(editor->mnuVersions->MenuItems().Count(), 1) << "the application's versions in the chooser";
    Grab("definitions-editor-application-nl");

    // The application's Export... writes a definitions database and an XML file, and the
    // folder's Import... reads both back: nothing is newer, so the definitions stay as they were.
    struct ChosenFiles : sys::ISaveFileDialog, sys::IOpenFileDialog {
        bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
        {
            offeredNames << request.FileName;
            chosen = next;
            return true;
        }
        bool Execute(const sys::OpenFileRequest&, QString& chosen) override
        {
            chosen = saved.value(0);
            return !saved.isEmpty();
        }
        bool ExecuteMany(const sys::OpenFileRequest&, QStringList& chosen) override
        {
            chosen = saved;
            return !saved.isEmpty();
        }
        QString next;
        QStringList saved;
        QStringList offeredNames;
    } files;
    QStringList told;
    SetDialogRunner([&told](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        told << (box ? box->text() : dialog.windowTitle());
        return int(mrNo); // the converted XML is read whole, then left out of the definitions
    });
    sys::SetSaveFileDialog(&files);
    sys::SetOpenFileDialog(&files);
    const int applicationsBefore = SysDB->Applications->Count();
    const int parametersBefore = SysDB->Parameters->Count();
    for (const char* name : {"export.sqlite", "export.xml"}) {
        files.next = folder.filePath(QLatin1String(name));
        application->ExportClick(nullptr);
        PumpFor(20);
        EXPECT_GT(QFileInfo(files.next).size(), 0) << name;
        files.saved << files.next;
    }
    ASSERT_EQ(files.offeredNames.size(), 2);
    EXPECT_FALSE(files.offeredNames.front().isEmpty()) << "the node's name is offered";
    editor->ImportApplications();
    PumpFor(20);
    sys::SetSaveFileDialog(nullptr);
    sys::SetOpenFileDialog(nullptr);
    SetDialogRunner({});
    EXPECT_EQ(SysDB->Applications->Count(), applicationsBefore);
    EXPECT_EQ(SysDB->Parameters->Count(), parametersBefore);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString(); // the XML's question
    selectNode(application);

    TBaseNode* group = FindNodeMatching(application, [](TBaseNode* n) { return n->Kind == 64; });
    ASSERT_NE(group, nullptr);
    selectNode(group);
    EXPECT_EQ(editor->FViewMode, 7);
    EXPECT_TRUE(editor->grdParameters->isVisible());
    EXPECT_GT(editor->grdParameters->RowCount(), 1);
    QString firstText;
    editor->grdParameters->OnGetBoundText(editor->grdParameters, editor->grdParameters->FindColumnById(2000),
                                          editor->grdParameters->GetRowObject(1), firstText);
    EXPECT_FALSE(firstText.isEmpty()) << "the parameters show their texts";
    Grab("definitions-editor-parameters-nl");
    if (TNodeDBAlarms* alarms = application->AlarmsNode()) {
        selectNode(alarms);
        EXPECT_EQ(editor->FViewMode, 8);
        EXPECT_TRUE(editor->grdAlarms->isVisible());
    }
    selectNode(FindNodeByKey(editor->FRootTables, 1, 62));
    EXPECT_EQ(editor->FViewMode, 10);
    EXPECT_TRUE(editor->grdUnits->isVisible());
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("Eenheden"));
    EXPECT_GT(editor->grdUnits->RowCount(), 1) << "the sample units";
    selectNode(group);
    const QString groupTitle = editor->Label1->text();

    // English from the language menu re-captions it.
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    EXPECT_TRUE(PumpUntil([&] { return editor->windowTitle() == QStringLiteral("Applications Database Setup"); },
                          10000));
    EXPECT_TRUE(PumpUntil([&] { return BarEntries().contains(QStringLiteral("Options")); }, 10000))
        << BarEntries().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(editor->N2kolommen1->text(), QStringLiteral("2 columns"));
    EXPECT_TRUE(PumpUntil([&] { return topCaptions().contains(QStringLiteral("Applications")); }, 10000))
        << topCaptions().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(editor->Label1->text(), groupTitle) << "the shown group keeps its title";
    Grab("definitions-editor-parameters-en");
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        editor->grab().save(folder + QStringLiteral("/operator-road-definitions-editor-window-en.png"));

    // Closing takes it out of the window list, its menus off the bar and its tab away.
    int definitionsChanged = 0;
    SubscribeEvent(1, +[](void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t) {
        if (code == 20)
            ++*static_cast<int*>(data);
    }, &definitionsChanged);
    EXPECT_TRUE(CloseEditor(editor));
    EXPECT_TRUE(PumpUntil([&] { return !BarEntries().contains(QStringLiteral("Options")); }, 10000));
    const auto editorTab = [&] {
        for (int i = 0; i < form->mnuBar->Items().Count(); ++i)
            if (form->mnuBar->Items().GetItem(i)->Tag == TfrmAppSetup::ViewID)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil([&] { return !editorTab(); }, 10000));
    UnsubscribeEvents(&definitionsChanged);
    // The exports stamped the application's export date: the sessions are told once.
    EXPECT_EQ(definitionsChanged, 1);
    // The folders leave with the window; the servers show again.
    EXPECT_TRUE(PumpUntil([&] { return !topCaptions().contains(QStringLiteral("Applications")); }, 10000));
    for (int i = 0; i < tree->GetTopLevelNodes()->Count(); ++i)
        EXPECT_LT(tree->GetTopLevelNodes()->GetNode(i)->Kind, 60);
    EXPECT_NE(TopServer(), nullptr);
    EXPECT_NE(TopServer()->GetTreeNode(), nullptr);
}

// A new application made from the editor's folder in the explorer is shown by that one node: the
// folders, told of the new record, neither drop the node being made nor add one of their own.
TEST_F(OperatorRoad, ANewApplicationFromTheEditorsFolderIsShownOnce)
{
    TfrmAppSetup* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenEditorInManagementMode(editor));
    TVuskTreeView* tree = form->ExplorerTree();
    TBaseNode* applications = nullptr;
    for (int i = 0; i < tree->GetTopLevelNodes()->Count(); ++i)
        if (TBaseNode* node = tree->GetTopLevelNodes()->GetNode(i); node->Kind == EditorNodeKind::RootFolder && node->ID == 1)
            applications = node;
    ASSERT_NE(applications, nullptr);
    const int before = SysDB->Applications->Count();

    const QString newApplication = VuskCore->GetText(2822);
    QTimer::singleShot(0, tree, [&] {
        QAction* found = nullptr;
        for (QAction* item : tree->PopupMenu()->actions())
            if (item->menu())
                for (QAction* inner : item->menu()->actions())
                    found = inner->text() == newApplication ? inner : found;
        tree->PopupMenu()->close();
        ASSERT_NE(found, nullptr);
        found->trigger();
    });
    tree->DoContextPopup(tree->visualItemRect(applications->GetTreeNode()).center());
    ASSERT_EQ(SysDB->Applications->Count(), before + 1);
    auto* made = dynamic_cast<TNodeDBApplication*>(GetSelectedNode(tree));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Application(), nullptr);
    int shown = 0;
    const std::function<void(TBaseNode*)> count = [&](TBaseNode* node) {
        for (int i = 0; i < node->Children->Count(); ++i) {
            auto* child = node->Children->GetNode(i);
            if (auto* application = dynamic_cast<TNodeDBApplication*>(child); application && application->Application() == made->Application())
                ++shown;
            count(child);
        }
    };
    count(applications);
    EXPECT_EQ(shown, 1);
    SetDialogRunner([](QDialog&) { return static_cast<int>(mrNo); });
    EXPECT_TRUE(CloseEditor(editor));
    SetDialogRunner({});
}

// The service engineer opens "Systeem setup..." on the controllers' site and picks controller A:
// its interfaces appear below its node, the first fan bus lists its six fans under the interface
// header; controller B shows its two legacy interfaces.
TEST_F(OperatorRoad, TheServiceEngineerSeesAControllersInterfacesAndFans)
{
    for (std::int32_t id : {TfrmSystemSetup2::ViewID, 2004, 2006, 2008, 2009, 2010, 2013, 2017, 2032, 2035, 2041})
        if (TViewerObjectDef* entry = FindViewerObjectDef(id))
            standIns.emplace_back(id, entry->ViewClass);
    RegisterSystemSetupView();
    RegisterControllerTool();
    TVuskClient* session = LoggedInWindow(TypeServiceAndLogIn);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return session->Terminals->Count() == static_cast<int>(plant.Plant().Terminals().size()) &&
               session->Terminals->Valid;
    }, 8000));
    const auto deviceNode = [&](std::uint8_t address) -> TNodeDevice* {
        return static_cast<TNodeDevice*>(FindNodeMatching(node, [address](TBaseNode* n) {
            auto* device = dynamic_cast<TNodeDevice*>(n);
            const TBaseDeviceData* data = device && device->DeviceEntry ? device->DeviceEntry->GetData() : nullptr;
            return data && data->TerminalID == fake::DemoBus::ControllerTerminal && data->Address == (0xFF00 | address);
        }));
    };
    TNodeDevice* a = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (a = deviceNode(fake::DemoBus::ControllerA)) != nullptr; }));
    auto* site = static_cast<TNodeSite*>(FindAncestorOfKind(a, TNodeSite::NodeKind));
    ASSERT_NE(site, nullptr);
    site->ExecuteSystemSetup(nullptr);
    TfrmSystemSetup2* setup = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if ((setup = dynamic_cast<TfrmSystemSetup2*>(window->widget())))
                return setup->lstView->Items().Count() > 0;
        return false;
    }, 5000));
    const auto select = [&](TBaseNode* picked) {
        for (TBaseNode* above = picked->Parent; above; above = above->Parent)
            if (above->GetTreeNode())
                above->GetTreeNode()->setExpanded(true);
        form->ExplorerTree()->setCurrentItem(picked->GetTreeNode());
        PumpFor(20);
    };
    // The window's polling runs from the program's idle time, which this loop does not have.
    const auto run = [&](const std::function<bool()>& done) {
        return PumpUntil([&] {
            bool idle = true;
            setup->OnMainTask(idle);
            return done();
        });
    };
    const auto interfaceNodes = [](TBaseNode* device) {
        TNodeList nodes;
        FindNodesOfKind(device, nodes, TNodeDeviceInterface::NodeKind, false);
        return nodes;
    };

    select(a);
    ASSERT_TRUE(run([&] { return interfaceNodes(a).size() == 5; }));
    auto* tool = dynamic_cast<TToolApp_Tarn*>(setup->FToolApp.data());
    ASSERT_NE(tool, nullptr);
    const TNodeList nodes = interfaceNodes(a);
    EXPECT_EQ(nodes[0]->Caption, QStringLiteral("RS-485-1"));
    EXPECT_EQ(nodes[2]->Caption, QStringLiteral("MP-Bus-1"));
    for (TBaseNode* n : nodes)
        EXPECT_NE(n->Image, nullptr) << n->Caption.toStdString();
    // The first fan bus: its six fans under the interface header, in Dutch and in English.
    select(nodes[0]);
    ASSERT_TRUE(run([&] { return setup->lstView->Items().Count() == 6 && !setup->lstView->isHidden(); }));
    TfrmToolTarn* frame = tool->ControllerFrame;
    EXPECT_EQ(frame->panInterface->parentWidget(), setup->panDevice);
    EXPECT_FALSE(frame->panInterface->isHidden());
    ASSERT_NE(frame->Interface, nullptr);
    EXPECT_EQ(frame->Interface->BusNo(), 1u);
    EXPECT_EQ(InterfaceTypeName(frame->EditType), QStringLiteral("VKR ( Modbus RTU )"));
    EXPECT_EQ(frame->Interface->BaudRate, 19200u);
    // The first status round, without its five seconds' wait: the fifth fan warns.
    tool->Fans->PollTimer.Force();
    ASSERT_TRUE(run([&] { return tool->Fans->Count() == 9 && tool->Fans->Item(8)->FanStatus != 0; }));
    EXPECT_TRUE(tool->Fans->Item(4)->HasWarning());
    const QImage dutch = Grab("controller-fans-nl");
    const std::int32_t home = CurrentUserSettings.LanguageID;
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    PumpFor(50);
    EXPECT_NE(Grab("controller-fans-en"), dutch);
    if (QAction* back = LanguageItem(home))
        back->trigger();

    // The header's "<" goes back to the controller's interfaces.
    const rtl::TRect& backField = frame->FieldRects[TfrmToolTarn::FieldBack];
    const QPoint at((backField.Left + backField.Right) / 2, (backField.Top + backField.Bottom) / 2);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, frame->boxHeader->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame->boxHeader, &event);
    }
    ASSERT_TRUE(run([&] { return setup->lstView->Items().Count() == 5 && !setup->lstView->isHidden(); }));
    EXPECT_TRUE(frame->panInterface->isHidden());
    Grab("controller-interfaces");

    // Controller B: its two legacy interfaces.
    TNodeDevice* b = deviceNode(fake::DemoBus::ControllerB);
    ASSERT_NE(b, nullptr);
    select(b);
    ASSERT_TRUE(run([&] { return interfaceNodes(b).size() == 2; }));
    EXPECT_EQ(interfaceNodes(b)[1]->Caption, QStringLiteral("RS-485-2"));
    Grab("controller-legacy");
}

namespace {

// The text of a printed PDF as pdftotext gives it with those options.
QString PdfText(const QString& pdftotext, const QString& pdf, QStringList options)
{
    options << pdf << QStringLiteral("-");
    const TProgramRun run = RunProgram(pdftotext, options, 15000);
    EXPECT_TRUE(run.Ended) << "pdftotext reading " << pdf.toStdString();
    return QString::fromUtf8(run.Output);
}

} // namespace

TEST_F(OperatorRoad, TheTablePrintsThroughTheProgramsPreviewAndIntoAPdf)
{
    auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
    VuskPrinting::TVuskPrinter* engine = owned.get();
    engine->SetDialogs(std::make_unique<TConfirmingPrinterDialogs>());
    const QString pdf = folder.filePath(QStringLiteral("klimaat.pdf"));
    engine->Printer().setOutputFileName(pdf);
    engine->Printer().setPageSize(QPageSize(QPageSize::A4));
    SetVuskPrinter(std::move(owned));
    struct TEngineGone {
        ~TEngineGone() { SetVuskPrinter(nullptr); }
    } engineGone;

    TFrameViewTable2* table = LoggedInWithTheClimateTable();
    ASSERT_NE(table, nullptr);
    emit form->mnuFile->aboutToShow();
    ASSERT_TRUE(form->mnuFilePrintPreview->isEnabled());

    // File > Print preview: the program's own preview of the table's page, in either language.
    const std::int32_t home = CurrentUserSettings.LanguageID;
    ASSERT_EQ(home, 1);
    for (std::int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        // The language menu offers only the languages not in use.
        if (QAction* item = LanguageItem(language))
            item->trigger();
        ASSERT_EQ(CurrentUserSettings.LanguageID, language);
        int previews = 0;
        SetDialogRunner([&](QDialog& dialog) {
            auto* preview = dynamic_cast<VuskPrinting::TfrmPrintPreview*>(&dialog);
            EXPECT_NE(preview, nullptr);
            if (!preview)
                return 0;
            ++previews;
            preview->show();
            QCoreApplication::processEvents();
            const QString caption = preview->windowTitle();
            EXPECT_TRUE(caption.startsWith(language == 1 ? QStringLiteral("Afdrukvoorbeeld [") : QStringLiteral("Print preview [")))
                << caption.toStdString();
            EXPECT_TRUE(caption.contains(QStringLiteral("Klimaat kas 1"))) << caption.toStdString();
            // The table asks for no cover page: its one page of rows on the stationery, with the
            // green band at the foot.
            EXPECT_EQ(engine->PageCount, 1);
            const QImage page = preview->PageImages[0];
            EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 3), QColor(0x92, 0xC0, 0x1F));
            const QImage window = preview->grab().toImage();
            const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
            if (!folder.isEmpty())
                window.save(QStringLiteral("%1/operator-road-print-preview-%2.png").arg(folder).arg(language));
            preview->VuskToolbar1ClickItem(preview->VuskToolbar1, VuskPrinting::TfrmPrintPreview::btnClose);
            return preview->result();
        });
        form->mnuFilePrintPreview->trigger();
        SetDialogRunner({});
        EXPECT_EQ(previews, 1);
        EXPECT_FALSE(engine->CoverPage);
    }
    LanguageItem(home)->trigger();

    // File > Print: the printer set-up, then the pages without a cover page into the file.
    form->mnuFilePrint->trigger();
    EXPECT_EQ(engine->PageCount, 1);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
    written.close();

    // Read back from the PDF: every row's name whole, in letters an operator reads without a loupe.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString text = PdfText(pdftotext, pdf, {QStringLiteral("-layout")});
    // The footer names the form on the name the view was opened under from the explorer.
    ASSERT_FALSE(table->PrintTitle().isEmpty());
    ASSERT_NE(table->PrintTitle(), TopServer()->Session()->ServerInfo.ServerName);
    const QString title = table->ViewInfo()->Form()->Caption + QStringLiteral(" op ") + table->PrintTitle();
    EXPECT_EQ(VuskPrinter()->Title, title);
    // The date in the footer's middle may run into a long title's letters on the page.
    EXPECT_TRUE(text.simplified().contains(title.left(title.indexOf(QLatin1Char(' '), title.indexOf(QStringLiteral(" op ")) + 4))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << "a name cut short:\n" << text.toStdString();
    QStringList names;
    for (int r = 0; r < table->RowList().Count(); ++r)
        if (const QString name = table->PrintRowCaption(table->RowList().GetRow(r)).trimmed(); !name.isEmpty())
            names << name;
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " in\n" << text.toStdString();
    // The height of a row name's words on the sheet, in points.
    const QString boxes = PdfText(pdftotext, pdf, {QStringLiteral("-bbox")});
    static const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)<"));
    const QString firstWord = names.front().section(QLatin1Char(' '), 0, 0);
    double height = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == firstWord.toHtmlEscaped())
            height = std::max(height, m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    EXPECT_GE(height, 9.0) << firstWord.toStdString();
}

namespace {

// The words of a per-form record the demo installation keeps: its ID and its form.
std::uint32_t RecordWord(const fake::TreeNode& record, int offset)
{
    return qFromLittleEndian<std::uint32_t>(record.payload.constData() + offset);
}

void SaveWizardPicture(QWidget* wizard, const char* name)
{
    const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
    if (!folder.isEmpty())
        wizard->grab().toImage().save(QStringLiteral("%1/operator-road-%2.png").arg(folder, QLatin1String(name)));
}

} // namespace

// The operator makes a new form in the north folder with the explorer's "new" command, as a new
// user would; the wizard's own steps run on the demo installation.
class OperatorRoadNewForms : public OperatorRoad {
protected:
    void SetUp() override
    {
        OperatorRoad::SetUp();
        // The explorer's directory, as the program sets it up, makes form nodes.
        RegisterNodeType(TNodeForm::NodeKind, NodeClassOf<TNodeForm>(), 2015);
    }
    TNodeNodeBase* NorthFolder()
    {
        TNodeServer* node = TopServer();
        if (!node || !TableFormNode(node)) // opens the explorer down to the folder
            return nullptr;
        return static_cast<TNodeNodeBase*>(FindNodeByData<TNodeNodeBase>(node, DemoInstallation::NorthFormsFolder));
    }
    // Runs the explorer's new-form command on the folder; `steps` acts in the wizard once its
    // kind and name are given. The node made, or null.
    TNodeForm* MakeForm(TNodeNodeBase* folder, std::int32_t kindTextID, const QString& name,
                        const std::function<void(TfrmWizard2005&)>& steps)
    {
        bool acted = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
            auto* page = wizard ? wizard->findChild<TwizNewForm*>() : nullptr;
            if (!page || acted)
                return;
            acted = true;
            for (int i = 0; i < page->lstForms->Items().Count(); ++i)
                if (page->lstForms->Items().Strings(i) == CoreText(kindTextID))
                    page->lstForms->SetItemIndex(i);
            wizard->cmdNext->click();
            page->txtFormName->setText(name);
            wizard->cmdNext->click();
            steps(*wizard);
            if (wizard->isVisible())
                wizard->cmdCancel->click();
        });
        user.start(10);
        TVuskTreeView* tree = form->ExplorerTree();
        const int before = folder->Children->Count();
        QAction item;
        item.setProperty("GroupIndex", TNodeForm::NodeKind);
        QTimer::singleShot(0, tree, [&] {
            tree->PopupMenu()->close();
            tree->NewNodeClick(&item);
        });
        tree->DoContextPopup(tree->visualItemRect(folder->GetTreeNode()).center());
        user.stop();
        EXPECT_TRUE(acted);
        return folder->Children->Count() > before ? dynamic_cast<TNodeForm*>(folder->Children->GetNode(before)) : nullptr;
    }
    bool Ready(TVuskClient* session)
    {
        return PumpUntil([&] {
            return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
                   session->ParametersClient->ValuesReceived;
        }, 8000);
    }
    // The rows the demo keeps of that form in a per-form table, in the order stored.
    std::vector<fake::TreeNode> RowsOf(std::uint16_t table, std::uint32_t formID)
    {
        std::vector<fake::TreeNode> rows;
        for (const fake::TreeNode& record : plant.Tables().Records(table))
            if (RecordWord(record, 4) == formID)
                rows.push_back(record);
        return rows;
    }
};

TEST_F(OperatorRoadNewForms, AGraphFormMadeWithTheWizardIsStoredInItsOrderAndOpensDrawn)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(Ready(session));
    // The pickers start on the first greenhouse terminal (the meteo station's terminal 0 comes first).
    session->SetSessionValue(QStringLiteral("LastTerminal"), rtl::Variant(std::int32_t{1}));
    PumpFor(50);
    TNodeNodeBase* folder = NorthFolder();
    ASSERT_NE(folder, nullptr);
    const QString kas1 = session->ParametersClient->GetTerminalGroups(1)->FindGroup(1)->GetCaption();
    QStringList offered;
    int selectedSeries = 0;
    TNodeForm* made = MakeForm(folder, 14100, QStringLiteral("Klimaat grafiek"), [&](TfrmWizard2005& wizard) {
        TwizNewForm* page = wizard.findChild<TwizNewForm*>();
        auto* graph = dynamic_cast<TwizNewGraphForm*>(page->SubPage.data());
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(page->WizardPages->ActiveSheet(), graph->tabGraphs);
        const int choice = graph->cboScadaGroups->Items().IndexOf(kas1);
        ASSERT_GE(choice, 0) << kas1.toStdString();
        graph->cboScadaGroups->SetItemIndex(choice);
        graph->cboScadaGroupsClick();
        for (int i = 0; i < graph->lstParameters->Items().Count(); ++i)
            offered << graph->lstParameters->Items().Strings(i);
        for (int i = 0; i < 3; ++i)
            graph->lstParameters->SetSelected(i, true);
        graph->lstParameters->SetItemIndex(0);
        graph->UpdateActions();
        graph->cmdAddParameter->click();
        selectedSeries = graph->lstSelParameters->Items().Count();
        // The third series goes first.
        graph->lstSelParameters->SetItemIndex(2);
        for (int step = 0; step < 2; ++step) {
            graph->UpdateActions(); // as the idle engine does between two clicks
            ASSERT_TRUE(graph->VuskButton1->isEnabled());
            graph->VuskButton1->click();
        }
        SaveWizardPicture(&wizard, "wizard-graph-step");
        wizard.cmdNext->click();
        wizard.cmdFinish->click();
    });
    ASSERT_NE(made, nullptr);
    EXPECT_GE(offered.size(), 3);
    EXPECT_EQ(selectedSeries, 3);
    const std::uint32_t formID = static_cast<std::uint32_t>(made->LinkValue);

    // Three lines at the server for the new form, posted in the order the user gave them.
    const std::vector<fake::TreeNode> lines = RowsOf(13, formID);
    ASSERT_EQ(lines.size(), 3u);
    QString order;
    for (int i : {0, 1, 2})
        order += QString::number(RecordWord(lines[static_cast<std::size_t>(i)], 0)) + QLatin1Char(',');
    ASSERT_TRUE(PumpUntil([&] {
        const TFormsRecord* record = session->Tables->Forms->FindByID(static_cast<std::int32_t>(formID));
        return record && record->Properties.Values(QStringLiteral("SortOrder")) == order;
    }, 5000)) << order.toStdString();

    // The form opened at once: the graph view draws the three lines in that order.
    TfrmGraph* graph = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        graph = nullptr;
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TfrmGraph*>(widget); found && found->ViewInfo() &&
                                                               found->ViewInfo()->LineCount() == 3)
                graph = found;
        return graph && graph->isVisible();
    }, 8000));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QString::number(graph->ViewInfo()->LineAt(i)->Record->ID) + QLatin1Char(','),
                  order.section(QLatin1Char(','), i, i) + QLatin1Char(','));
    Grab("new-graph-form");

    // The server keeps the form's name with it, so that the form is named when the server sends it back.
    bool named = false;
    for (const fake::TreeNode& record : plant.Tables().Records(fake::FormsTable))
        if (RecordWord(record, 0) == formID)
            for (const fake::TreeNode& text : record.children)
                named = named || QString::fromUtf8(text.payload).contains(QStringLiteral("Caption=Klimaat grafiek"));
    EXPECT_TRUE(named);

    // Printed, the page's title names the new graph on the name the view was opened under.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
    VuskPrinting::TVuskPrinter* engine = owned.get();
    engine->SetDialogs(std::make_unique<TConfirmingPrinterDialogs>());
    const QString pdf = this->folder.filePath(QStringLiteral("graph.pdf"));
    engine->Printer().setOutputFileName(pdf);
    engine->Printer().setPageSize(QPageSize(QPageSize::A4));
    SetVuskPrinter(std::move(owned));
    struct TEngineGone {
        ~TEngineGone() { SetVuskPrinter(nullptr); }
    } engineGone;
    emit form->mnuFile->aboutToShow();
    ASSERT_TRUE(form->mnuFilePrint->isEnabled());
    form->mnuFilePrint->trigger();
    ASSERT_FALSE(graph->ViewText.isEmpty());
    ASSERT_NE(graph->ViewText, session->ServerInfo.ServerName);
    const QString title = QStringLiteral("Klimaat grafiek op ") + graph->ViewText;
    EXPECT_EQ(engine->Title, title);
    const QString text = PdfText(pdftotext, pdf, {QStringLiteral("-layout")});
    EXPECT_TRUE(text.contains(title)) << text.toStdString();
}

// The operator makes a table form of two groups and three parameters; it opens at once in the table view.
TEST_F(OperatorRoadNewForms, ATableFormMadeWithTheWizardOpensWithItsColumnsAndRows)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(Ready(session));
    // The pickers start on the first greenhouse terminal (the meteo station's terminal 0 comes first).
    session->SetSessionValue(QStringLiteral("LastTerminal"), rtl::Variant(std::int32_t{1}));
    PumpFor(50);
    TNodeNodeBase* folder = NorthFolder();
    ASSERT_NE(folder, nullptr);
    QStringList groupsChosen;
    QStringList parametersChosen;
    QStringList boxes;
    const TDialogRunner previousRunner = SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            boxes << box->text();
        return static_cast<int>(QMessageBox::Ok);
    });
    TNodeForm* made = MakeForm(folder, 14050, QStringLiteral("Klimaat tabel"), [&](TfrmWizard2005& wizard) {
        TwizNewForm* page = wizard.findChild<TwizNewForm*>();
        auto* table = dynamic_cast<TwizNewUserForm*>(page->SubPage.data());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(page->WizardPages->ActiveSheet(), table->tabGroups);
        for (int i = 0; i < 2; ++i)
            table->lstScadaGroups->SetSelected(i, true);
        table->UpdateActions();
        table->cmdAddGroup->click();
        for (int i = 0; i < table->lstSelScadaGroups->Items().Count(); ++i)
            groupsChosen << table->lstSelScadaGroups->Items().Strings(i);
        SaveWizardPicture(&wizard, "wizard-table-groups");
        wizard.cmdNext->click();
        ASSERT_EQ(page->WizardPages->ActiveSheet(), table->tabParameters);
        for (int i = 1; i < 4; ++i)
            table->lstParameters->SetSelected(i, true); // row 0 is the definition's header
        table->UpdateActions();
        table->cmdAddParameter->click();
        for (int i = 0; i < table->lstSelParameters->Items().Count(); ++i)
            parametersChosen << table->lstSelParameters->Items().Strings(i);
        SaveWizardPicture(&wizard, "wizard-table-parameters");
        wizard.cmdNext->click();
        wizard.cmdFinish->click();
    });
    SetDialogRunner(previousRunner);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(groupsChosen.size(), 2);
    ASSERT_EQ(parametersChosen.size(), 3);
    const std::uint32_t formID = static_cast<std::uint32_t>(made->LinkValue);
    EXPECT_EQ(RowsOf(10, formID).size(), 2u);
    EXPECT_EQ(RowsOf(11, formID).size(), 3u);

    // The form opened at once in the table view: a column per group, a row per parameter.
    TFrameViewTable2* table = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        table = nullptr;
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TFrameViewTable2*>(widget); found && !found->InitialFill() &&
                                                                       found->RowList().Count() == 3)
                table = found;
        return table && table->isVisible();
    }, 8000));
    ASSERT_EQ(table->Grid()->ColCount(), 3 + 2);
    EXPECT_EQ(table->Grid()->GetColumn(3)->Caption(), groupsChosen[0]);
    EXPECT_EQ(table->Grid()->GetColumn(4)->Caption(), groupsChosen[1]);
    Grab("new-table-form");
}

namespace {

std::uint16_t TerminalNumberAt(const TTerminalListBox* list, int index)
{
    return static_cast<std::uint16_t>(static_cast<TExBaseDevice*>(list->Object(index))->GetData()->GetTerminalID());
}

} // namespace

// The pickers of the new-form pages on the operator's session: the terminal last clicked is
// where the next picker of the session starts, the kernel switch waits for level 30 and holds for
// later pickers, and the search box's placeholder never filters.
TEST_F(OperatorRoadNewForms, ThePickersRememberTheTerminalTheKernelSwitchAndSearchByWhatIsTyped)
{
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(Ready(session));
    const auto bound = [&] {
        auto page = std::make_unique<TwizNewGraphForm>(nullptr);
        SendFormMessage(page.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session), 0);
        return page;
    };
    std::unique_ptr<TwizNewGraphForm> first = bound();
    // The greenhouse terminals 1 and 2 (the meteo station's terminal 0 comes first).
    ASSERT_GE(first->lstTerminals->Count(), 3);
    const std::uint16_t one = TerminalNumberAt(first->lstTerminals, 1);
    const std::uint16_t two = TerminalNumberAt(first->lstTerminals, 2);
    ASSERT_EQ(one, 1);

    // Remembered on the second: a new picker starts there; a click on the first is remembered.
    session->SetSessionValue(QStringLiteral("LastTerminal"), rtl::Variant(static_cast<std::int32_t>(two)));
    std::unique_ptr<TwizNewGraphForm> second = bound();
    EXPECT_EQ(second->lstTerminals->GetItemIndex(), 2);
    EXPECT_EQ(second->Picker->TerminalNumber(), two);
    second->lstTerminals->SetItemIndex(1);
    second->lstTerminalsClick();
    std::int32_t last = 0;
    ASSERT_TRUE(session->GetSessionInt(QStringLiteral("LastTerminal"), last));
    EXPECT_EQ(last, one);
    EXPECT_EQ(bound()->lstTerminals->GetItemIndex(), 1);

    // The operator (level 20) may not show kernel components; switched on, later pickers start so.
    ASSERT_LT(session->GetAccessLevel(), 30);
    second->Picker->TntPopupMenu1Popup();
    EXPECT_FALSE(second->Picker->mnuShowKernelComponents->isEnabled());
    EXPECT_FALSE(bound()->Picker->ShowKernelComponents);
    second->Picker->mnuShowKernelComponentsClick();
    EXPECT_TRUE(bound()->Picker->ShowKernelComponents);
    second->Picker->mnuShowKernelComponentsClick();
    EXPECT_FALSE(bound()->Picker->ShowKernelComponents);

    // The placeholder shows all; a typed text narrows; cleared, all again; left empty, the
    // placeholder returns in silver.
    QLineEdit* box = second->txtParameterSearch;
    TVuskListBox* list = second->lstParameters;
    const int all = list->Items().Count();
    ASSERT_GT(all, 2);
    EXPECT_EQ(box->text(), CoreText(202));
    EXPECT_EQ(list->ShownCount(), all);
    second->Picker->SearchEnter(box);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(40, 40, 33));
    // A word that some rows hold and others do not.
    const auto holding = [&](const QString& word) {
        int count = 0;
        for (int i = 0; i < all; ++i)
            count += list->Items().Strings(i).contains(word, Qt::CaseInsensitive) ? 1 : 0;
        return count;
    };
    QString typed;
    for (int i = 0; i < all && typed.isEmpty(); ++i)
        for (const QString& word : list->Items().Strings(i).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (typed.isEmpty() && holding(word) < all)
                typed = word;
    ASSERT_FALSE(typed.isEmpty());
    box->setText(typed);
    EXPECT_EQ(list->ShownCount(), holding(typed));
    box->clear();
    EXPECT_EQ(list->ShownCount(), all);
    second->Picker->SearchExit(box);
    EXPECT_EQ(box->text(), CoreText(202));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
    box->setText(CoreText(202));
    EXPECT_EQ(list->ShownCount(), all);
}

namespace {

// Answers the export's file choice with a CSV file of its own folder and keeps the name proposed.
class ExportFileChoice : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        proposed = request.FileName;
        chosen = folder.filePath(QStringLiteral("export.csv"));
        return true;
    }
    QString proposed;
    QTemporaryDir folder;
};

// Acts in the wizards that show with the export page, one act each in turn; an act says when it
// is done (it may wait for the server over several ticks), and a wizard still open after it, or
// with no act left, is cancelled.
class ExportWizardDriver {
public:
    using TAct = std::function<bool(TfrmWizard2005&, TwizNewExportForm&)>;
    explicit ExportWizardDriver(std::deque<TAct> acts) : acts(std::move(acts))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
            auto* page = wizard ? wizard->findChild<TwizNewExportForm*>() : nullptr;
            if (!page)
                return;
            if (!this->acts.empty()) {
                if (!this->acts.front()(*wizard, *page) && ++ticks < 1500)
                    return;
                this->acts.pop_front();
                ticks = 0;
                ++acted;
            }
            if (wizard->isVisible())
                wizard->cmdCancel->click();
        });
        timer.start(10);
    }
    int acted = 0;

private:
    std::deque<TAct> acts;
    QTimer timer;
    int ticks = 0;
};

// Picks the first parameter the group choice offers.
void AddFirstParameter(TwizNewExportForm& page)
{
    page.lstParameters->SetSelected(0, true);
    page.lstParameters->SetItemIndex(0);
    page.UpdateActions();
    page.cmdAddParameter->click();
}

} // namespace

TEST_F(OperatorRoadNewForms, TheServersExportCommandWritesTheDemosValuesAndADefinitionIsKeptAndOpensAgain)
{
    RegisterNodeType(TNodeExportDef::NodeKind, NodeClassOf<TNodeExportDef>(), 2040);
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(Ready(session));
    PumpFor(50);
    TNodeServer* node = TopServer();
    ASSERT_NE(node, nullptr);
    const TNodeCommand* exportCommand = nullptr;
    for (const auto& command : node->Commands)
        if (command->CaptionTextID == 10416)
            exportCommand = command.get();
    ASSERT_NE(exportCommand, nullptr);
    QAction* item = form->ExplorerTree()->MakeCommandItem(*exportCommand);
    exportCommand->OnUpdate(item);
    ASSERT_TRUE(item->isEnabled());

    // Two parameters of two terminals, yesterday at a quarter of an hour, as a new user would.
    ExportFileChoice file;
    sys::ISaveFileDialog* was = sys::SaveFileDialog();
    sys::SetSaveFileDialog(&file);
    std::set<std::uint32_t> terminals;
    int chosen = 0;
    {
        ExportWizardDriver driver({[&](TfrmWizard2005& wizard, TwizNewExportForm& page) {
            EXPECT_EQ(page.WizardPages->ActiveSheet(), page.tabGraphs);
            EXPECT_GE(page.lstTerminals->Items().Count(), 2);
            AddFirstParameter(page);
            page.lstTerminals->SetItemIndex(1);
            page.lstTerminalsClick();
            AddFirstParameter(page);
            chosen = page.EntryCount();
            for (int i = 0; i < chosen; ++i)
                terminals.insert(page.Entry(i)->Group->Terminal);
            SaveWizardPicture(&wizard, "export-parameters-nl");
            wizard.cmdNext->click();
            EXPECT_EQ(page.WizardPages->ActiveSheet(), page.tabExpName);
            const QDate yesterday = QDate::currentDate().addDays(-1);
            page.dateFrom->setDate(yesterday);
            page.dateTo->setDate(yesterday);
            page.txtInterval->setText(QStringLiteral("15"));
            SaveWizardPicture(&wizard, "export-scope-nl");
            wizard.cmdFinish->click();
            EXPECT_FALSE(wizard.isVisible()) << page.labMessageTab2->text().toStdString();
            return true;
        }});
        exportCommand->OnClick(item);
        EXPECT_EQ(driver.acted, 1);
    }
    // A kind of several instances offers its range first: a parameter of each instance.
    EXPECT_GE(chosen, 2);
    EXPECT_EQ(terminals.size(), 2u);
    const QString written = file.folder.filePath(QStringLiteral("export.csv"));
    ASSERT_TRUE(PumpUntil([&] { return QFileInfo(written).size() > 0; }, 15000));
    sys::SetSaveFileDialog(was);
    EXPECT_TRUE(file.proposed.startsWith(QStringLiteral("Export_"))) << file.proposed.toStdString();
    QFile csv(written);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A row per quarter of yesterday, with the demo's computed values.
    EXPECT_GE(lines.size(), 96) << lines.mid(0, 3).join('|').toStdString();
    EXPECT_TRUE(lines.value(5).contains(QRegularExpression(QStringLiteral("\\d")))) << lines.value(5).toStdString();

    // In English: a new export definition in the north folder, kept at the demo.
    QAction* english = LanguageItem(2);
    ASSERT_NE(english, nullptr);
    english->trigger();
    TNodeNodeBase* folder = NorthFolder();
    ASSERT_NE(folder, nullptr);
    const int before = folder->Children->Count();
    int saved = 0;
    // Opened, a definition loads its rows and moves on to the scope step by itself.
    int opened = 0;
    QString lastSeen;
    TNodeExportDef* made = nullptr;
    const ExportWizardDriver::TAct reachScope = [&](TfrmWizard2005& wizard, TwizNewExportForm& page) {
        // The name comes with the stored definition, a moment after the step shows on a loaded
        // machine; one that never comes leaves the act undone, which the wait below reports.
        if (page.WizardPages->ActiveSheet() != page.tabExpName || page.txtExpName->text().isEmpty()) {
            const TNodeRecord* stored = made ? session->Tables->Nodes->FindByID(made->ID) : nullptr;
            lastSeen = QStringLiteral("step %1, name '%2', %3 parameters, message '%4', stored name '%5'")
                           .arg(page.WizardPages->ActivePageIndex())
                           .arg(page.txtExpName->text())
                           .arg(page.EntryCount())
                           .arg(page.labMessageTab1->text())
                           .arg(stored ? stored->Name : QStringLiteral("-"));
            return false;
        }
        EXPECT_EQ(page.EntryCount(), saved);
        EXPECT_EQ(page.txtExpName->text(), QStringLiteral("Export noord"));
        EXPECT_TRUE(page.txtExpName->isEnabled());
        EXPECT_EQ(page.txtExpName->palette().color(QPalette::Text), QColor(40, 40, 33));
        SaveWizardPicture(&wizard, "export-opened-en");
        ++opened;
        return true;
    };
    {
        ExportWizardDriver driver({[&](TfrmWizard2005& wizard, TwizNewExportForm& page) {
                                       AddFirstParameter(page);
                                       saved = page.EntryCount();
                                       SaveWizardPicture(&wizard, "export-parameters-en");
                                       wizard.cmdNext->click();
                                       page.txtExpName->setText(QStringLiteral("Export noord"));
                                       SaveWizardPicture(&wizard, "export-name-en");
                                       wizard.cmdNext->click();
                                       EXPECT_EQ(page.WizardPages->ActiveSheet(), page.tabFinish);
                                       wizard.cmdFinish->click();
                                       return true;
                                   },
                                   reachScope});
        TVuskTreeView* tree = form->ExplorerTree();
        QAction newItem;
        newItem.setProperty("GroupIndex", TNodeExportDef::NodeKind);
        QTimer::singleShot(0, tree, [&] {
            tree->PopupMenu()->close();
            tree->NewNodeClick(&newItem);
        });
        tree->DoContextPopup(tree->visualItemRect(folder->GetTreeNode()).center());
        // The new node opens at once.
        EXPECT_TRUE(PumpUntil([&] { return driver.acted == 2; }, 15000)) << lastSeen.toStdString();
    }
    for (int i = 0; i < folder->Children->Count(); ++i)
        if (auto* child = dynamic_cast<TNodeExportDef*>(folder->Children->GetNode(i)))
            made = child;
    ASSERT_GT(folder->Children->Count(), before);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption, QStringLiteral("Export noord"));
    TNodeRecord* record = session->Tables->Nodes->FindByID(made->ID);
    ASSERT_NE(record, nullptr);
    const std::uint32_t definition = record->Properties.Values(QStringLiteral("ExpDefID")).toUInt();
    EXPECT_GE(definition, 100u);
    int rows = 0;
    for (const fake::TreeNode& row : plant.Tables().Records(22))
        rows += RecordWord(row, 4) == definition;
    EXPECT_EQ(rows, saved);

    // And again from the explorer, once the list holds the server's answer to the save: until then
    // the node's record can still be the nameless one the new node was made with.
    EXPECT_TRUE(PumpUntil([&] {
        const TNodeRecord* stored = session->Tables->Nodes->FindByID(made->ID);
        return stored && stored->Name == QStringLiteral("Export noord");
    }));
    {
        ExportWizardDriver driver({reachScope});
        made->Open();
    }
    EXPECT_EQ(opened, 2) << lastSeen.toStdString();
}

TEST_F(OperatorRoadNewForms, LeavingAChangedExportDefinitionAsksWhetherToStoreIt)
{
    RegisterNodeType(TNodeExportDef::NodeKind, NodeClassOf<TNodeExportDef>(), 2040);
    TVuskClient* session = LoggedInWindow();
    ASSERT_TRUE(Ready(session));
    TNodeServer* server = TopServer();
    ASSERT_NE(server, nullptr);
    constexpr std::uint32_t DefinitionNode = 3104; // "Export klimaat", two rows of definition 1
    ExpandTo(server, DefinitionNode);
    auto* definition = dynamic_cast<TNodeExportDef*>(FindNodeByData<TNodeNodeBase>(server, DefinitionNode));
    ASSERT_NE(definition, nullptr);
    const auto storedRows = [&] {
        int rows = 0;
        for (const fake::TreeNode& row : plant.Tables().Records(22))
            rows += RecordWord(row, 4) == 1;
        return rows;
    };
    const auto storedName = [&] {
        const TNodeRecord* record = session->Tables->Nodes->FindByID(DefinitionNode);
        return record ? record->Name : QString();
    };
    ASSERT_EQ(storedRows(), 2);

    // Each question is answered from the front of the list, and No once the list is spent.
    std::deque<int> answers;
    QStringList asked;
    SetDialogRunner([&](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked << (box ? box->text() : dialog.windowTitle());
        const int answer = answers.empty() ? mrNo : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    });
    // Finish exports, which writes where the user chooses.
    ExportFileChoice file;
    sys::ISaveFileDialog* was = sys::SaveFileDialog();
    sys::SetSaveFileDialog(&file);
    const QString written = file.folder.filePath(QStringLiteral("export.csv"));
    const QString droppedOnLock = CoreText(98252).arg(QStringLiteral("Klimaat week"));
    enum class Leave { Cancel, TitleBar, Finish, Lock };
    struct Case {
        const char* what;
        QString name; // typed over the stored one; empty leaves it
        bool dropRow; // the second parameter is taken off
        Leave by;
        std::deque<int> answers;
        int questions;
        bool staysAfterFirst;
        QString nameAfter;
        int rowsAfter;
        bool exported = false;
        bool toldDropped = false;
    };
    const QString stored = QStringLiteral("Export klimaat");
    const QString typed = QStringLiteral("Klimaat week");
    const Case cases[] = {
        {"unchanged closes silently", {}, false, Leave::Cancel, {}, 0, false, stored, 2},
        {"unchanged finishes silently", {}, false, Leave::Finish, {}, 0, false, stored, 2, true},
        {"Cancel keeps the view, then No", typed, false, Leave::TitleBar, {mrCancel, mrNo}, 2, true, stored, 2},
        {"Cancel on Finish neither exports nor leaves", typed, false, Leave::Finish, {mrCancel, mrNo}, 2, true,
         stored, 2},
        {"No drops the changes", typed, true, Leave::Cancel, {mrNo}, 1, false, stored, 2},
        {"the lock asks nothing and tells the changes are dropped", typed, true, Leave::Lock, {}, 0, false, stored,
         2, false, true},
        {"Yes on Finish stores them and exports", typed, false, Leave::Finish, {mrYes}, 1, false, typed, 2, true},
        {"Yes stores them", stored, true, Leave::Cancel, {mrYes}, 1, false, stored, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers = c.answers;
        asked.clear();
        QFile::remove(written);
        PopupStrip()->ClearMessages();
        bool stayed = false;
        bool reached = false;
        {
            ExportWizardDriver driver({[&](TfrmWizard2005& wizard, TwizNewExportForm& page) {
                if (page.WizardPages->ActiveSheet() != page.tabExpName || page.EntryCount() != 2)
                    return false;
                reached = true;
                if (!c.name.isEmpty())
                    page.txtExpName->setText(c.name);
                if (c.dropRow)
                    page.RemoveChosenEntry(1);
                switch (c.by) {
                case Leave::Cancel: wizard.cmdCancel->click(); break;
                case Leave::TitleBar: wizard.close(); break;
                case Leave::Finish: wizard.cmdFinish->click(); break;
                case Leave::Lock: form->SetLocked(true, false); break;
                }
                stayed = wizard.isVisible();
                return true;
            }});
            definition->Open();
        }
        EXPECT_TRUE(reached) << "the definition's two rows on its scope step";
        if (!reached)
            break;
        EXPECT_EQ(stayed, c.staysAfterFirst);
        EXPECT_EQ(asked.size(), c.questions) << asked.join('|').toStdString();
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.front(), CoreText(4084));
        }
        EXPECT_TRUE(PumpUntil([&] { return storedName() == c.nameAfter; }, 5000)) << storedName().toStdString();
        EXPECT_EQ(storedRows(), c.rowsAfter);
        EXPECT_EQ(PopupStrip()->FindMessage(droppedOnLock) != nullptr, c.toldDropped);
        if (c.exported) {
            EXPECT_TRUE(PumpUntil([&] { return QFileInfo(written).size() > 0; }, 15000)) << "the export's file";
        } else {
            PumpFor(50);
            EXPECT_FALSE(QFileInfo::exists(written)) << "an export nobody finished";
        }
        if (form->Locked())
            form->SetLocked(false, false);
    }
    SetDialogRunner({});
    sys::SetSaveFileDialog(was);
}

namespace {

// Saves every workbook to the one file the user "chose".
class TChosenWorkbook : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        chosen = Path;
        return true;
    }
    QString Path;
};

class TOpenedDocuments : public sys::IDocumentOpener {
public:
    bool Open(const QString& path) override
    {
        Opened << path;
        return true;
    }
    QStringList Opened;
};

} // namespace

class OperatorRoadReports : public OperatorRoad {
protected:
    // The report node of the demo's "Rapporten", opened by the operator; `steps` acts in the
    // wizard it shows.
    void RunReportNode(TVuskClient* session, std::uint32_t id, const std::function<void(TfrmWizard2005&, TwizReport&)>& steps)
    {
        TNodeServer* node = TopServer();
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
                   session->ParametersClient->ValuesReceived;
        }, 8000));
        auto* report = dynamic_cast<TNodeReport*>(FindNodeByData<TNodeNodeBase>(node, id));
        ASSERT_NE(report, nullptr);
        bool acted = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* wizard = dynamic_cast<TfrmWizard2005*>(QApplication::activeModalWidget());
            auto* page = wizard ? wizard->findChild<TwizReport*>() : nullptr;
            if (!page || acted)
                return;
            acted = true;
            steps(*wizard, *page);
            if (wizard->isVisible())
                wizard->cmdCancel->click();
        });
        user.start(10);
        report->Open();
        user.stop();
        EXPECT_TRUE(acted);
    }
    // The program's print engine on an A4 printer, its dialogs confirmed; gone at the test's end.
    VuskPrinting::TVuskPrinter* UsePrintEngine()
    {
        auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
        VuskPrinting::TVuskPrinter* engine = owned.get();
        engine->SetDialogs(std::make_unique<TConfirmingPrinterDialogs>());
        engine->Printer().setPageSize(QPageSize(QPageSize::A4));
        SetVuskPrinter(std::move(owned));
        return engine;
    }
    void TearDown() override
    {
        SetDialogRunner({});
        SetVuskPrinter(nullptr);
        OperatorRoad::TearDown();
    }
    // Runs `look` on each print preview shown and closes it as the user does, counting them in
    // `previews`; its picture is saved as `picture` when pictures are asked for.
    void LookAtPreviews(int& previews, const QString& picture,
                        const std::function<void(VuskPrinting::TfrmPrintPreview&)>& look)
    {
        SetDialogRunner([&previews, picture, look](QDialog& dialog) {
            auto* preview = dynamic_cast<VuskPrinting::TfrmPrintPreview*>(&dialog);
            if (!preview)
                return 0;
            ++previews;
            preview->show();
            QCoreApplication::processEvents();
            look(*preview);
            const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES");
            if (!pictures.isEmpty())
                preview->grab().toImage().save(QStringLiteral("%1/%2.png").arg(pictures, picture));
            preview->VuskToolbar1ClickItem(preview->VuskToolbar1, VuskPrinting::TfrmPrintPreview::btnClose);
            return preview->result();
        });
    }
    // Picks January to December of `year` on the range sheet, as the user does, and goes on.
    static void PickYearOfMonths(TfrmWizard2005& wizard, TwizReport& page, int year)
    {
        page.udFrom->setValue(year);
        page.udUntil->setValue(year);
        page.lstFrom->setCurrentRow(0);
        emit page.lstFrom->itemClicked(page.lstFrom->item(0));
        page.lstUntil->setCurrentRow(11);
        emit page.lstUntil->itemClicked(page.lstUntil->item(11));
        wizard.cmdNext->click();
    }
};

TEST_F(OperatorRoadReports, TheEnergyReportRunsLastYearsMonthsIntoThePreviewInBothLanguages)
{
    VuskPrinting::TVuskPrinter* engine = UsePrintEngine();
    TVuskClient* session = LoggedInWindow();
    const int lastYear = QDate::currentDate().year() - 1;
    for (std::int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        if (QAction* item = LanguageItem(language))
            item->trigger();
        int previews = 0;
        LookAtPreviews(previews, QStringLiteral("operator-road-report-preview-%1").arg(language),
                       [engine](VuskPrinting::TfrmPrintPreview& preview) {
            // A page for each installation's meter, its months in green-headed columns.
            EXPECT_EQ(engine->PageCount, 2);
            EXPECT_TRUE(preview.windowTitle().contains(QStringLiteral("Bron registratie")))
                << preview.windowTitle().toStdString();
            const QImage page = preview.PageImages[0];
            int green = 0;
            for (int y = 0; y < page.height(); y += 2)
                for (int x = 0; x < page.width(); x += 2)
                    green += page.pixelColor(x, y) == QColor(146, 192, 31);
            EXPECT_GT(green, 200);
        });
        RunReportNode(session, DemoInstallation::EnergyReportNode, [&](TfrmWizard2005& wizard, TwizReport& page) {
            EXPECT_EQ(page.WizardPages->ActiveSheet(), page.tabPeriod);
            wizard.cmdNext->click();
            ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabRange);
            PickYearOfMonths(wizard, page, lastYear);
            ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabSettings);
            EXPECT_EQ(page.RunState, TwizReport::DataReady);
            ASSERT_EQ(page.Grid.size(), 12u);
            EXPECT_GT(report::CellValue(page.Grid[6], 0), 0.0) << "a summer month's flow";
            SaveWizardPicture(&wizard, language == 1 ? "report-wizard-nl" : "report-wizard-en");
            wizard.cmdFinish->click();
        });
        SetDialogRunner({});
        EXPECT_EQ(previews, 1);
    }
    LanguageItem(1)->trigger();
}

TEST_F(OperatorRoadReports, TheWkoReportWritesItsWorkbookAndShowsIt)
{
    TChosenWorkbook save;
    save.Path = folder.filePath(QStringLiteral("wko.xlsx"));
    TOpenedDocuments opener;
    sys::SetSaveFileDialog(&save);
    sys::SetDocumentOpener(&opener);
    struct TDialogsGone {
        ~TDialogsGone()
        {
            sys::SetSaveFileDialog(nullptr);
            sys::SetDocumentOpener(nullptr);
        }
    } dialogsGone;
    TVuskClient* session = LoggedInWindow();
    RunReportNode(session, DemoInstallation::WkoReportNode, [&](TfrmWizard2005& wizard, TwizReport& page) {
        ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabPeriodYear);
        EXPECT_EQ(page.txtAdresWKO->text(), QStringLiteral("Kasweg 12"));
        wizard.cmdNext->click();
        EXPECT_EQ(page.RunState, TwizReport::DataReady);
        // The second installation (no flow direction group of its own: 11 rows), then the first
        // with its companion's total (12).
        EXPECT_EQ(page.Selection.Groups.size(), 2u);
        EXPECT_EQ(page.Selection.Rows.size(), 23u);
        wizard.cmdNext->click();
        ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabSettings);
        page.chkUseExcel->setEnabled(true);
        page.chkUseExcel->setChecked(true);
        wizard.cmdFinish->click();
    });
    ASSERT_TRUE(QFileInfo::exists(save.Path));
    EXPECT_EQ(opener.Opened, QStringList{save.Path});
    QFile written(save.Path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(2) == "PK") << "an .xlsx workbook";
    written.close();
    // A sheet for each installation; the first, of the one without companion, has no companion
    // column, and each month its own energy.
    const QByteArray sheets = ReadZipMember(save.Path, "xl/workbook.xml");
    EXPECT_EQ(sheets.count("<sheet "), 2) << sheets.constData();
    const WorkbookContents book = ReadWorkbook(save.Path);
    EXPECT_EQ(book.SheetName, QStringLiteral("Installatie 2"));
    EXPECT_GT(book.Text("F15").toDouble(), 0.0) << "January's energy";
    EXPECT_FALSE(book.Has("L15"));
}

TEST_F(OperatorRoadReports, TheGreenLabelNodeRunsTheHeatPumpsYearIntoThePreview)
{
    VuskPrinting::TVuskPrinter* engine = UsePrintEngine();
    TVuskClient* session = LoggedInWindow();
    const int lastYear = QDate::currentDate().year() - 1;
    int previews = 0;
    LookAtPreviews(previews, QStringLiteral("operator-road-greenlabel-preview"),
                   [engine](VuskPrinting::TfrmPrintPreview& preview) {
        EXPECT_EQ(engine->PageCount, 1);
        EXPECT_TRUE(preview.windowTitle().contains(QStringLiteral("Groenlabel"))) << preview.windowTitle().toStdString();
    });
    RunReportNode(session, DemoInstallation::GreenLabelReportNode, [&](TfrmWizard2005& wizard, TwizReport& page) {
        wizard.cmdNext->click();
        ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabRange);
        PickYearOfMonths(wizard, page, lastYear);
        ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabSettings);
        EXPECT_EQ(page.RunState, TwizReport::DataReady);
        // The heat pump of the boiler house, its seven figures a month: heating in winter,
        // cooling in summer.
        ASSERT_EQ(page.Selection.Groups.size(), 1u);
        EXPECT_EQ(page.Selection.Groups[0]->Terminal, 4u);
        ASSERT_EQ(page.Selection.Rows.size(), 7u);
        EXPECT_EQ(page.txtTitle->text(), QStringLiteral("Groenlabel %1").arg(lastYear));
        ASSERT_EQ(page.Grid.size(), 12u);
        EXPECT_GT(report::CellValue(page.Grid[0], 4), report::CellValue(page.Grid[6], 4)) << "heating";
        EXPECT_GT(report::CellValue(page.Grid[6], 3), report::CellValue(page.Grid[0], 3)) << "cooling";
        SaveWizardPicture(&wizard, "report-wizard-greenlabel");
        wizard.cmdFinish->click();
    });
    EXPECT_EQ(previews, 1);
}

TEST_F(OperatorRoadReports, ThePhytotronExportWritesADayOfTheChamberFromTheReportNode)
{
    TChosenWorkbook save;
    save.Path = folder.filePath(QStringLiteral("f202.txt"));
    sys::SetSaveFileDialog(&save);
    struct TDialogGone {
        ~TDialogGone() { sys::SetSaveFileDialog(nullptr); }
    } dialogGone;
    TVuskClient* session = LoggedInWindow();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    RunReportNode(session, DemoInstallation::PhytotronReportNode, [&](TfrmWizard2005& wizard, TwizReport& page) {
        ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabPeriod);
        page.chkDay->setChecked(true);
        wizard.cmdNext->click();
        ASSERT_EQ(page.WizardPages->ActiveSheet(), page.tabRange);
        page.udFrom->setValue(yesterday.year());
        page.udUntil->setValue(yesterday.year());
        page.lstFrom->setCurrentRow(yesterday.dayOfYear() - 1);
        emit page.lstFrom->itemClicked(page.lstFrom->currentItem());
        page.lstUntil->setCurrentRow(yesterday.dayOfYear() - 1);
        emit page.lstUntil->itemClicked(page.lstUntil->currentItem());
        // Leaving the range starts the export, which asks for its file once the data is in.
        wizard.cmdNext->click();
        ASSERT_TRUE(PumpUntil([&] { return QFile::exists(save.Path); }));
    });
    QFile written(save.Path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(written.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5 + 1441 + 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\t2\t3\t4\t")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t53\t")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\tMeetbox 1\t")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\tIrrigation sum\t")));
    EXPECT_TRUE(lines[5].startsWith(yesterday.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00\t")));
}

namespace {

constexpr std::uint16_t ServerAppGroupsTable = TParDefAppGroupsList::AppGroupsTableID;
constexpr std::uint16_t ServerDefinitionsTable = TParDefinitionList::DefinitionsTableID;

// The table a batch or delete frame writes to.
bool WritesDefinitions(const fake::Frame& frame)
{
    if (frame.payload.size() < 8 || frame.letter() != 't' || (frame.code() != 6 && frame.code() != 7))
        return false;
    const auto table = qFromLittleEndian<std::uint16_t>(frame.payload.constData() + 6);
    return table == ServerAppGroupsTable || table == ServerDefinitionsTable;
}

} // namespace

// The service engineer closes the definitions editor: untouched, nothing goes to the server;
// opened again, it shows the application he chose last; after a group's caption was edited in
// its application's groups, the open row is stored and the session brings its server's copy of
// the definitions in step.
TEST_F(OperatorRoad, ClosingTheDefinitionsEditorSyncsTheServerOnlyAfterAChangeAndReopensOnTheLastApplication)
{
    // The server keeps the definitions that sessions write to it, as a real one does.
    for (std::uint16_t table : {ServerAppGroupsTable, ServerDefinitionsTable}) {
        plant.Tables().SetRecords(table, {});
        plant.Tables().KeepWrites(table);
    }
    if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
        standIns.emplace_back(TfrmAppSetup::ViewID, entry->ViewClass);
    RegisterAppSetupKinds();
    TVuskClient* session = LoggedInWindow(TypeServiceAndLogIn);
    ASSERT_TRUE(PumpUntil([&] {
        return session->Terminals->Valid && session->ParDefAppGroups->Valid && session->ParDefinition->Valid;
    }, 15000));
    // The session's first pass after the login gives the server's empty copy the definitions of
    // its controllers' applications; it has settled once the session reads back what it wrote.
    const auto settled = [&] {
        const std::size_t groups = plant.Tables().Records(ServerAppGroupsTable).size();
        return groups > 0 && static_cast<int>(groups) == session->ParDefAppGroups->Count() &&
               static_cast<int>(plant.Tables().Records(ServerDefinitionsTable).size()) ==
                   session->ParDefinition->Count();
    };
    ASSERT_TRUE(PumpUntil(settled, 15000));
    const auto definitionWrites = [&] {
        int writes = 0;
        for (const fake::Frame& frame : server.Received())
            writes += WritesDefinitions(frame) ? 1 : 0;
        return writes;
    };
    int sessionsTold = 0;
    SubscribeEvent(1, +[](void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t) {
        if (code == 20)
            ++*static_cast<int*>(data);
    }, &sessionsTold);
    struct TUnsubscribe {
        int* data;
        ~TUnsubscribe() { UnsubscribeEvents(data); }
    } unsubscribe{&sessionsTold};

    // A group at an offset in an application the server's controllers run, as the session wrote
    // it there.
    const TParDefAppGroupRecord* used = nullptr;
    for (int i = 0; i < session->ParDefAppGroups->Count() && !used; ++i) {
        const auto* record = static_cast<const TParDefAppGroupRecord*>(session->ParDefAppGroups->RecordAt(i));
        if (record->SegmentFunction == 0 && record->Offset != 0)
            used = record;
    }
    ASSERT_NE(used, nullptr);
    const std::uint16_t applicationType = used->ApplicationID;
    const std::uint32_t usedGroup = used->GroupID;
    EnterManagementMode();
    if (HasFatalFailure())
        return;
    TfrmAppSetup* editor = EditorFromTheDatabaseMenu();
    ASSERT_NE(editor, nullptr);
    const auto applicationNode = [&](TfrmAppSetup* window) {
        return static_cast<TNodeDBApplication*>(FindNodeMatching(window->FRootApplications, [&](TBaseNode* n) {
            auto* node = dynamic_cast<TNodeDBApplication*>(n);
            return node && node->Application() && node->Application()->AT == applicationType;
        }));
    };
    TNodeDBApplication* application = applicationNode(editor);
    ASSERT_NE(application, nullptr);
    TVuskTreeView* tree = form->ExplorerTree();
    for (TBaseNode* above = application->Parent; above; above = above->Parent)
        if (above->GetTreeNode())
            above->GetTreeNode()->setExpanded(true);
    tree->setCurrentItem(application->GetTreeNode());
    PumpFor(20);
    ASSERT_EQ(editor->FViewMode, 3);

    // Closed untouched: the sessions are not told, and nothing goes to the server.
    const int writesBefore = definitionWrites();
    ASSERT_TRUE(CloseEditor(editor));
    PumpFor(500);
    EXPECT_EQ(sessionsTold, 0);
    EXPECT_EQ(definitionWrites(), writesBefore);

    // Opened again: the application chosen last is selected and expanded.
    editor = EditorFromTheDatabaseMenu();
    ASSERT_NE(editor, nullptr);
    application = applicationNode(editor);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(GetSelectedNode(tree), application);
    ASSERT_NE(application->GetTreeNode(), nullptr);
    EXPECT_TRUE(application->GetTreeNode()->isExpanded());
    EXPECT_EQ(editor->FViewMode, 3);
    PumpFor(20);
    Grab("definitions-editor-reopened-nl");
    EXPECT_TRUE(editor->grdAppGroups->isVisible());

    // The caption of a group the server uses is changed in the application's groups and left in
    // edit; closing stores the row and tells the sessions, and the server gets the new row.
    TAppGroupsInfoList& groups = *editor->FAppGroupsInfoList;
    int row = -1;
    for (int i = 0; i < groups.Count() && row < 0; ++i) {
        const TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*groups.GroupRow(i));
        if (group.Type == 0 && static_cast<std::uint32_t>(group.FK_GroupID) == usedGroup &&
            group.FK_AppID == application->Application()->ID)
            row = i;
    }
    ASSERT_GE(row, 0) << usedGroup << " in " << groups.Count() << " rows";
    TVuskDrawGrid* grid = editor->grdAppGroups;
    grid->SetRow(row + grid->FixedRows());
    grid->SetEditState(1);
    ASSERT_TRUE(groups.SetLanguageText(*groups.GroupRow(row), TAppGroupsInfoList::TextColumnBase,
                                       QStringLiteral("Klimaat (hernoemd)")));
    grid->SetRowModified(true);
    const std::int32_t editedID = TAppGroupsInfoList::GroupOf(*groups.GroupRow(row)).ID;
    ASSERT_TRUE(CloseEditor(editor));
    EXPECT_EQ(sessionsTold, 1);
    const auto* stored = static_cast<const TDefAppGroup*>(SysDB->AppGroups->FindByID(editedID));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Caption, QStringLiteral("Klimaat (hernoemd)"));
    // The server holds the row with the stamp the edit gave it.
    EXPECT_TRUE(PumpUntil([&] {
        for (int i = 0; i < session->ParDefAppGroups->Count(); ++i) {
            const auto* record = static_cast<const TParDefAppGroupRecord*>(session->ParDefAppGroups->RecordAt(i));
            if (record->ApplicationID == applicationType && record->GroupID == usedGroup &&
                record->Modified == stored->Modified)
                return settled();
        }
        return false;
    }, 15000));
    EXPECT_GT(definitionWrites(), writesBefore);
}


// The operator saves the floor map of chamber 1 from its table and sees it again after a new
// login: three fields with their captions, laid out in the map's own size. OK stores the
// content and each compartment's own water group, as the table showed them; the draw order the
// build gives the shown surfaces (1, 2, 3) is stored only by a later OK, as the table then shows it.
TEST_F(OperatorRoad, TheFloorMapSavedWithOkIsDrawnWithItsFieldsAfterANewLogin)
{
    TFytoCellView* view = nullptr;
    TScadaAppFloormap* floorMap = TableOfANewFloorMap(view);
    ASSERT_NE(floorMap, nullptr);
    EXPECT_EQ(floorMap->SurfaceCellText(4, 3, true), QStringLiteral("0"));
    EXPECT_EQ(floorMap->EditButton->Hint, VuskCore->GetText(3647));
    EXPECT_TRUE(floorMap->EditButton->Hint.contains(VuskCore->GetText(3669))) << "the hint names the way to the table";
    server.ClearReceived();
    floorMap->OkClick(nullptr);
    std::vector<std::string> written;
    for (const fake::Frame& f : server.ReceivedWith('t', 41))
        written.push_back(f.payload.mid(15).chopped(1).toStdString());
    EXPECT_EQ(written, (std::vector<std::string>{"\"F1.10.C=\"\"1,2,3,\"\"\"", "\"F1.10.A.W=\"\"1,\"\"\"",
                                                 "\"F1.10.B.W=\"\"2,\"\"\"", "\"F1.10.C.W=\"\"3,\"\"\""}));
    EXPECT_EQ(floorMap->SurfaceCellText(4, 3, true), QStringLiteral("1")) << "the build's draw order";
    view->CloseClick();
    PumpFor(50);
    CloseChamberCells();

    TFytoCellView* again = DoubleClickedChamberCell();
    ASSERT_NE(again, nullptr);
    floorMap = FloorMapFromItsTab(again);
    ASSERT_NE(floorMap, nullptr);
    EXPECT_EQ(floorMap->Mode, TScadaAppFloormap::mdMap);
    ASSERT_EQ(floorMap->Surfaces.size(), 3u);
    for (const TFloormapItem* surface : floorMap->Surfaces) {
        EXPECT_TRUE(surface->Visible) << surface->Id;
        EXPECT_GE(surface->GetHeight(), 100) << surface->Id;
        EXPECT_TRUE(surface->Caption.contains(QStringLiteral(" m²"))) << surface->Caption.toStdString();
    }
    // The operator opens the table and saves again: the draw order it shows is what goes out.
    floorMap->TableItemClick();
    server.ClearReceived();
    floorMap->OkClick(nullptr);
    written.clear();
    for (const fake::Frame& f : server.ReceivedWith('t', 41))
        written.push_back(f.payload.mid(15).chopped(1).toStdString());
    for (const char* order : {"F1.10.A.D=1", "F1.10.B.D=2", "F1.10.C.D=3"})
        EXPECT_NE(std::find(written.begin(), written.end(), order), written.end()) << order;
    again->CloseClick();
    PumpFor(50);
    CloseChamberCells();
}

// The operator saves the floor map of chamber 1 with OK, switches edit mode on with the pencil,
// has the dashboard's window restored (to its title bar) and maximized again, logs off, logs in
// again and opens the chamber: the map still draws its three fields, with their captions and the
// lines across them, and it is out of edit mode. The narrowed map had left bare lines without
// fields, and edit mode outlived the login.
TEST_F(OperatorRoad, TheFloorMapKeepsItsFieldsThroughARestoredWindowAndEndsEditModeWithTheLogin)
{
    TFytoCellView* view = nullptr;
    TScadaAppFloormap* floorMap = TableOfANewFloorMap(view);
    ASSERT_NE(floorMap, nullptr);
    floorMap->OkClick(nullptr);
    floorMap->EditButtonClick();
    ASSERT_TRUE(floorMap->EditMode);
    TfrmDashBoard* dashboard = nullptr;
    for (QWidget* child : form->MdiChildren())
        dashboard = dashboard ? dashboard : dynamic_cast<TfrmDashBoard*>(child);
    ASSERT_NE(dashboard, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(dashboard->parentWidget());
    ASSERT_NE(frame, nullptr);
    const auto fieldsDrawn = [&](const char* when) {
        ASSERT_EQ(floorMap->Surfaces.size(), 3u) << when;
        ASSERT_EQ(floorMap->Lines.size(), 3u) << when;
        const QImage picture = dashboard->UIHost->grab().toImage();
        for (std::size_t i = 0; i < 3; ++i) {
            const TFloormapItem* surface = floorMap->Surfaces[i];
            const TFloormapLine& line = floorMap->Lines[i];
            EXPECT_GE(surface->GetWidth(), 700) << when << ", surface " << surface->Id;
            EXPECT_GE(surface->GetHeight(), 100) << when << ", surface " << surface->Id;
            EXPECT_TRUE(surface->Caption.contains(QStringLiteral(" m²"))) << surface->Caption.toStdString();
            EXPECT_EQ(line.X2, surface->GetRightEdge() - 15) << when << ": the line across surface " << surface->Id;
            // The field's body shows 20 pixels below the middle of its line.
            const rtl::TRect map = floorMap->GetAbsoluteRect();
            const QColor body = picture.pixelColor(map.Left + (line.X1 + line.X2) / 2, map.Top + line.Y1 + 20);
            EXPECT_EQ(body, QColor(0x92, 0xC0, 0x1F)) << when << ", surface " << surface->Id << " drawn "
                                                      << body.name().toStdString();
        }
    };
    fieldsDrawn("after OK");

    frame->showNormal();
    ASSERT_TRUE(PumpUntil([&] { return floorMap->GetWidth() < 40; }, 3000))
        << "the restored window to narrow the map, now " << floorMap->GetWidth();
    form->MaximizeMdiChild(dashboard);
    ASSERT_TRUE(PumpUntil([&] { return floorMap->GetWidth() > 800 && floorMap->GetHeight() > 500; }, 3000))
        << "the maximized window to give the map its room, now " << floorMap->GetWidth();
    PumpFor(50);
    fieldsDrawn("restored and maximized again");

    TVuskClient* session = TopServer()->Session();
    form->mnuLogOff->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load() && !session->IsStarting(); }, 5000)) << "the log-off";
    ASSERT_TRUE(PumpUntil([&] { return !BrakvelControls::TBrakvelControl::IsShowing(view); }, 5000))
        << "the cell to close with the session";
    AnswerLogins(TypeOperatorAndLogIn);
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return Online(session); }, 8000)) << "the new login";
    answering.stop();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(DoubleClickedChamberTile(dashboard), view);
    ASSERT_EQ(view->PageTabs->TabIndex, TFytoCellView::FloorMapPage);
    ASSERT_TRUE(PumpUntil([&] { return BrakvelControls::TBrakvelControl::IsShowing(floorMap); }, 3000)) << "the map to show";
    PumpFor(50);
    EXPECT_FALSE(floorMap->EditMode) << "edit mode outlived the login";
    fieldsDrawn("after the new login");
    view->CloseClick();
    PumpFor(50);
    CloseChamberCells();
}
