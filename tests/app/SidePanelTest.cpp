/*
 * Drives the panel at the main window's side: opening it from menu handlers or by a message,
 * sliding, closing, and the settings on its configuration page. Time stands still unless a test
 * advances the clock, so a slide can be stopped halfway or run out with Slide. Messages to the
 * view are recorded by the view, while broadcast events land in codes. Password dialogs are
 * answered by a runner that types a given word and counts the prompts. The user and level settings
 * are variables outside the fixture, so tests set the values they depend on.
 */
#include "MainWindowFixtures.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/mainwindow/PaintBox.h"
#include "app/mainwindow/StationPasswords.h"
#include "tests/support/LayoutFaults.h"
#include "app/core/UserSettings.h"
#include "platform/sys/TestClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

class SidePanel : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The clock is made before the form and released after it in TearDown, so the form has it
        // for its whole life.
        clock = std::make_unique<sys::TestClock>(1000);
        MakeForm();
        AddServerNode(0x10001); // no new-server wizard at the first show
        form->resize(1200, 800);
        SubscribeEvent(1, &SidePanel::Heard, this);
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it is taken out before the fixture goes.
        SetDialogRunner({});
        form.reset();
        clock.reset();
        MainWindowFixture::TearDown();
    }
    // Static, because a subscription takes a plain function. The fixture comes back in through the
    // data pointer given to SubscribeEvent.
    static void Heard(void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t)
    {
        static_cast<SidePanel*>(data)->codes.push_back(code);
    }
    // Lets the slide run to its end (bounded).
    void Slide()
    {
        // Timer 2 runs as long as the panel is sliding. The limit of 40 steps of 10 keeps a slide
        // that never ends from hanging the test, and the width check after it then fails instead.
        for (int i = 0; i < 40 && form->WindowTimerRunning(2); ++i)
            clock->Advance(10);
    }
    int Width() const { return form->PanelConfig->width(); }
    // Moves the mouse onto the close glyph and presses there.
    void ClickCloseGlyph()
    {
        TPaintBox* bar = form->cfgPanTop;
        const QPointF at(bar->width() - 16, 14);
        // The move has to come first, because the glyph reacts to a press only once the mouse has
        // made it hot. sendEvent delivers at once, so events on the stack are enough.
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
    }
    // Answers every password prompt with `typed` and OK; counts the prompts.
    void AnswerPrompts(const QString& typed)
    {
        // Each dialog shown while this runner is set must contain a PasswordEdit field, since the
        // pointer is used without a check. The word is captured by value because the runner
        // outlives this call.
        SetDialogRunner([this, typed](QDialog& dialog) {
            ++prompts;
            dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(typed);
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == "OK")
                    button->click();
            return 0;
        });
    }
    static rtl::Variant Stored(const char* name)
    {
        // Stays empty when nothing is stored, and the tests use that as the sign of an absent
        // value. The result of the read can therefore be ignored.
        rtl::Variant value;
        ReadUserSetting(CurrentUserSettings.UserName, QLatin1String(name), value);
        return value;
    }

    std::unique_ptr<sys::TestClock> clock;
    std::vector<std::uint8_t> codes;
    int prompts = 0;
};

TEST_F(SidePanel, PagesSwapWithoutASlideAndOnlyAHandedOverPanelHearsTheClose)
{
    TRecordingView* view = AddView();
    form->MdiArea->setActiveSubWindow(form->MdiArea->subWindowList().front());
    form->Configuratie1211Click();
    // The panel is disabled while it slides and enabled again at its full width of 205.
    EXPECT_FALSE(form->PanelConfig->isEnabled());
    Slide();
    EXPECT_EQ(Width(), 205);
    EXPECT_TRUE(form->PanelConfig->isEnabled());
    EXPECT_EQ(form->labConfigTitle->text(), VuskCore->GetText(10181));
    // isVisibleTo asks whether the page would show if the form did, so the form need not be on
    // screen.
    EXPECT_TRUE(form->panConfig->isVisibleTo(form.get()));

    form->mnuUserSettingsClick();
    EXPECT_FALSE(form->WindowTimerRunning(2)); // already open: only page and title change
    EXPECT_EQ(form->labConfigTitle->text(), VuskCore->GetText(166));
    EXPECT_TRUE(form->panSettings->isVisibleTo(form.get()));
    EXPECT_FALSE(form->panConfig->isVisibleTo(form.get())) << "it would show through";

    // The window's own page: nothing for the view until the panel is shut.
    ClickCloseGlyph();
    EXPECT_TRUE(form->WindowTimerRunning(2));
    // The page belongs to the window itself, so the view is not told 524 about the click. It gets
    // 513, once, and the check for it comes after the slide has ended.
    EXPECT_TRUE(view->Codes(App(524)).empty());
    Slide();
    EXPECT_EQ(Width(), 0);
    EXPECT_TRUE(form->labConfigTitle->text().isEmpty());
    EXPECT_EQ(view->Codes(App(513)).size(), 1u);

    // A title too long for the bar at its size is set smaller: whole, and the close glyph free.
    QWidget design;
    // The Tag of a widget handed over is the number of the text used as the panel's title. The
    // widget itself travels as a pointer in the message.
    design.setProperty("Tag", 2602);
    for (const int language : {1, 2}) {
        VuskCore->SetLanguage(language);
        form->Messages().SendMessage(App(422), reinterpret_cast<sys::WParam>(&design), 1);
        Slide();
        ASSERT_EQ(Width(), 205);
        EXPECT_EQ(form->labConfigTitle->text(), VuskCore->GetText(2602));
        // 205 - 3 - 24 = 178 is the furthest right the title may reach. Both languages are tried
        // because the length of the text differs between them.
        EXPECT_LE(form->labConfigTitle->geometry().right(), Width() - 3 - 24) << "the edge, the glyph";
        EXPECT_EQ(LayoutFaultText(form->PanelConfig), "");
    }
    VuskCore->SetLanguage(2);
    ClickCloseGlyph();
    Slide();
    EXPECT_EQ(Width(), 0);

    // A panel a view handed over hears who closed it.
    QWidget handedOver;
    handedOver.setProperty("Tag", 166);
    for (const bool byUser : {true, false}) {
        SCOPED_TRACE(byUser);
        // Forgets the earlier round, so the counts below belong to this one.
        view->received.clear();
        form->Messages().SendMessage(App(422), reinterpret_cast<sys::WParam>(&handedOver), 1);
        Slide();
        ASSERT_EQ(Width(), 205);
        if (byUser)
            ClickCloseGlyph();
        else
            EXPECT_EQ(form->Messages().SendMessage(App(534), 0, 0), 1);
        // A click by the user reaches the view as 524. A close asked for by message 534 is passed
        // on as 534 and answered with 1. In both cases the view also gets 513 once by the end of
        // the slide.
        EXPECT_EQ(view->Codes(App(524)).size(), byUser ? 1u : 0u);
        EXPECT_EQ(view->Codes(App(534)).size(), byUser ? 0u : 1u);
        Slide();
        EXPECT_EQ(view->Codes(App(513)).size(), 1u);
    }
    EXPECT_EQ(form->Messages().SendMessage(App(534), 0, 0), 0); // already shut
}

TEST_F(SidePanel, EveryFieldOfTheConfigurationPageSitsUnderItsCaption)
{
    // isVisible, used below, is true only when the window itself is shown.
    form->show();
    form->Configuratie1211Click();
    Slide();
    ASSERT_TRUE(form->panConfig->isVisible());
    struct Captioned {
        QWidget* field;
        int textId;
    };
    for (const Captioned& c : {Captioned{form->cboTemperatureScale, 119}, {form->cboPressureUnit, 210},
                               {form->editLatitude1, 141}, {form->editLongitude1, 140},
                               {form->cboDefaultUserLevel, 142}}) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        QLabel* caption = nullptr;
        // The caption is found by its buddy link and not by its place, so a label that has lost
        // its link to the field fails here even if it looks right.
        for (QLabel* label : form->panConfig->findChildren<QLabel*>())
            if (label->buddy() == c.field)
                caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), VuskCore->GetText(c.textId));
        EXPECT_FALSE(caption->text().isEmpty());
        EXPECT_TRUE(caption->isVisible());
        // geometry() is relative to the parent, so this comparison needs caption and field to
        // share one. The caption must end above the field, with a gap smaller than the field's own
        // height.
        EXPECT_LE(caption->geometry().bottom(), c.field->geometry().top());
        EXPECT_LT(c.field->geometry().top() - caption->geometry().bottom(), c.field->height());
    }
}

TEST_F(SidePanel, TheCloseGlyphIsDrawnAndHotOnlyWhenThePanelIsFullyOpen)
{
    const auto glyphPixel = [this] {
        // Looks at what is really painted: one pixel 16 from the right edge, inside the glyph.
        // While the glyph is absent it shows the bar's title colour.
        const QImage bar = form->cfgPanTop->grab().toImage();
        return bar.pixelColor(bar.width() - 16, 16);
    };
    const QColor title(119, 114, 99);
    form->show();
    form->Configuratie1211Click();
    // Two steps leave the panel partway, between 0 and 205, which is the state the next checks
    // need.
    clock->Advance(10);
    clock->Advance(10);
    ASSERT_GT(Width(), 0);
    ASSERT_LT(Width(), 205);
    EXPECT_EQ(glyphPixel(), title);
    ClickCloseGlyph(); // not hot while sliding: the panel goes on opening
    Slide();
    EXPECT_EQ(Width(), 205);
    const QColor normal = glyphPixel();
    EXPECT_NE(normal, title);
    TPaintBox* bar = form->cfgPanTop;
    const QPointF at(bar->width() - 16, 14);
    // Moves without pressing, unlike ClickCloseGlyph, so the panel stays open and the hot glyph
    // can be compared with the normal one.
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_NE(glyphPixel(), normal); // the hot glyph
}

TEST_F(SidePanel, UnitChoicesAreStoredAndAnnounced)
{
    form->Configuratie1211Click();
    form->cboTemperatureScale->setCurrentIndex(2);
    // setCurrentIndex doesn't send activated, which Qt keeps for a choice by the user, so the test
    // sends it by hand. The setting is the item's index less one: item 2 stores 1 and item 0 gives
    // -1.
    emit form->cboTemperatureScale->activated(2);
    EXPECT_EQ(CurrentUserSettings.TemperatureScale, 1);
    EXPECT_EQ(Stored("TemperatureScale"), rtl::Variant(std::int32_t(1)));
    form->cboTemperatureScale->setCurrentIndex(0);
    emit form->cboTemperatureScale->activated(0);
    EXPECT_EQ(CurrentUserSettings.TemperatureScale, -1);
    // Going back to the first item removes the stored value instead of writing -1.
    EXPECT_TRUE(Stored("TemperatureScale").IsEmpty());

    // Opening the page shows the stored choice without acting on it.
    CurrentUserSettings.TemperatureScale = 2;
    // Drops the events of the choices above. The count at the end of the test relies on this
    // starting point too.
    codes.clear();
    form->Configuratie1211Click();
    EXPECT_EQ(form->cboTemperatureScale->currentIndex(), 3);
    EXPECT_TRUE(codes.empty());

    ASSERT_GT(form->cboPressureUnit->count(), 1) << "the sample definitions have pressure units";
    form->cboPressureUnit->setCurrentIndex(1);
    emit form->cboPressureUnit->activated(1);
    EXPECT_NE(CurrentUserSettings.PressureScaleIndex, 0);
    // The unit is stored by its name, not by its index, so the choice doesn't depend on the order
    // of the list.
    EXPECT_EQ(Stored("PressureScale"), rtl::Variant(form->cboPressureUnit->itemText(1)));
    form->Configuratie1211Click();
    EXPECT_EQ(form->cboPressureUnit->currentIndex(), 1);
    form->cboPressureUnit->setCurrentIndex(0);
    emit form->cboPressureUnit->activated(0);
    EXPECT_EQ(CurrentUserSettings.PressureScaleIndex, 0);
    EXPECT_TRUE(Stored("PressureScale").IsEmpty());
    // Two choices of a pressure unit, two announcements. Opening the page in between added none.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 2);
}

TEST_F(SidePanel, RaisingTheDefaultLevelAsksTheStationPassword)
{
    // Items 2, 5 and 6 stand for levels 10, 40 and 50, and item 0 for -1. Starting from 10, a
    // refused word must leave 10 in place and set the box back to it, as in the third row. The
    // word that opens 40 is refused for 50.
    const struct {
        int item;
        bool managementMode;
        const char* typed;
        int prompts;
        std::int32_t stored;
    } cases[] = {
        {2, false, "", 0, 10},         // low levels need nothing
        {5, false, "brosk", 1, 40},    // the administrator's word
        {5, false, "quintar", 1, 10},  // refused: back to the stored level
        {6, false, "brosk", 1, 10},    // 50 takes the developer's word
        {6, false, "quintar", 1, 50},
        {5, true, "", 0, 40},          // management mode asks nothing
        {0, false, "", 0, -1},         // "Default"
    };
    DefaultUserLevel = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CurrentUserSettings.DefaultMgmtMode = c.managementMode;
        prompts = 0;
        AnswerPrompts(QString::fromLatin1(c.typed));
        form->cboDefaultUserLevel->setCurrentIndex(c.item);
        emit form->cboDefaultUserLevel->activated(c.item);
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(DefaultUserLevel, c.stored);
        // Level -1 is left out of this check. For the others the item's data is the level itself,
        // so this shows whether the box agrees with the variable, also after a refusal.
        if (c.stored != -1) {
            EXPECT_EQ(form->cboDefaultUserLevel->currentData().toInt(), c.stored);
        }
        // Back to 10 for the next row, because the expected results assume that starting level.
        DefaultUserLevel = 10;
    }
    CurrentUserSettings.DefaultMgmtMode = false;

    // An installation's own word replaces the built-in one.
    WriteValue(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE), StationPasswordValueName(TStationPassword::Administrator),
               QStringLiteral("eigen"), sys::HKEY_LOCAL_MACHINE);
    // The word that opened level 40 in the table is now refused, so the installation's word
    // replaces it and is not accepted beside it.
    AnswerPrompts(QStringLiteral("brosk"));
    form->cboDefaultUserLevel->setCurrentIndex(5);
    emit form->cboDefaultUserLevel->activated(5);
    EXPECT_EQ(DefaultUserLevel, 10);
    AnswerPrompts(QStringLiteral("eigen"));
    // The refusal set the box back to the stored level, so the item has to be chosen again.
    form->cboDefaultUserLevel->setCurrentIndex(5);
    emit form->cboDefaultUserLevel->activated(5);
    EXPECT_EQ(DefaultUserLevel, 40);
}

TEST_F(SidePanel, ManagementModeTakesTheDeveloperPasswordAndGivesTheLevelBack)
{
    StationUserLevel = 20;
    AnswerPrompts(QStringLiteral("brosk"));
    // Unlike the combo boxes, setChecked on a check box does send its signal, so the handler runs
    // here. After the refusal the box must clear itself again.
    form->ckbDefaultMgmtMode->setChecked(true);
    EXPECT_FALSE(form->ckbDefaultMgmtMode->isChecked());
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(StationUserLevel, 20);

    AnswerPrompts(QStringLiteral("quintar"));
    form->ckbDefaultMgmtMode->setChecked(true);
    EXPECT_TRUE(CurrentUserSettings.DefaultMgmtMode);
    // The level of 20 is set aside and replaced by 50, and timer 10 runs for as long as the mode
    // is on.
    EXPECT_EQ(StationUserLevel, 50);
    EXPECT_TRUE(form->WindowTimerRunning(10));
    EXPECT_EQ(Stored("DefaultMgmtMode"), rtl::Variant(std::int32_t(1)));

    form->ckbDefaultMgmtMode->setChecked(false);
    EXPECT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_EQ(StationUserLevel, 20);
    EXPECT_FALSE(form->WindowTimerRunning(10));
    // Switching off stores 0 and does not delete the value, unlike the first item of the unit
    // lists.
    EXPECT_EQ(Stored("DefaultMgmtMode"), rtl::Variant(std::int32_t(0)));
}

// The file menu's switch and the page's box name one mode: the box shows what the menu turned.
TEST_F(SidePanel, TheManagementModeBoxFollowsTheFileMenusSwitch)
{
    AnswerPrompts(QStringLiteral("quibral"));
    form->mnuManagementModeClick();
    ASSERT_TRUE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_TRUE(form->ckbDefaultMgmtMode->isChecked());

    // The same handler turns the mode off again. Both directions are checked, since a box that
    // merely got ticked would pass the first half.
    form->mnuManagementModeClick();
    ASSERT_FALSE(CurrentUserSettings.DefaultMgmtMode);
    EXPECT_FALSE(form->ckbDefaultMgmtMode->isChecked());
}

} // namespace
