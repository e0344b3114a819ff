#include "app/mainwindow/ViewerStartup.h"

#include "app/core/CoreGlobals.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSessionHost.h"
#include "app/mainwindow/ViewerServices.h"
#include "app/explorer/ServerContent.h"
#include "app/core/SplashForm.h"
#include "app/core/UserDatabaseUnavailable.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskDirectory.h"
#include "gfx/BrakvelGraphics.h"
#include "gfx/ResourceImages.h"
#include "platform/sys/ErrorMessage.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <memory>

const QString SysDBMissingText = QStringLiteral("Fatal error, please reinstall. [SysDB not found]");

namespace {

// The process's exit code when the definitions database is not installed: scripts and service
// managers that start the program see that it did not run.
constexpr int SysDBMissingExitCode = 1;

// Starts and stops the process-wide units in the right order, also when start-up fails.
class TUnitsGuard {
public:
    TUnitsGuard()
    {
        StartCoreUnit();
        StartBrakvelGraphics();
    }
    ~TUnitsGuard()
    {
        StopBrakvelGraphics();
        ShutdownCoreUnit();
    }
    TUnitsGuard(const TUnitsGuard&) = delete;
    TUnitsGuard& operator=(const TUnitsGuard&) = delete;
};

// The explorer's node kinds and the builder of the servers' content, for the whole run.
class TDirectoryGuard {
public:
    TDirectoryGuard()
    {
        RegisterDirectoryNodeKinds();
        SetServerContentBuilder(&builder);
    }
    ~TDirectoryGuard()
    {
        SetServerContentBuilder(nullptr);
        ShutdownDirectory();
    }
    TDirectoryGuard(const TDirectoryGuard&) = delete;
    TDirectoryGuard& operator=(const TDirectoryGuard&) = delete;

private:
    TServerContentBuilder builder;
};

// Once the message loop has ended nobody is left to answer a box: from then on to the end of the
// run, an error is only logged (the report's default), and whatever showed errors before shows
// them again afterwards.
class TShutdownErrors {
public:
    TShutdownErrors() = default;
    ~TShutdownErrors()
    {
        if (loopEnded)
            sys::SetErrorMessageHandler(std::move(shown));
    }
    TShutdownErrors(const TShutdownErrors&) = delete;
    TShutdownErrors& operator=(const TShutdownErrors&) = delete;

    void LoopEnded()
    {
        shown = sys::SetErrorMessageHandler({});
        loopEnded = true;
    }

private:
    sys::ErrorMessageHandler shown;
    bool loopEnded = false;
};

void RunStartedViewer(const TViewerStartOptions& options, TShutdownErrors& shutdown)
{
    SplashForm = new TSplashForm;
    // Closed by its timer, it goes at once; the About box has an owner of its own.
    SplashForm->setAttribute(Qt::WA_DeleteOnClose);
    SplashForm->show();
    SplashForm->repaint();
    TVuskCoreSetup setup;
    setup.UserDataFolder = options.UserDataFolder;
    std::unique_ptr<TVuskCore> core = std::make_unique<TVuskCore>(setup);
    // The program's own logo on its windows and every view's frame.
    if (const QImage* logo = GetResourceImage(QStringLiteral("SPLASH_LOGO"), 64, 64))
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(*logo)));
    TDirectoryGuard directory;
    TMainSessionHost sessionHost;
    TViewerServices services;
    auto mainForm = std::make_unique<TfrmMain>();
    const auto quitLoop = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    if (options.WhenShown)
        mainForm->OnFirstShown = [&options, form = mainForm.get()] {
            QTimer::singleShot(0, form, [&options, form] { options.WhenShown(*form); });
        };
    mainForm->OnClosed = quitLoop;
    mainForm->showMaximized();
    if (SplashForm)
        SplashForm->Timer1->start();
    QApplication::exec();
    shutdown.LoopEnded();
    // The splash may outlive a very short run; it goes before the core it draws with.
    delete SplashForm;
    mainForm.reset();
    core.reset();
}

} // namespace

int RunViewer(const TViewerStartOptions& options)
{
    // The file that is opened is the one checked, wherever the program was started from.
    if (!QFileInfo::exists(TfrmMain::SysDBPath())) {
        sys::ShowErrorMessage(SysDBMissingText);
        return SysDBMissingExitCode;
    }
    TUnitsGuard units;
    TShutdownErrors shutdown;
    try {
        RunStartedViewer(options, shutdown);
    } catch (const EUserDatabaseUnavailable& error) {
        // Written for the user, in his language: no version text in front.
        sys::ShowErrorMessage(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        sys::ShowErrorMessage(QStringLiteral("Viewer version: ") + VersionText + QStringLiteral("\n\r") +
                              QString::fromUtf8(error.what()));
    }
    return 0;
}
