// The About box: the splash picture with the version line, and for an operator of a high enough
// level with the details flag the dates of the definitions database and of the program file.
#include "app/mainwindow/MainForm.h"

#include "app/core/MessageDialogs.h"
#include "app/core/SplashForm.h"
#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "localdb/SysDB.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {

// Below this effective level the details stay hidden whatever the user record says.
constexpr std::int32_t DetailsLevel = 30;

QString ProgramDateText(const QString& programFile)
{
    const QDateTime stamp = QFileInfo(programFile).lastModified();
    if (!stamp.isValid())
        return QStringLiteral("Exe date: Unknown");
    return QStringLiteral("Exe date: ") + stamp.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

} // namespace

void TfrmMain::mnuAboutClick()
{
    const auto owner = std::make_unique<TSplashForm>();
    TSplashForm* about = owner.get();
    SplashForm = about;
    about->SetVersionPrefix(VuskCore->GetText(2829));
    if (FActiveConnection && FActiveConnection->Session) {
        const bool details = FActiveConnection->GetEffectiveUserLevel() >= DetailsLevel &&
                             FActiveConnection->Session->AccountFlags != 0;
        about->SetDetailsVisible(details);
        if (details) {
            about->SetSysDBText(QStringLiteral("SysDB: ") +
                                (sysDB ? rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn:ss"),
                                                             sysDB->GetLastModified())
                                       : QString()));
            about->SetExeDateText(
                ProgramDateText(ProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramFile));
        }
    }
    about->setModal(true);
    ShowDialogModal(*about);
}
