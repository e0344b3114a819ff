#include "AppFixtures.h"

#include "app/core/ComponentTranslation.h"
#include "controls/VuskButton.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "controls/VuskToolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString Rows = QStringLiteral("(105, 2, 'Close'), (106, 2, 'Group'), (107, 2, 'Today'), (108, 2, 'Column')");

// Makes a T owned by its parent, with the text id in "Tag". The caption is set only for types
// known to have setText; QGroupBox has a title instead, and without the if constexpr the call
// would not compile for it.
template <typename T, typename Parent>
T* Tagged(Parent* parent, int tag, const QString& caption = QStringLiteral("design"))
{
    auto* object = new T(parent);
    object->setProperty("Tag", tag);
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel> || std::is_same_v<T, QAction>)
        object->setText(caption);
    return object;
}

// Stand-ins for the program's own controls: one translated with its descendants by a text id of
// each column, one translated by exact class.
class FakeGrid : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QStringList Captions{QStringLiteral("a"), QStringLiteral("b")};
    // One id for each caption at the same index; 0 leaves that caption as it is. The translator
    // indexes Captions by this list, so it must not be the longer one.
    QList<int> TextIDs{108, 0};
};

class DerivedGrid : public FakeGrid {
    Q_OBJECT
public:
    using FakeGrid::FakeGrid;
};

class FakeCalendar : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int TodayTextID = 0;
    QString TodayCaption = QStringLiteral("design");
    // Stays 0 until the translator runs, which shows a visit even where no text id is set.
    int LocaleID = 0;
};

// Q_OBJECT gives this class a meta object of its own. Without it the class would report that of
// FakeCalendar and pass for an exact match.
class DerivedCalendar : public FakeCalendar {
    Q_OBJECT
public:
    using FakeCalendar::FakeCalendar;
};

// A frame translates itself: the walk of its form does not enter it.
class SelfTranslatingFrame : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("TranslatesItself", "true")
public:
    using QWidget::QWidget;
};

class ComponentTranslationTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it checks the scratch folder and starts the core unit, and
        // MakeCore and the database image need both.
        CoreFixture::SetUp();
        MakeCore(MakeAppDatabaseImage(folder, Rows));
        // The flag true extends the registration to derived classes, so DerivedGrid is translated
        // too; false below limits it to FakeCalendar itself. Either way the object is at least of
        // the registered class, which the static_cast relies on.
        RegisterComponentTranslator(FakeGrid::staticMetaObject, true, [](QObject* component, const TVuskCore& core) {
            auto* grid = static_cast<FakeGrid*>(component);
            for (int i = 0; i < grid->TextIDs.size(); ++i)
                if (grid->TextIDs[i] != 0)
                    grid->Captions[i] = core.GetText(grid->TextIDs[i]);
        });
        RegisterComponentTranslator(FakeCalendar::staticMetaObject, false, [](QObject* component, const TVuskCore& core) {
            auto* calendar = static_cast<FakeCalendar*>(component);
            if (calendar->TodayTextID != 0)
                calendar->TodayCaption = core.GetText(calendar->TodayTextID);
            // Set whether or not there is a text id, as the locale does not depend on one.
            calendar->LocaleID = CurrentUserSettings.LocaleID;
        });
    }
};

TEST_F(ComponentTranslationTest, CaptionsFollowTheTextIdsOfExactlyTheKnownClasses)
{
    QWidget form;
    auto* button = Tagged<QPushButton>(&form, 105);
    // A QPushButton by inheritance, but not by exact class, so its valid id is ignored.
    auto* derived = Tagged<QCommandLinkButton>(&form, 105);
    auto* untagged = Tagged<QPushButton>(&form, 0);
    auto* negative = Tagged<QLabel>(&form, -3);
    auto* panel = new QWidget(&form);
    auto* nestedLabel = Tagged<QLabel>(panel, 105);
    auto* check = Tagged<QCheckBox>(panel, 105);
    auto* radio = Tagged<QRadioButton>(panel, 105);
    auto* speed = Tagged<QToolButton>(panel, 105);
    auto* action = Tagged<QAction>(&form, 105);
    auto* group = Tagged<QGroupBox>(&form, 106);
    auto* frame = new SelfTranslatingFrame(&form);
    auto* inFrame = Tagged<QLabel>(frame, 105);
    // A dialog is a form of its own: though it is a child here, the walk does not go into it.
    auto* dialog = new QDialog(&form);
    auto* inDialog = Tagged<QLabel>(dialog, 105);

    VuskCore->TranslateComponents(&form);

    // Read through Qt's "text" property, since labels, buttons and actions share no C++ base class
    // with a text() method.
    for (QObject* translated : {static_cast<QObject*>(button), static_cast<QObject*>(nestedLabel),
                                static_cast<QObject*>(check), static_cast<QObject*>(radio),
                                static_cast<QObject*>(speed), static_cast<QObject*>(action)})
        EXPECT_EQ(translated->property("text").toString(), "Close") << translated->metaObject()->className();
    // The title gets a blank on either side: 'Group' becomes ' Group '.
    EXPECT_EQ(group->title(), " Group ");
    for (QObject* kept : {static_cast<QObject*>(derived), static_cast<QObject*>(untagged),
                          static_cast<QObject*>(negative), static_cast<QObject*>(inFrame),
                          static_cast<QObject*>(inDialog)})
        EXPECT_EQ(kept->property("text").toString(), "design") << kept->metaObject()->className();

    // The class mark only stops a walk that comes from above; with the frame itself as the root,
    // its children are translated.
    VuskCore->TranslateComponents(frame);
    EXPECT_EQ(inFrame->text(), "Close");
}

TEST_F(ComponentTranslationTest, TabPagesAndMenusTakeTheirCaptions)
{
    QWidget form;
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    // A page has no caption to show; its id names the tab, whose text is held by the QTabWidget.
    page->setProperty("Tag", 106);
    tabs->addTab(page, QStringLiteral("design"));
    auto* menu = new QMenu(&form);
    menu->setProperty("Tag", 105);
    QAction* item = menu->addAction(QStringLiteral("design"));
    item->setProperty("Tag", 107);

    VuskCore->TranslateComponents(&form);
    EXPECT_EQ(tabs->tabText(0), "Group");
    EXPECT_EQ(menu->title(), "Close");
    EXPECT_EQ(item->text(), "Today");
}

TEST_F(ComponentTranslationTest, GridsWithDescendantsAndCalendarsExactly)
{
    ASSERT_TRUE(VuskCore->SetLanguage(8));
    QWidget form;
    auto* grid = new DerivedGrid(&form);
    auto* calendar = new FakeCalendar(&form);
    auto* derivedCalendar = new DerivedCalendar(&form);
    derivedCalendar->TodayTextID = 107;
    auto* namedCalendar = new FakeCalendar(&form);
    namedCalendar->TodayTextID = 107;

    VuskCore->TranslateComponents(&form);
    // Id 108 gives 'Column' for the first caption, and id 0 keeps 'b'.
    EXPECT_EQ(grid->Captions, QStringList({"Column", "b"}));
    // No text id, so the caption stays, yet the locale has arrived: the translator did run.
    EXPECT_EQ(calendar->TodayCaption, "design");
    EXPECT_EQ(calendar->LocaleID, 1045);
    EXPECT_EQ(namedCalendar->TodayCaption, "Today");
    EXPECT_EQ(derivedCalendar->TodayCaption, "design");
    // Still 0, so the translator never ran for the derived class, although its text id is valid.
    EXPECT_EQ(derivedCalendar->LocaleID, 0);
}

} // namespace

#include "ComponentTranslationTest.moc"

// The fixture class lies in the unnamed namespace above, which is still visible here in the same
// source file.
TEST_F(ComponentTranslationTest, TheProgramsBarsAndButtonsTakeTheirTextIds)
{
    QWidget form;
    auto* button = new TVuskButton(&form);
    button->SetCaption("design");
    button->setProperty("Tag", 105);
    auto* bar = new TVuskStatusBar(&form);
    bar->Panels().Add()->TextID = 106;
    bar->Panels().Add()->SetCaption("design");
    auto* toolbar = new TVuskToolbar(&form);
    toolbar->Buttons().Add()->TextID = 107;
    auto* menu = new TVuskSimpleMenu(&form);
    menu->CaptionTextID = 105;
    auto* plainMenu = new TVuskSimpleMenu(&form);
    plainMenu->SetCaption("design");
    ASSERT_TRUE(VuskCore->SetLanguage(8));
    auto* calendar = new TVuskCalendar(&form);
    calendar->TodayTextID = 107;
    // A view's grid is a class of its own below the data grid.
    struct TViewGrid : TVuskDrawGrid {
        using TVuskDrawGrid::TVuskDrawGrid;
    };
    // TViewGrid has no Q_OBJECT, so its meta object is the one its base class reports.
    auto* grid = new TViewGrid(&form);
    grid->Columns().Add()->TextID = 108;
    grid->Columns().Add()->SetCaption("design");

    VuskCore->TranslateComponents(&form);
    EXPECT_EQ(grid->Columns().GetItem(0)->Caption(), "Column");
    EXPECT_EQ(grid->Columns().GetItem(1)->Caption(), "design");
    EXPECT_EQ(button->Caption(), "Close");
    EXPECT_EQ(bar->Panels().GetItem(0)->Caption(), "Group");
    EXPECT_EQ(bar->Panels().GetItem(1)->Caption(), "design");
    EXPECT_EQ(toolbar->Buttons().GetItem(0)->Caption, "Today");
    EXPECT_EQ(menu->Caption(), "Close");
    EXPECT_EQ(plainMenu->Caption(), "design");
    EXPECT_EQ(calendar->TodayCaption(), "Today");
    EXPECT_EQ(calendar->LocaleID(), 1045u);
    // Day names come from the locale, not from the text table: Polish here, beside the English
    // 'Today', with Monday at index 0.
    EXPECT_EQ(calendar->DayName(0), QString::fromUtf8("pon."));
}
