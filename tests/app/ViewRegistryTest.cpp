/*
 * Checks how views are registered, created, shown and found again by number. Each test starts on a
 * main window with the test views registered, then replaces or empties entries as it needs.
 * CreateViewerForm makes a view for an owner and notes it in the entry's Instance, while
 * ShowViewerForm opens a form as a child window, or returns the open child that answers the view
 * query with the same number.
 */
#include "app/core/FloatPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "tests/support/TestViews.h"
#include "app/core/ViewRegistry.h"
#include "tests/app/PanelFixtures.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <stdexcept>

namespace {

// A form that writes its id into the query but does not answer it.
class TSilentForm : public TTestForm {
public:
    using TTestForm::TTestForm;

protected:
    // The result is 0 for every message, the query included. A form that answers returns 1, so the
    // id written below must not count by itself.
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam) override
    {
        // The sender passes the address of its own query record in wParam, and the form fills that
        // record in place.
        if (message == WM_VIEW_QUERY)
            reinterpret_cast<TViewQueryInfo*>(wParam)->ViewID = viewId;
        return 0;
    }
};

class ViewRegistry : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        RegisterTestViews();
    }
    int Children() { return static_cast<int>(mainWindow->MdiChildren().size()); }
};

} // namespace

TEST_F(ViewRegistry, ASecondRegistrationReplacesTheClassAndKeepsTheTexts)
{
    TViewerObjectDef& first = RegisterViewerObject(9001, {[](QObject* o) { return new QObject(o); }, false});
    first.CaptionTextID = 3000;
    first.Glyph = QStringLiteral("MENUGLYPH_DESKTOP");
    TViewerObjectDef& second = RegisterViewerObject(9001, {[](QObject* o) { return new TTestFrame(o, 9001, {}); }, false});
    // The number decides the entry: registering it again hands back the same object with a new
    // maker, so references to it and texts set earlier stay good.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.CaptionTextID, 3000);
    EXPECT_EQ(second.Glyph, "MENUGLYPH_DESKTOP");
    QObject owner;
    // The first maker gives a bare QObject, so a successful cast proves that the second one ran.
    EXPECT_NE(dynamic_cast<TTestFrame*>(CreateViewerForm(9001, &owner)), nullptr);
    EXPECT_EQ(CreateViewerForm(9001, nullptr), nullptr); // no owner, nothing made
}

TEST_F(ViewRegistry, ShowsFormsByNumberOnceAndNeverFramesOrUnknownIds)
{
    QObject* desktop = ShowViewerForm(103);
    ASSERT_NE(desktop, nullptr);
    auto* placeholder = dynamic_cast<TTestForm*>(desktop);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->ViewID(), 103);
    // The form sits inside a sub-window, and it is that parent which carries the maximised state.
    EXPECT_TRUE(static_cast<QWidget*>(desktop)->parentWidget()->isMaximized());
    EXPECT_EQ(FindViewerObjectDef(103)->Instance, desktop);

    EXPECT_EQ(ShowViewerForm(103), desktop);
    EXPECT_EQ(Children(), 1);
    // 202 is a registered view but not one that opens by itself, and 4 is not known at all; both
    // give null and add no child.
    EXPECT_EQ(ShowViewerForm(202), nullptr);
    EXPECT_EQ(ShowViewerForm(4), nullptr);
    EXPECT_EQ(Children(), 1);

    // A form opens under its caption and answers to its id.
    QObject* alarms = ShowViewerForm(21);
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(static_cast<QWidget*>(alarms)->windowTitle(), "ALARMS");
    EXPECT_EQ(Children(), 2);
    TViewQueryInfo info;
    // 1 says that the form answered; only then do the fields of the record mean something.
    EXPECT_EQ(SendFormMessage(alarms, WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&info), 0), 1);
    EXPECT_EQ(info.ViewID, 21);
    EXPECT_TRUE(info.ShowMenuBarItem);
}

// Qt takes a plain function as message handler, which cannot capture a local list, so the texts
// are gathered here and cleared before use.
QStringList warnings;

void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

TEST_F(ViewRegistry, AKnownIdWithoutItsClassIsSaidAndLoggedAndOpensNothing)
{
    QStringList shown;
    // Stands in for running a dialog: it keeps the box's text and returns at once, so no box waits
    // for a user.
    const TDialogRunner previous = SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << box->text();
        return QDialog::Accepted;
    });
    warnings.clear();
    const QtMessageHandler previousHandler = qInstallMessageHandler(KeepWarning);
    // Emptying the class leaves the entry itself, which makes the number known but impossible to
    // open.
    FindViewerObjectDef(21)->ViewClass = {};
    FindViewerObjectDef(203)->ViewClass = {};
    RegisterViewerSingleton(2, {});
    QObject owner;
    EXPECT_EQ(ShowViewerForm(21), nullptr);
    EXPECT_EQ(CreateViewerForm(203, &owner), nullptr);
    EXPECT_EQ(GetViewerSingleton(2), nullptr);
    // Ids the program never knew stay silent: callers probe them.
    EXPECT_EQ(ShowViewerForm(4), nullptr);
    EXPECT_EQ(CreateViewerForm(2999, &owner), nullptr);
    EXPECT_EQ(GetViewerSingleton(5), nullptr);
    // Both handlers go back before the checks: the runner refers to a local list, and a failing
    // ASSERT would leave the test early.
    qInstallMessageHandler(previousHandler);
    SetDialogRunner(previous);
    RegisterTestViews();

    EXPECT_EQ(shown, (QStringList{"Window number 21 is not part of this program; nothing was opened.",
                                  "Window number 203 is not part of this program; nothing was opened.",
                                  "Window number 2 is not part of this program; nothing was opened."}));
    // An ASSERT, because the next line reads the second entry; the failing calls ran in the order
    // 21, 203, 2.
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings[1].contains("203")) << warnings[1].toStdString();
    EXPECT_EQ(Children(), 0);
}

TEST_F(ViewRegistry, AChildThatDoesNotAnswerIsNeverTakenAsAMatch)
{
    RegisterViewerObject(9100, {[](QObject* o) { return new TSilentForm(o, 9100, {}); }, true});
    QObject* first = ShowViewerForm(9100);
    QObject* second = ShowViewerForm(9100);
    ASSERT_NE(first, nullptr);
    // The first form wrote 9100 into the query but returned 0, so it is no match and a second
    // child opens.
    EXPECT_NE(first, second);
    EXPECT_EQ(Children(), 2);
}

TEST_F(ViewRegistry, ADestroyedViewReadsAsNoneAndIsMadeAnew)
{
    TViewerObjectDef* panel = FindViewerObjectDef(10002);
    QObject* made = CreateViewerForm(10002, mainWindow->MainForm());
    ASSERT_EQ(panel->Instance, made);
    delete made;
    // The entry follows the view's destruction, so a deleted view leaves null here and not a stale
    // pointer.
    EXPECT_EQ(panel->Instance, nullptr);
    EXPECT_NE(CreateViewerForm(10002, mainWindow->MainForm()), nullptr);

    // A constructor that fails leaves the last instance in place.
    RegisterViewerObject(9200, {[](QObject* o) { return new QObject(o); }, false});
    QObject* kept = CreateViewerForm(9200, mainWindow->MainForm());
    // Replacing the maker does not touch Instance, and the exception passes through to the caller
    // before a new view could be noted, so the earlier one is still found.
    RegisterViewerObject(9200, {[](QObject*) -> QObject* { throw std::runtime_error("no"); }, false});
    EXPECT_THROW(CreateViewerForm(9200, mainWindow->MainForm()), std::runtime_error);
    EXPECT_EQ(FindViewerObjectDef(9200)->Instance, kept);
}

TEST_F(ViewRegistry, SingletonsAreMadeOnceAndOnlyUnderTheirOwnNumber)
{
    IViewerSingleton* climate = GetViewerSingleton(1);
    ASSERT_NE(climate, nullptr);
    // The second request returns the object made by the first.
    EXPECT_EQ(GetViewerSingleton(1), climate);
    EXPECT_EQ(GetViewerSingleton(5), nullptr);
}

TEST_F(ViewRegistry, TheWizardListsTheFourFormKindsInIdOrder)
{
    std::vector<std::int32_t> ids;
    for (const TWizardListLine& line : WizardListLines())
        ids.push_back(line.ViewID);
    // Of the registered views only these four get a line, sorted by number, so the front line
    // taken next is 103.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{103, 201, 202, 204}));
    const TWizardListLine desktop = WizardListLines().front();
    EXPECT_EQ(desktop.Caption, "Desktop form");
    EXPECT_EQ(desktop.Description, "Place multiple forms on a single screen");
    EXPECT_FALSE(desktop.Page);
    EXPECT_EQ(TreeImageGlyph(440), "TREEVIEW_DESKTOP");
    // An image number without a glyph gives an empty name.
    EXPECT_EQ(TreeImageGlyph(441), "");
}

