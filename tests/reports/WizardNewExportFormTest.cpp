/*
 * Drives the export wizard page through its widgets and public methods and checks what comes out:
 * texts, dates, chosen entries, the export task and the rows saved on the server. The tests run at
 * three depths: the page alone with a settable clock, the page with hand-built groups and an
 * unconnected session, and the page with an operator's session on a demo plant. Each fixture hands
 * the page its session before groups or columns are looked at. Each also destroys the page first
 * on the way down, because the page keeps plain pointers to the session and the groups. Most tests
 * call the handlers directly instead of showing the window.
 */
#include "OperatorSessionFixtures.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/ExpDefsList.h"
#include "protocol/ScadaUserInfo.h"
#include "client/LogExportDataExTask.h"
#include "client/NodesList.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClientTables.h"
#include "controls/GridVariants.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GlobalDataList.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardNewExportForm.h"
#include "reports/wizards/WizardNewGraphForm.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPickListBox.h"
#include "reports/wizards/WizardPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using bkv::controls::grids::TBrakvelColumn;

// Noon keeps the value well away from midnight, so a small shift in time cannot move it to another
// date; the tests compare dates only.
QDateTime At(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}

// The page on its own, with the program's texts in English and a fixed today.
class ExportPage : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        page = std::make_unique<TwizNewExportForm>(nullptr);
        // The lambda reads the member at each call, so a test can change now later without setting
        // the clock again. A page made anew inside a test has its own clock until this assignment
        // is repeated.
        page->Clock = [this] { return now; };
    }
    void TearDown() override
    {
        page.reset();
        PanelFixture::TearDown();
    }
    // The record belongs to the fixture, not to the page, and each call overwrites it.
    // SetCommaText splits the string into the name=value pairs from which the page loads, so a
    // test states only the properties it cares about.
    void Open(const QString& properties)
    {
        node.Name = QStringLiteral("Export");
        node.Properties.SetCommaText(properties);
        page->OpenDefinition(0, &node);
    }
    QString Shown() const { return page->txtInterval->text() + QLatin1Char(' ') + page->cboInterval->currentText(); }

    QDateTime now = At(2024, 3, 15);
    TNodeRecord node;
    std::unique_ptr<TwizNewExportForm> page;
};

TEST_F(ExportPage, ALoadedIntervalShowsANumberAndAUnitWhoseProductIsTheStoredMinutes)
{
    struct Case {
        const char* properties;
        const char* shown;
    };
    // Int is the total in minutes and the number shown is Int divided by the unit: 120 / 60 gives
    // 2 Hours, 1440 / 1440 gives 1 Days. 90 is no multiple of 60 or 1440, so it falls back to unit
    // 1 and stays 90 Minutes.
    for (const Case& c : {Case{"Int=120,IntUnit=60,ExpDefID=3", "2 Hours"}, Case{"Int=1440,IntUnit=1440,ExpDefID=3", "1 Days"},
                          Case{"Int=5,IntUnit=1,ExpDefID=3", "5 Minutes"},
                          // The unit chosen when it divides the total, else the largest that does.
                          Case{"Int=120,IntUnit=1,ExpDefID=3", "120 Minutes"}, Case{"Int=90,IntUnit=60,ExpDefID=3", "90 Minutes"}}) {
        // A new page for each case keeps the number and unit of the previous one from passing as
        // the loaded value. No clock is set, as only the interval is compared here.
        page = std::make_unique<TwizNewExportForm>(nullptr);
        Open(QString::fromLatin1(c.properties));
        EXPECT_EQ(Shown(), QString::fromLatin1(c.shown)) << c.properties;
    }
    // Without a definition id only the name loads.
    page = std::make_unique<TwizNewExportForm>(nullptr);
    // The x is no number, so the interval stays empty although Int and IntUnit are well formed.
    Open(QStringLiteral("Int=120,IntUnit=60,ExpDefID=x"));
    EXPECT_EQ(page->txtExpName->text(), QStringLiteral("Export"));
    EXPECT_TRUE(page->txtInterval->text().isEmpty());
}

TEST_F(ExportPage, ALoadedDurationSetsThePeriodFromToday)
{
    struct Case {
        QDateTime today;
        int days;
        QDate from, until;
    };
    // The expected 90-day periods start on the first of the month holding today minus 90 days and
    // end with the month holding that start plus 89 days. From 15 May 2024: 15 February, so 1
    // February, and 89 days on is 30 April. In 2023 February has 28 days, so the same sum lands on
    // 1 May and the period runs to 31 May.
    for (const Case& c : {Case{At(2024, 3, 15), 31, {2024, 2, 1}, {2024, 2, 29}},
                          Case{At(2023, 6, 15), 90, {2023, 3, 1}, {2023, 5, 31}},
                          Case{At(2024, 5, 15), 90, {2024, 2, 1}, {2024, 4, 30}},
                          Case{At(2023, 5, 15), 90, {2023, 2, 1}, {2023, 5, 31}},
                          Case{At(2024, 3, 31), 90, {2024, 1, 1}, {2024, 3, 31}},
                          Case{At(2024, 3, 13), 7, {2024, 3, 4}, {2024, 3, 10}},
                          Case{At(2024, 3, 17), 7, {2024, 3, 4}, {2024, 3, 10}},
                          Case{At(2024, 3, 15), 1, {2024, 3, 15}, {2024, 3, 15}}}) {
        // For 7 days the period is the last full Monday to Sunday before the current week: Sunday
        // 17 March still belongs to the week of the 11th, so it gives 4 to 10 March just as
        // Wednesday the 13th does. For 31 days it is the previous calendar month, and for 1 day
        // today itself.
        now = c.today;
        page = std::make_unique<TwizNewExportForm>(nullptr);
        // The clock has to be in place before Open, because loading the duration is what computes
        // the dates.
        page->Clock = [this] { return now; };
        Open(QStringLiteral("Int=5,Dur=%1,ExpDefID=2").arg(c.days));
        EXPECT_EQ(page->dateFrom->date(), c.from) << c.days << " on " << c.today.toString().toStdString();
        EXPECT_EQ(page->dateTo->date(), c.until) << c.days << " on " << c.today.toString().toStdString();
        EXPECT_EQ(page->cboExpDuration->currentData().toInt(), c.days);
    }
}

TEST_F(ExportPage, ChosenDatesPickTheDurationAndTheCheckReportsEachFault)
{
    // With today on 1 July the June dates lie in the past and 2 July is the first date that counts
    // as the future.
    now = At(2024, 7, 1);
    page->txtInterval->setText(QStringLiteral("5"));
    struct Case {
        QDate from, until;
        int before, after;
    };
    // Both ends count: 1 to 7 June is 7 days, and 3 to 3 June is 1. The whole of June has 30 days
    // yet picks the entry 31, which stands for a month. Ten days match no entry, so the 90 chosen
    // before stays.
    for (const Case& c : {Case{{2024, 6, 1}, {2024, 6, 7}, 1, 7}, Case{{2024, 6, 1}, {2024, 6, 30}, 1, 31},
                          Case{{2024, 6, 3}, {2024, 6, 3}, 31, 1}, Case{{2024, 6, 1}, {2024, 6, 10}, 90, 90}}) {
        // Starting from another duration makes the expected one prove that the dates changed it.
        // It must be set before the dates, since the dates are what has to have the last word.
        page->cboExpDuration->setCurrentIndex(page->cboExpDuration->findData(c.before));
        page->dateFrom->setDate(c.from);
        page->dateTo->setDate(c.until);
        EXPECT_EQ(page->cboExpDuration->currentData().toInt(), c.after) << c.from.toString().toStdString();
    }

    const QString reversed = CoreText(4058), future = CoreText(4059), interval = CoreText(4060);
    struct Check {
        QDate from, until;
        const char* interval;
        QString message;
    };
    // Date faults add up, each ending in a line break, as the third case shows with both at once.
    // The interval message carries no line break. Zero is refused just like text that is no
    // number, and a faultless step leaves the label empty.
    for (const Check& c : {Check{{2024, 6, 10}, {2024, 6, 1}, "5", reversed + "\n\r"},
                           Check{{2024, 6, 1}, {2024, 7, 2}, "5", future + "\n\r"},
                           Check{{2024, 7, 3}, {2024, 7, 2}, "5", reversed + "\n\r" + future + "\n\r"},
                           Check{{2024, 6, 1}, {2024, 6, 2}, "0", interval},
                           Check{{2024, 6, 1}, {2024, 6, 2}, "vijf", interval},
                           Check{{2024, 6, 1}, {2024, 6, 2}, "5", QString()}}) {
        page->dateFrom->setDate(c.from);
        page->dateTo->setDate(c.until);
        page->txtInterval->setText(QString::fromLatin1(c.interval));
        EXPECT_EQ(page->ValidateFilter(), c.message.isEmpty());
        EXPECT_EQ(page->labMessageTab2->text(), c.message) << c.interval;
    }
    // Finish on a faulty step stays, and says why.
    page->txtInterval->setText(QStringLiteral("vijf"));
    // The dates are still the valid pair of the last case, 1 and 2 June, so the interval alone
    // holds the wizard here.
    EXPECT_EQ(SendFormMessage(page.get(), wizard::CommandMessage, wizard::FinishCode, 0), wizard::FinishStay);
    EXPECT_TRUE(page->labMessageTab2->text().endsWith(CoreText(4065)));
}

// IntervalMinutes is the number times the unit, and a change of unit leaves the typed number
// alone: 5 * 1 = 5, 5 * 60 = 300 and 5 * 1440 = 7200.
TEST_F(ExportPage, ChoosingAnotherUnitRecomputesTheInterval)
{
    page->txtInterval->setText(QStringLiteral("5"));
    EXPECT_EQ(page->IntervalMinutes, 5);
    page->cboInterval->setCurrentIndex(page->cboInterval->findData(60));
    EXPECT_EQ(page->IntervalMinutes, 300);
    page->cboInterval->setCurrentIndex(page->cboInterval->findData(1440));
    EXPECT_EQ(page->IntervalMinutes, 7200);
}

TEST_F(ExportPage, TheCheckBoxesKeepPointsAsTheyAreApartFromEveryOtherKind)
{
    // The entry has neither group nor parameter, since toggling works on the flags alone. The list
    // takes the plain pointer and the test does not delete it.
    auto* entry = new TExpParEntry;
    entry->Flags = ExpKindBit(ckSample);
    page->SelectedEntries.push_back(entry);
    page->RefreshGrid();
    // Which value columns the page makes depends on the server, so a temporary last column stands
    // in for the kind under test. The handler finds the kind through ColumnID, which is 10 plus
    // the kind. Grid row 1 is entry 0, as row 0 is the header, and the column is removed again so
    // that the next call starts from the same grid.
    auto toggle = [&](int kind) {
        auto* column = page->Grid->Columns().Add(QString(), nullptr);
        column->ColumnID = 10 + kind;
        page->GridCheckboxToggle(nullptr, page->Grid->ColCount() - 1, 1);
        page->Grid->Columns().Remove(column);
    };
    // The steps run on one entry and build on each other: Avg joins Sample, points as they are
    // replace both, Max replaces the points, and a second Max leaves nothing.
    toggle(ckAvg);
    EXPECT_EQ(entry->Flags, ExpKindBit(ckSample) | ExpKindBit(ckAvg));
    toggle(ckPtsAsIs);
    EXPECT_EQ(entry->Flags, ExpKindBit(ckPtsAsIs));
    toggle(ckMax);
    EXPECT_EQ(entry->Flags, ExpKindBit(ckMax));
    toggle(ckMax);
    EXPECT_EQ(entry->Flags, 0);
    // The header row is no entry.
    page->GridCheckboxToggle(nullptr, 2, 0);
    EXPECT_EQ(entry->Flags, 0);

    // The stored flags: points as they are never, other row bits ignored.
    EXPECT_EQ(ExpFlagsToRowFlags(ExpKindBit(ckAvg) | ExpKindBit(ckSample) | ExpKindBit(ckMax)), 0x13);
    EXPECT_EQ(ExpFlagsToRowFlags(ExpKindBit(ckPtsAsIs)), 0);
    EXPECT_EQ(RowFlagsToExpFlags(0x04 | 0x08 | 0x40), ExpKindBit(ckSum) | ExpKindBit(ckMin));
}

// GoNext looks at the flags of the chosen entries each time it leaves the first step, so the same
// entry object can be changed between two passes. The points unit has to vanish again afterwards,
// which the count of three units (minutes, hours, days) confirms.
TEST_F(ExportPage, ASinglePointsEntryTurnsTheIntervalIntoPointsUntilTheChoiceChanges)
{
    now = At(2024, 7, 1);
    auto* entry = new TExpParEntry;
    entry->Flags = ExpKindBit(ckPtsAsIs);
    page->SelectedEntries.push_back(entry);
    page->GoNext();
    EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabExpName);
    EXPECT_EQ(Shown(), QStringLiteral("100 #Points"));
    EXPECT_EQ(page->dateTo->date(), QDate(2024, 7, 1));
    // Goes back by index so that GoNext can be run a second time from the first step.
    page->WizardPages->SetActivePageIndex(0);
    entry->Flags = ExpKindBit(ckSample);
    page->GoNext();
    EXPECT_EQ(Shown(), QStringLiteral("5 Minutes"));
    EXPECT_EQ(page->cboInterval->count(), 3);

    // Nothing chosen: the step says so and stays.
    page->WizardPages->SetActivePageIndex(0);
    // The pointer in entry is not used after this, because the page has taken the entry out of its
    // list.
    page->RemoveChosenEntry(0);
    page->GoNext();
    EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabGraphs);
    EXPECT_EQ(page->labMessageTab1->text(), CoreText(4064));
}

TEST_F(ExportPage, TheNamesPlaceholderGoesOnEnteringAndPassesAsAName)
{
    // A new definition has no node and is opened with 1, where the tests that load an existing one
    // pass 0 and its node.
    page->OpenDefinition(1, nullptr);
    EXPECT_TRUE(page->tabFinish->TabVisible);
    EXPECT_EQ(page->tabExpName->Caption, QStringLiteral("15302"));
    EXPECT_EQ(page->txtExpName->text(), CoreText(4077));
    // The page is never shown, so isVisible would be false for every widget. isVisibleTo asks
    // whether the button would appear if the page did.
    EXPECT_FALSE(page->btnExpSave->isVisibleTo(page.get()));
    // Entering and leaving are called directly, so the test needs no window with keyboard focus.
    // The colour tells the two states apart: grey for the placeholder, dark for a real name, and
    // leaving the field empty brings the placeholder back.
    page->txtExpNameEnter();
    EXPECT_TRUE(page->txtExpName->text().isEmpty());
    EXPECT_EQ(page->txtExpName->palette().color(QPalette::Text), QColor(40, 40, 33));
    page->txtExpNameExit();
    EXPECT_EQ(page->txtExpName->text(), CoreText(4077));
    EXPECT_EQ(page->txtExpName->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
}

// A kind's parameters in memory, readable by everyone.
class TParameters : public IParameterList {
public:
    // (ParID, PN, SortOrder) of each parameter.
    explicit TParameters(const std::vector<std::array<int, 3>>& made)
    {
        // The list holds one reference on each parameter, taken here and given back in the
        // destructor. Groups only point at the list, so it has to outlive their use of it.
        for (const auto& [parID, pn, sortOrder] : made) {
            auto* parameter = new TDefParameter;
            parameter->ParID = static_cast<std::uint32_t>(parID);
            parameter->PN = static_cast<std::uint16_t>(pn);
            parameter->SortOrder = sortOrder;
            parameter->Caption = QStringLiteral("PN %1").arg(pn);
            parameter->CaptionCurrent = true;
            parameter->AddRef();
            items.push_back(parameter);
        }
    }
    ~TParameters() override
    {
        for (TDefParameter* parameter : items)
            parameter->Release();
    }
    // The contents are fixed by the constructor, so neither a filter nor a refresh changes what
    // the tests count on.
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    // There is no range check: the index must lie from 0 to Count() - 1.
    const TDefParameter* Item(std::int32_t index) const override { return items[static_cast<std::size_t>(index)]; }
    const TDefParameter* FindByParID(std::uint32_t parID) const override
    {
        for (const TDefParameter* parameter : items)
            if (parameter->ParID == parID)
                return parameter;
        return nullptr;
    }
    // Lookup by PN finds nothing in this list; ParID is the key that works.
    const TDefParameter* FindByPN(std::uint16_t) const override { return nullptr; }

private:
    std::vector<TDefParameter*> items;
};

// A terminal of 20 instances of one kind and one of another that sorts first, offered to the
// page with an offline session (the rules of a user without a login).
class ExportGroupChoices : public ExportPage {
protected:
    void SetUp() override
    {
        ExportPage::SetUp();
        // Both the page and its picker keep a session pointer, and both need it before the groups
        // are offered.
        page->Session = &session;
        page->Picker->Session = &session;
        // The PNs 10, 9 and 2 share SortOrder 1, which forces the tie to be settled by their text.
        // In the second kind SortOrder alone puts PN 1 before PN 2.
        AddGroups(1, 1, 900, {{1, 10, 1}, {2, 9, 1}, {3, 2, 1}});
        AddGroups(20, 2, 1000, {{5, 1, 1}, {6, 2, 2}});
        page->OfferGroupChoices(groups);
    }
    void TearDown() override
    {
        // The page lives in the base class and would outlast the groups, lists and session
        // declared below, so it goes first. The base TearDown then resets a pointer that is
        // already empty.
        page.reset();
        for (TScadaGroupItem* group : groups) {
            // The parameter list belongs to the lists member, so the group lets go of it before
            // the fixture gives back its reference.
            group->DefParameters = nullptr;
            group->Release();
        }
        ExportPage::TearDown();
    }
    // Every group of one call shares a single parameter list, as instances of one kind do. The
    // parameters are given as ParID, PN and SortOrder.
    void AddGroups(int count, int firstID, std::uint32_t definition, const std::vector<std::array<int, 3>>& parameters)
    {
        lists.push_back(std::make_unique<TParameters>(parameters));
        for (int i = 0; i < count; ++i) {
            auto* group = new TScadaGroupItem(nullptr);
            group->AddRef();
            // The twenty get 2 + i + 10, so Afdeling 12 to Afdeling 31; the single group of the
            // other kind is Afdeling 1. Labels therefore never collide, which Show relies on.
            group->ID = static_cast<std::int32_t>(firstID + i + (definition == 1000 ? 10 : 0));
            group->Kind = 1;
            group->Terminal = 1;
            group->GroupDefID = definition;
            // Gives each group its own offset: 100 for the single one, 10100 to 10119 for the
            // twenty, all within 16 bits. A definition below 899 would wrap around.
            group->ParListOffset = static_cast<std::uint16_t>(100 * (definition - 899) + i);
            group->DefParameters = lists.back().get();
            group->Label = QStringLiteral("Afdeling %1").arg(group->ID);
            groups.push_back(group);
        }
    }
    QStringList Choices() const
    {
        QStringList texts;
        for (int i = 0; i < page->cboScadaGroups->Items().Count(); ++i)
            texts << page->cboScadaGroups->Items().Strings(i);
        return texts;
    }
    QStringList Offered() const
    {
        QStringList texts;
        for (int i = 0; i < page->lstParameters->Items().Count(); ++i)
            texts << page->lstParameters->Items().Strings(i);
        return texts;
    }
    // The text must match a choice exactly, since indexOf answers -1 otherwise. The handler is
    // called by hand after the index is set, and that call is what refills the offered parameters.
    void Show(const QString& choice)
    {
        page->cboScadaGroups->SetItemIndex(Choices().indexOf(choice));
        page->cboScadaGroupsClick();
    }

    TVuskClient session;
    // Held by pointer so that the addresses given to the groups stay valid when the vector grows.
    std::vector<std::unique_ptr<TParameters>> lists;
    std::vector<TScadaGroupItem*> groups;
};

TEST_F(ExportGroupChoices, AKindOfTwentyInstancesComesInRangesOfSixteenAndParametersInTheirOrder)
{
    const QStringList choices = Choices();
    // One choice for the single group, two ranges for the twenty, then the twenty one by one.
    // Twenty in steps of sixteen gives 1 to 16 and a remainder of 17 to 20.
    ASSERT_EQ(choices.size(), 1 + 2 + 20);
    // The kind of one instance has no range; the one of twenty, sorting last, has two.
    EXPECT_FALSE(choices[0].contains(QLatin1Char('/'))) << choices[0].toStdString();
    EXPECT_TRUE(choices[1].endsWith(QStringLiteral(" 1/16"))) << choices[1].toStdString();
    EXPECT_TRUE(choices[2].endsWith(QStringLiteral(" 17/20"))) << choices[2].toStdString();
    // SortOrder 1 for all: PN as text, 10 before 2 before 9.
    EXPECT_EQ(Offered(), (QStringList{"PN 10", "PN 2", "PN 9"}));
}

TEST_F(ExportGroupChoices, ARangeAddsItsMissingInstancesAndRemovalReturnsOnlyTheShownGroups)
{
    // One instance of the second range has PN 1 already.
    Show(QStringLiteral("Afdeling 28"));
    page->lstParameters->SetSelected(0, true);
    page->actAddParameterExecute();
    ASSERT_EQ(page->EntryCount(), 1);
    Show(Choices()[2]);
    ASSERT_EQ(Offered().first(), QStringLiteral("PN 1"));
    page->lstParameters->SetSelected(0, true);
    // The range adds PN 1 for the three groups that lack it and skips Afdeling 28, so 1 + 3 makes
    // 4 entries and no duplicate.
    page->actAddParameterExecute();
    EXPECT_EQ(page->EntryCount(), 4); // 17 to 20, of which 18 had it
    EXPECT_FALSE(Offered().contains(QStringLiteral("PN 1")));
    Show(Choices()[2]);
    EXPECT_FALSE(Offered().contains(QStringLiteral("PN 1"))) << "every instance of the range has it";

    // With a single group shown, an entry of another group goes, one of that group returns.
    Show(QStringLiteral("Afdeling 29"));
    // Afdeling 29 got its PN 1 through the range, so that parameter is missing from its offer at
    // this point.
    const int offered = static_cast<int>(Offered().size());
    // Entry 0 is the one chosen first. Its group is not the one shown, so the offer must not grow.
    page->RemoveChosenEntry(0); // Afdeling 28
    EXPECT_EQ(Offered().size(), offered);
    int ownEntry = -1;
    for (int i = 0; i < page->EntryCount(); ++i)
        if (page->Entry(i)->Group->GetCaption() == QStringLiteral("Afdeling 29"))
            ownEntry = i;
    ASSERT_GE(ownEntry, 0);
    page->RemoveChosenEntry(ownEntry);
    EXPECT_EQ(Offered().size(), offered + 1);
    // A returned parameter is put at the end of the offer, not back at its sorted place, where PN
    // 1 would come first.
    EXPECT_EQ(Offered().last(), QStringLiteral("PN 1"));
    EXPECT_EQ(page->EntryCount(), 2);
}

// The graph page shares the choices, but offers a definition of fewer groups than it draws at
// once as one entry of them all: picking a parameter there adds a series for every group.
TEST_F(ExportGroupChoices, TheGraphPageOffersADefinitionBelowItsLimitAsOneEntry)
{
    struct Case {
        int maxSelected;
        QStringList entries; // the several-groups entries of the definition of twenty
        int series;          // the series the first of them adds for PN 10
    };
    // The twenty groups are split at a limit of 16 into 16 and 4. At 20 they are not below the
    // limit, so they still form a range, though a single one. At 32 they are below it and become
    // one entry of all twenty.
    for (const Case& c : {Case{16, {" 1/16", " 17/20"}, 16}, Case{20, {" 1/20"}, 20}, Case{32, {" groups"}, 20}}) {
        // Lives for one case only, so it is gone before the fixture releases the groups and the
        // session it points to.
        TwizNewGraphForm graph(nullptr);
        graph.Session = &session;
        graph.Picker->Session = &session;
        graph.MaxSelected = c.maxSelected;
        graph.OfferGroupChoices(groups);
        const rtl::TStringList& items = graph.cboScadaGroups->Items();
        ASSERT_EQ(items.Count(), 1 + c.entries.size() + 20) << c.maxSelected;
        for (int i = 0; i < c.entries.size(); ++i)
            EXPECT_TRUE(items.Strings(1 + i).endsWith(c.entries[i])) << items.Strings(1 + i).toStdString();
        // Index 0 is the single group of the other kind, so 1 is the first entry that covers
        // several groups.
        graph.cboScadaGroups->SetItemIndex(1);
        graph.cboScadaGroupsClick();
        ASSERT_GT(graph.lstParameters->Items().Count(), 0);
        graph.lstParameters->SetSelected(0, true);
        graph.actAddParameterExecute();
        EXPECT_EQ(graph.lstSelParameters->Items().Count(), c.series) << c.maxSelected;
    }
}

// The page on the demo installation, with the operator's session.
class ExportOnDemo : public OperatorSessionFixture {
protected:
    // An hour between pushes is far beyond the ten seconds these tests wait at most, so a push
    // does not change the data halfway through a test.
    void PreparePlant() override { plant.PushIntervalMs = 3600 * 1000; }
    void SetUp() override
    {
        OperatorSessionFixture::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function. Without this check the
        // code would go on with a session that may not exist.
        if (HasFatalFailure())
            return;
        // The parts are asked in this order so that the group is looked up only once its
        // terminal's list exists.
        ASSERT_TRUE(WaitOnline([&] {
            return session->Tables->Nodes->Loaded && session->ParametersClient->GetTerminalGroups(1) &&
                   session->ParametersClient->GetTerminalGroups(1)->FindGroup(1);
        }));
        group = session->ParametersClient->GetTerminalGroups(1)->FindGroup(1);
        ASSERT_NE(group, nullptr);
        // Tests use parameters 0, 1 and 2 by index without a check of their own.
        ASSERT_GE(group->DefParameters->Count(), 3);
        page = std::make_unique<TwizNewExportForm>(nullptr);
        // The page receives its session by message, as a pointer packed in the first parameter, so
        // the session must stay alive until the page is gone.
        SendFormMessage(page.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session.get()), 0);
    }
    void TearDown() override
    {
        page.reset();
        OperatorSessionFixture::TearDown();
    }
    // Puts an entry straight into the selection, past the picker. The grid is not told, so a test
    // that works on grid rows calls RefreshGrid afterwards.
    TExpParEntry* Choose(int parameter, std::uint8_t flags = ExpKindBit(ckSample))
    {
        auto* entry = new TExpParEntry;
        entry->Group = group;
        entry->ParDef = group->DefParameters->Item(parameter);
        entry->Flags = flags;
        page->SelectedEntries.push_back(entry);
        return entry;
    }
    // Reads the rows the server side holds, not the client's copy, so it shows what a save really
    // brought across. The definition's id is the little-endian 32-bit number at offset 4 of the
    // payload; the tests below find the ParID at offset 16.
    std::vector<fake::TreeNode> RowsOf(std::uint32_t definition)
    {
        std::vector<fake::TreeNode> rows;
        for (const fake::TreeNode& row : plant.Tables().Records(22))
            if (qFromLittleEndian<std::uint32_t>(row.payload.constData() + 4) == definition)
                rows.push_back(row);
        return rows;
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < page->Grid->ColCount(); ++i)
            captions << page->Grid->Columns().GetItem(i)->Caption();
        return captions;
    }

    TScadaGroupItem* group = nullptr;
    std::unique_ptr<TwizNewExportForm> page;
};

TEST_F(ExportOnDemo, TheServerDecidesTheValueColumnsAndTheGroupsAreOfferedInRanges)
{
    // Protocol 146 of version 147: no Sum, Min. and Max.; no points for the operator's level.
    EXPECT_EQ(Captions(), (QStringList{" ", "Parameter", "Sample", "Avg", "Min.", "Max."}));
    EXPECT_FALSE(page->panExportDef->isHidden());
    // One flag serves the calls in turn: it starts false and must become true for Sample, then
    // must be set back to false for the Parameter column, which is no value column.
    bool allowed = false;
    page->GridCanBoundEdit(nullptr, page->Grid->Columns().GetItem(2), nullptr, allowed);
    EXPECT_TRUE(allowed);
    page->GridCanBoundEdit(nullptr, page->Grid->Columns().GetItem(1), nullptr, allowed);
    EXPECT_FALSE(allowed);
    // The handler consults the server's protocol at each call, so the column that was editable a
    // moment ago is refused. The value is put back because the rest of the test uses the same
    // session.
    session->ServerInfo.ProtocolVersion = 143;
    page->GridCanBoundEdit(nullptr, page->Grid->Columns().GetItem(2), nullptr, allowed);
    EXPECT_FALSE(allowed);
    session->ServerInfo.ProtocolVersion = 146;

    // The terminal's groups, each kind of several instances first as its range.
    ASSERT_GT(page->cboScadaGroups->Items().Count(), 0);
    const int offered = page->lstParameters->Items().Count();
    ASSERT_GT(offered, 1);
    // Enter adds the selected parameter and takes it out of the offer.
    page->lstParameters->SetSelected(0, true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->lstParameters, &enter);
    // The first choice can be a range, in which case one parameter adds an entry for several
    // groups; hence at least one and not exactly one.
    EXPECT_GE(page->EntryCount(), 1);
    EXPECT_EQ(page->Entry(0)->Flags, ExpKindBit(ckSample));
    EXPECT_LT(page->lstParameters->Items().Count(), offered);
    // Removing it returns it to the offer of the group shown.
    page->actDelAllParametersExecute();
    EXPECT_EQ(page->EntryCount(), 0);
    EXPECT_EQ(page->lstParameters->Items().Count(), offered);
}

TEST_F(ExportOnDemo, SumComesWithOldServersAndPointsAsTheyAreWithLevelFifty)
{
    auto captions = [&] {
        // The value columns follow from the session at the moment the page receives it, so each
        // change of server or user needs a new page.
        page = std::make_unique<TwizNewExportForm>(nullptr);
        SendFormMessage(page.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session.get()), 0);
        return Captions();
    };
    session->ServerInfo.ProtocolVersion = 140;
    // Just the first seven are compared, which leaves room for a column after Max.
    EXPECT_EQ(captions().mid(0, 7), (QStringList{" ", "Parameter", "Sample", "Avg", "Sum", "Min.", "Max."}));
    session->ServerInfo.ProtocolVersion = 146;
    TScadaUserInfo* user = session->Session;
    ASSERT_NE(user, nullptr);
    const std::int32_t level = user->Level, maxLevel = user->MaxLevel;
    // The session is shared with the rest of the fixture, so the levels are put back as soon as
    // the captions are taken and before anything is compared.
    user->Level = user->MaxLevel = 50;
    const QStringList atFifty = captions();
    user->Level = level;
    user->MaxLevel = maxLevel;
    EXPECT_EQ(atFifty, (QStringList{" ", "Parameter", "Sample", "Avg", "Min.", "Max.", "PtsAsIs"}));
}

TEST_F(ExportOnDemo, ADoubleClickRemovesTheSelectedRowsAndAnExportThatCannotStartIsSaidSo)
{
    Choose(0);
    Choose(1);
    page->RefreshGrid();
    // Focuses grid row 1, the first entry, so that the double-click has a selected row to remove.
    page->Grid->FocusCell(1, 1, true, false);
    page->GridDblClick(nullptr);
    ASSERT_EQ(page->EntryCount(), 1);

    // The page uses the real clock here. Yesterday is past on whatever day the test runs, so the
    // period passes the check and the lost connection is the one thing that stops the export.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    page->dateFrom->setDate(yesterday);
    page->dateTo->setDate(yesterday);
    page->txtInterval->setText(QStringLiteral("15"));
    session->SetOnline(false);
    ASSERT_TRUE(PumpUntil([&] { return !session->IsConnected(); }, 10000));
    // The wizard closes all the same.
    EXPECT_EQ(SendFormMessage(page.get(), wizard::CommandMessage, wizard::FinishCode, 0), wizard::FinishDone);
    QStringList popups;
    if (TPopupMsgPanel* strip = PopupStrip())
        for (const auto& message : strip->Messages())
            popups << message->Text;
    EXPECT_TRUE(popups.contains(CoreText(4065))) << popups.join('|').toStdString();
}

TEST_F(ExportOnDemo, MovesStopAtTheEndsAndTheCurrentRowFollows)
{
    TExpParEntry* a = Choose(0);
    TExpParEntry* b = Choose(1);
    page->RefreshGrid();
    // Row 1 is entry 0: it cannot move up, moves down once to row 2, and then stays there because
    // it is the last.
    page->Grid->FocusCell(1, 1, true, false);
    page->actMoveUpExecute();
    EXPECT_EQ(page->Entry(0), a);
    page->actMoveDownExecute();
    EXPECT_EQ(page->Entry(0), b);
    EXPECT_EQ(page->Grid->Row, 2);
    page->actMoveDownExecute();
    EXPECT_EQ(page->Entry(1), a);
    // Grid rows count from 1 because of the header, so moving row 2 to row 1 takes entry 1 to
    // place 0.
    page->GridRowMoved(nullptr, 2, 1);
    EXPECT_EQ(page->Entry(0), a);
}

TEST_F(ExportOnDemo, TheTaskGetsThePeriodAndTheColumnsInTheirOrder)
{
    page->dateFrom->setDate(QDate(2024, 3, 1));
    page->dateTo->setDate(QDate(2024, 3, 31));
    page->txtInterval->setText(QStringLiteral("15"));
    struct Case {
        std::vector<std::uint8_t> flags;
        std::vector<std::pair<int, int>> columns; // entry, kind
    };
    const std::uint8_t points = ExpKindBit(ckPtsAsIs), sample = ExpKindBit(ckSample);
    // An entry yields one column for each kind in its flags, and the entries keep their order.
    // Points as they are cannot be mixed with other kinds, and the first entry decides: if it is a
    // points entry it goes alone, otherwise points entries further on are left out.
    for (const Case& c : {Case{{static_cast<std::uint8_t>(ExpKindBit(ckAvg) | ExpKindBit(ckMax)), sample},
                               {{0, ckAvg}, {0, ckMax}, {1, ckSample}}},
                          Case{{points, sample, sample}, {{0, ckPtsAsIs}}},
                          Case{{sample, sample, points}, {{0, ckSample}, {1, ckSample}}}}) {
        // Starts each case with an empty selection, so that Entry(i) matches the flags at index i.
        page->actDelAllParametersExecute();
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            Choose(static_cast<int>(i), c.flags[i]);
        TLogExportDataExTask task(session.get());
        page->FillExportTask(task);
        ASSERT_EQ(task.Items.size(), c.columns.size());
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(task.Column(i).Definition, page->Entry(c.columns[i].first)->ParDef);
            EXPECT_EQ(task.Column(i).Kind, c.columns[i].second);
        }
        EXPECT_DOUBLE_EQ(task.FromTime, rtl::EncodeDate(2024, 3, 1));
        // The last day counts up to its last second: 86399 / 86400 of a day is added to 31 March.
        // The tolerance of 1e-9 day is under a tenth of a millisecond. The interval is a fraction
        // of a day as well, so 15 minutes is 15 / 1440.
        EXPECT_NEAR(task.ToTime, rtl::EncodeDate(2024, 3, 31) + (86400.0 - 1) / 86400, 1e-9);
        EXPECT_DOUBLE_EQ(task.Interval, 15.0 / 1440);
    }
}

TEST_F(ExportOnDemo, ThePresetsShowForTheNamedInstallationOnlyAndFillAnEmptySelection)
{
    page->TntPopupMenu1Popup();
    EXPECT_FALSE(page->mnuPresets->menuAction()->isVisible());
    SetGlobalValue(TwizNewExportForm::PresetsInstallationValue, rtl::Variant(session->ServerInfo.ServerName));
    page->TntPopupMenu1Popup();
    // Cleared before the first check that can end the test, so that a failure does not leave the
    // presets switched on for later tests.
    SetGlobalValue(TwizNewExportForm::PresetsInstallationValue, rtl::Variant(QString()));
    ASSERT_TRUE(page->mnuPresets->menuAction()->isVisible()) << session->ServerInfo.ServerName.toStdString();
    // value(0) gives null for an empty menu where at(0) would go out of range, so the next line
    // can report it.
    QAction* preset = page->mnuPresets->actions().value(0);
    ASSERT_NE(preset, nullptr);
    page->PresetClick(preset);
    // The demo's terminal 1 has few of the energy groups: only those are chosen, each with Sample.
    const int added = page->EntryCount();
    EXPECT_LT(added, 34);
    for (int i = 0; i < added; ++i)
        EXPECT_EQ(page->Entry(i)->Flags, ExpKindBit(ckSample));
    // Adds an entry of its own so that there is something to delete even if the preset found no
    // matching group. The later preset click meets a selection of one entry and must leave it
    // alone.
    Choose(0);
    page->actDelAllParametersExecute();
    Choose(0);
    page->PresetClick(preset);
    EXPECT_EQ(page->EntryCount(), 1);
}

TEST_F(ExportOnDemo, ADefinitionIsSavedWithTheServersIdUpdatedAndTrimmedAndLoadsAgain)
{
    page->txtExpName->setText(QStringLiteral("Maandexport"));
    // 2 with unit 60 has to be stored as Int 120 and IntUnit 60, the form in which the loading
    // tests above read it.
    page->txtInterval->setText(QStringLiteral("2"));
    page->cboInterval->setCurrentIndex(page->cboInterval->findData(60));
    Choose(0, ExpKindBit(ckSample));
    Choose(1, ExpKindBit(ckAvg) | ExpKindBit(ckMin));
    Choose(2, ExpKindBit(ckPtsAsIs));
    page->btnExpSaveClick();
    ASSERT_NE(page->DefinitionNode, nullptr);
    EXPECT_EQ(page->labMsgDuration->text(), CoreText(165));
    // Copied now, because the later checks read the server's rows by this id after further saves.
    const std::uint32_t id = page->DefinitionRows->ExpDefID;
    EXPECT_GE(id, 100u);
    EXPECT_EQ(RowsOf(id).size(), 3u);
    EXPECT_EQ(page->DefinitionNode->Properties.Values(QStringLiteral("ExpDefID")), QString::number(id));
    EXPECT_EQ(page->DefinitionNode->Properties.Values(QStringLiteral("Int")), QStringLiteral("120"));
    EXPECT_EQ(page->DefinitionNode->Properties.Values(QStringLiteral("IntUnit")), QStringLiteral("60"));

    // Without the middle entry: that row goes, the others are posted again.
    page->RemoveChosenEntry(1);
    page->btnExpSaveClick();
    const std::vector<fake::TreeNode> rows = RowsOf(id);
    ASSERT_EQ(rows.size(), 2u);
    // The surviving rows are those of parameters 0 and 2, in the order of the entries.
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(rows[0].payload.constData() + 16), group->DefParameters->Item(0)->ParID);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(rows[1].payload.constData() + 16), group->DefParameters->Item(2)->ParID);

    // A refused row is said so and the grid shows what the server holds.
    Choose(1);
    plant.Tables().Refuse(5);
    page->btnExpSaveClick();
    EXPECT_EQ(page->labMsgDuration->text(), CoreText(98251));
    // How many rows survive the refusal is counted, not assumed; what matters is that the page and
    // the server agree.
    const int held = static_cast<int>(RowsOf(id).size());
    EXPECT_EQ(page->EntryCount(), held);

    // Opened again, the rows come back without points as they are, and the page moves on by itself.
    auto reopened = std::make_unique<TwizNewExportForm>(nullptr);
    SendFormMessage(reopened.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session.get()), 0);
    // Takes the record from the session's list, as a page opened later would, and not the pointer
    // the first page holds.
    TNodeRecord* node = session->Tables->Nodes->FindByID(page->DefinitionNode->ID);
    ASSERT_NE(node, nullptr);
    reopened->OpenDefinition(0, node);
    // The rows arrive from the server after OpenDefinition has returned, so messages are pumped
    // until the count is right or ten seconds have passed.
    ASSERT_TRUE(PumpUntil([&] { return reopened->EntryCount() == held; }, 10000)) << reopened->EntryCount();
    // Entry 1 was saved with points as they are. That kind has no stored bit, so its flags come
    // back as 0.
    EXPECT_EQ(reopened->Entry(1)->Flags, 0);
    EXPECT_EQ(reopened->txtInterval->text() + reopened->cboInterval->currentText(), QStringLiteral("2Hours"));
    EXPECT_TRUE(reopened->txtExpName->isEnabled());
    EXPECT_EQ(reopened->txtExpName->palette().color(QPalette::Text), QColor(40, 40, 33));
}

TEST_F(ExportOnDemo, ADefinitionOpenedBeforeTheListHoldsItsNameTakesItLaterUnlessOneWasTyped)
{
    page->txtExpName->setText(QStringLiteral("Maandexport"));
    Choose(0);
    page->btnExpSaveClick();
    ASSERT_NE(page->DefinitionNode, nullptr);
    TNodeRecord* node = session->Tables->Nodes->FindByID(page->DefinitionNode->ID);
    ASSERT_NE(node, nullptr);
    // Both rounds use the same record, so each begins by taking its name away again.
    for (const bool typed : {false, true}) {
        // Opened the moment it was made: the list still holds the nameless record.
        node->Name.clear();
        auto opened = std::make_unique<TwizNewExportForm>(nullptr);
        SendFormMessage(opened.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session.get()), 0);
        opened->OpenDefinition(0, node);
        EXPECT_EQ(opened->txtExpName->text(), QString());
        if (typed) {
            opened->txtExpName->setText(QStringLiteral("Eigen"));
            // QLineEdit emits textEdited for input by a user but not for setText, so the signal is
            // sent by hand to make the name count as typed.
            emit opened->txtExpName->textEdited(QStringLiteral("Eigen"));
        }
        node->Name = QStringLiteral("Maandexport");
        // UpdateActions is the point at which the page looks at the record again and takes over a
        // name that has arrived since.
        opened->UpdateActions();
        EXPECT_EQ(opened->txtExpName->text(), typed ? QStringLiteral("Eigen") : QStringLiteral("Maandexport"));
        // Only a typed name is a change to ask about on leaving.
        EXPECT_EQ(opened->DefinitionChanged(), typed);
    }
}

} // namespace
