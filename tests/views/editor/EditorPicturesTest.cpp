#include "tests/views/editor/EditorFixtures.h"

#include "app/core/CoreGlobals.h"
#include "app/core/HostedPanel.h"
#include "app/core/ModalHost.h"
#include "platform/sys/Registry.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// The number editor for three pressures, with the unit box, the limits, the increment, the reason
// and two users to choose from, as the operator sees it in each language; the grabs are written
// beside the test program for a person to look at.
class EditorPictures : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        vuskCore = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        StartSession();
    }
    void TearDown() override
    {
        vuskCore.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
        EditorFixture::TearDown();
    }
    std::unique_ptr<TVuskCore> vuskCore;
};

TEST_F(EditorPictures, NumberEditorInBothLanguages)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    TDefParameter* def = Def(1, 0x000C, 0, 10, 1);
    TParameterInfoList selection;
    for (TImplScadaGroupItem* g : {a, b, c}) {
        SetValue(g, def, 2.5);
        selection.Add(g, def);
    }
    for (const auto& [language, name, title] :
         {std::tuple{1, "nl", "Parameter(s) wijzigen"}, std::tuple{2, "en", "Edit parameter(s)"}}) {
        // The session keeps only the users that logged in; a second one is offered for each run.
        if (session->UsersClient->Sessions.size() < 2)
            AddStationUser(8, QStringLiteral("bert"));
        session->Session = session->UsersClient->Sessions.front().get();
        ASSERT_TRUE(vuskCore->SetLanguage(language));
        vuskCore->ReloadTexts();
        QString seenTitle;
        QImage picture;
        onDialog = [&](QDialog& dialog) {
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtReason"))->setPlainText(QStringLiteral("Seizoen"));
            dialog.show();
            PumpFor(50);
            seenTitle = dialog.windowTitle();
            auto* users = dialog.findChild<QWidget*>(QStringLiteral("panUserSelector"));
            EXPECT_TRUE(users && users->isVisible());
            picture = dialog.grab().toImage();
            return mrCancel;
        };
        TfrmParsValueEdit frame(nullptr, &selection, session.get());
        frame.Execute();
        EXPECT_TRUE(seenTitle.startsWith(QString::fromUtf8(title) + QStringLiteral("    -    "))) << seenTitle.toStdString();
        EXPECT_EQ(frame.labIncr->text(), vuskCore->GetText(2459));
        EXPECT_FALSE(frame.labWaarde->text().startsWith('*'));
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/number-editor-%1.png").arg(name)));
    }
}

} // namespace
