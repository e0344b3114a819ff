// Opening a saved form from the explorer: the view of its type gets the form's record.

#include "app/core/ViewOpenRecord.h"
#include "app/core/UserSettings.h"
#include "tests/app/FormNodes.h"
#include "tests/app/ServerFixtures.h"
#include "tests/support/TestViews.h"

#include <QAction>

namespace {

constexpr std::int32_t DesktopFormViewID = 103;

// What the desktop was handed, message by message.
struct TSeen {
    unsigned Message = 0;
    std::int32_t Value = 0; // the open record's link value, or the view id
    TVuskClient* Session = nullptr;
    QString Caption;
    TFormsRecord* Form = nullptr;
    sys::LParam Node = 0;
};

std::vector<TSeen> seen;
int desktopsMade = 0;

// A desktop noting the open records and view ids it receives.
class TRecordingDesktop : public TTestForm {
public:
    explicit TRecordingDesktop(QObject* owner) : TTestForm(owner, DesktopFormViewID, QStringLiteral("Desktop"))
    {
        ++desktopsMade;
    }

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override
    {
        if (message == WM_VIEW_OPEN_RECORD) {
            const auto* record = reinterpret_cast<const TViewOpenRecord*>(wParam);
            seen.push_back({message, record->FormID, record->Session, record->Caption, record->FormRecord, lParam});
        } else if (message == WM_VIEW_ID) {
            seen.push_back({message, *reinterpret_cast<const std::int32_t*>(wParam), nullptr, {}, nullptr, lParam});
        }
        return TTestForm::WndProc(message, wParam, lParam);
    }
};

class FormOpening : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        seen.clear();
        desktopsMade = 0;
        TViewerObjectDef* desktop = FindViewerObjectDef(DesktopFormViewID);
        ASSERT_NE(desktop, nullptr);
        placeholderDesktop = desktop->ViewClass;
        desktop->ViewClass = {[](QObject* owner) -> QObject* { return new TRecordingDesktop(owner); }, true};
        savedSettings = CurrentUserSettings;
        CurrentUserSettings.DefaultFormID = -1;
        CurrentUserSettings.DefaultFormServerID = 0xFFFFFFFF;
    }
    void TearDown() override
    {
        for (TNodeServer* server : servers)
            server->Session()->LinkUp = false;
        FindViewerObjectDef(DesktopFormViewID)->ViewClass = placeholderDesktop;
        CurrentUserSettings = savedSettings;
        ServerFixture::TearDown();
    }

    TNodeServer* AddReadyServer(std::int32_t id)
    {
        TNodeServer* server = AddServerNode(id);
        servers.push_back(server);
        SetServerReady(server, true);
        return server;
    }
    // A form of the server's Forms list and its node below the host.
    static TNodeForm* AddForm(TNodeHost* host, std::int32_t id, std::uint16_t type, const QString& name)
    {
        return AddFormNode(host, id, type, name, id);
    }
    int Desktops() const { return static_cast<int>(serverMainWindow->MdiChildren().size()); }

    TViewClass placeholderDesktop;
    TUserSettings savedSettings;
    std::vector<TNodeServer*> servers;
};

TEST_F(FormOpening, NothingUntilTheServerIsReady)
{
    TNodeServer* server = AddReadyServer(0x10001);
    TNodeForm* table = AddForm(AddFormsHost(server, TNodeHost::UserForms), 5, 0, QStringLiteral("Kas 1"));
    SetServerReady(server, false);
    table->Open();
    EXPECT_EQ(Desktops(), 0);
    EXPECT_TRUE(seen.empty());

    SetServerReady(server, true);
    table->Open();
    EXPECT_EQ(Desktops(), 1);
    EXPECT_FALSE(seen.empty());
}

TEST_F(FormOpening, FrameFormsGoToTheDesktopWhichIsMadeOnce)
{
    TNodeServer* server = AddReadyServer(0x10001);
    TNodeHost* host = AddFormsHost(server, TNodeHost::UserForms);
    struct Case {
        std::uint16_t type;
        std::int32_t view;
    };
    for (const Case c : {Case{0, 202}, Case{1, 201}, Case{4, 204}}) {
        SCOPED_TRACE(c.type);
        seen.clear();
        TNodeForm* node = AddForm(host, 10 + c.type, c.type, QStringLiteral("Vorm"));
        node->Open();
        ASSERT_EQ(Desktops(), 1);
        EXPECT_EQ(desktopsMade, 1);
        // A new desktop is first told its own id by the registry.
        const std::size_t first = c.type == 0 ? 1 : 0;
        ASSERT_EQ(seen.size(), first + 2);
        EXPECT_EQ(seen[first].Message, WM_VIEW_OPEN_RECORD);
        EXPECT_EQ(seen[first].Value, 0);
        EXPECT_EQ(seen[first].Session, server->Session());
        EXPECT_EQ(seen[first].Caption, QStringLiteral("Vorm"));
        EXPECT_EQ(seen[first].Form, node->FormRecord);
        EXPECT_EQ(seen[first].Node, 10 + c.type);
        EXPECT_EQ(seen[first + 1].Message, WM_VIEW_ID);
        EXPECT_EQ(seen[first + 1].Value, c.view);
        EXPECT_EQ(seen[first + 1].Node, 10 + c.type);
    }
}

TEST_F(FormOpening, DesktopFormIsTheDesktopAndGetsItsFormID)
{
    TNodeServer* server = AddReadyServer(0x10001);
    TNodeForm* node = AddForm(AddFormsHost(server, TNodeHost::UserForms), 44, 6, QStringLiteral("Overzicht"));
    node->Open();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Message, WM_VIEW_ID) << "the registry's own introduction";
    EXPECT_EQ(seen[1].Message, WM_VIEW_OPEN_RECORD);
    EXPECT_EQ(seen[1].Value, 44);
    EXPECT_EQ(seen[1].Form, node->FormRecord);
}

TEST_F(FormOpening, FormsWithoutViewOrRecordOpenNothing)
{
    TNodeServer* server = AddReadyServer(0x10001);
    TNodeHost* host = AddFormsHost(server, TNodeHost::UserForms);
    for (const std::uint16_t type : {2, 3, 5})
        AddForm(host, type, type, QStringLiteral("Oud"))->Open();
    TNodeForm* gone = AddForm(host, 9, 0, QStringLiteral("Weg"));
    gone->FormRecord = nullptr;
    gone->Open();
    EXPECT_EQ(Desktops(), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(FormOpening, SystemFormsAreOpenedAsKind2)
{
    TNodeServer* server = AddReadyServer(0x10001);
    TNodeForm* system = AddForm(AddFormsHost(server, TNodeHost::SystemForms), 1, 0, QStringLiteral("Systeem"));
    TNodeForm* user = AddForm(AddFormsHost(server, TNodeHost::UserForms), 2, 0, QStringLiteral("Gebruiker"));
    user->FormRecord->FormKind = 2;
    system->Open();
    user->Open();
    EXPECT_EQ(system->FormRecord->FormKind, 2);
    EXPECT_EQ(user->FormRecord->FormKind, 0);
}

TEST_F(FormOpening, DefaultFormBelongsToOneServerEvenWhenAnotherHasTheSameFormID)
{
    TNodeForm* first = AddForm(AddFormsHost(AddReadyServer(0x10001), TNodeHost::UserForms), 5, 0, QStringLiteral("A"));
    TNodeForm* second = AddForm(AddFormsHost(AddReadyServer(0x10002), TNodeHost::UserForms), 5, 0, QStringLiteral("B"));
    QAction command;
    command.setProperty("Tag", TNodeForm::DefaultFormTextID);
    auto checked = [&command](TNodeForm* node) {
        node->UpdateDefaultFormCommand(&command);
        return command.isChecked();
    };
    auto stored = [](const char* name) {
        rtl::Variant value;
        ReadUserSetting(CurrentUserSettings.UserName, QString::fromLatin1(name), value);
        return value;
    };

    first->ToggleDefaultForm(&command);
    EXPECT_EQ(CurrentUserSettings.DefaultFormID, 5);
    EXPECT_EQ(CurrentUserSettings.DefaultFormServerID, 0x10001u);
    EXPECT_EQ(stored("DefaultFormServerID"), rtl::Variant(0x10001));
    EXPECT_TRUE(checked(first));
    EXPECT_FALSE(checked(second));
    ASSERT_EQ(seen.size(), 3u) << "made the default and opened at once";
    EXPECT_EQ(seen[1].Caption, QStringLiteral("A"));

    // The other server's form of the same ID becomes the default in its place.
    second->ToggleDefaultForm(&command);
    EXPECT_EQ(CurrentUserSettings.DefaultFormServerID, 0x10002u);
    EXPECT_FALSE(checked(first));
    EXPECT_TRUE(checked(second));
    EXPECT_EQ(seen.back().Message, WM_VIEW_ID);
    EXPECT_EQ(seen[seen.size() - 2].Caption, QStringLiteral("B"));

    // Toggled again it is no default any more, and nothing opens.
    const std::size_t before = seen.size();
    second->ToggleDefaultForm(&command);
    EXPECT_EQ(CurrentUserSettings.DefaultFormID, -1);
    EXPECT_FALSE(checked(second));
    EXPECT_EQ(seen.size(), before);
    EXPECT_TRUE(stored("DefaultFormID").IsEmpty());
    EXPECT_TRUE(stored("DefaultFormServerID").IsEmpty());

    QAction other;
    other.setProperty("Tag", 2040);
    first->UpdateDefaultFormCommand(&other);
    EXPECT_FALSE(other.isEnabled());
}

} // namespace
