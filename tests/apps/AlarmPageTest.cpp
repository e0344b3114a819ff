// The alarm page of a chamber's cell view, hosted as the cell view hosts it: a fixed layout with
// an empty alarm log and a heat map at zero.
#include "PanelFixtures.h"

#include "app/core/EventChannels.h"
#include "app/core/ViewRegistry.h"
#include "apps/base/ControlAppSingleton.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/ScadaAppAlarm.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelHeatmap.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridVariants.h"
#include "gfx/SharedFonts.h"

#include <QImage>
#include <QPainter>

namespace {

// These tests build the alarm page on a bare root control, check its fixed captions, sizes and
// empty data, and prove that server events neither fill it nor reach it once it is freed. SetUp
// makes the shared fonts, then the root's bounds, then the page; TearDown undoes this in reverse,
// so the fonts exist for the page's whole life. Grab paints the root and the page on it into an
// image, without a real window. The last test takes the page from the viewer registry instead and
// must free that instance itself.
class AlarmPage : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        CreateSharedFonts();
        // The same 900 by 760 as the picture in Grab, so the whole root fits in it.
        root.SetBounds(rtl::TRect{0, 0, 900, 760});
        page = new TScadaAppAlarm(&root, &root, nullptr);
    }
    void TearDown() override
    {
        delete page;
        FreeSharedFonts();
        PanelFixture::TearDown();
    }
    QImage Grab()
    {
        QImage picture(900, 760, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. The white fill also gives the title bar check its
        // meaning: a spot nobody painted stays white.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        root.PaintTo(painter, ui::Region(QRect(0, 0, 900, 760)));
        return picture;
    }

    BrakvelControls::TBrakvelControl root;
    TScadaAppAlarm* page = nullptr;
};

TEST_F(AlarmPage, ShowsItsFixedCaptionsAnEmptyLogAndAHeatMapAtZero)
{
    EXPECT_EQ(page->LogWindow->Caption, QStringLiteral("*Alarmen logboek - cel 4"));
    EXPECT_EQ(page->HeatmapWindow->Caption, QStringLiteral("*HeatMap Cel 4 - Droge Bol te hoog"));
    EXPECT_EQ(page->LogWindow->GetHeight(), 500);
    EXPECT_EQ(page->HeatmapWindow->GetHeight(), 212);
    EXPECT_GT(page->HeatmapWindow->GetTop(), page->LogWindow->GetTop()) << "stacked below the log";
    EXPECT_EQ(page->LogGrid->RowList, nullptr) << "no alarms are loaded";
    EXPECT_EQ(page->LogGrid->GetRowObject(1), nullptr);
    // Compares addresses: the heat map reads the page's own AlarmDates, not a copy, so dates added
    // there would be the ones it sees.
    EXPECT_EQ(page->Heatmap->Dates, &page->AlarmDates);
    for (const auto& month : page->Heatmap->DayCounts)
        for (int count : month)
            EXPECT_EQ(count, 0);
    // Fatal checks, because the image is dereferenced just below.
    ASSERT_NE(page->CollapseButton->Image, nullptr);
    ASSERT_NE(page->CollapseButton->HotImage, nullptr);
    EXPECT_EQ(page->CollapseButton->Image->size(), QSize(20, 20));
    EXPECT_EQ(page->SearchLabel->Caption, QStringLiteral("*Zoeken"));
    EXPECT_TRUE(page->SearchLabel->Editable);
    EXPECT_EQ(page->SearchLabel->Parent, page->LogBar);
    EXPECT_EQ(page->CollapseButton->Parent, page->LogBar);

    const QImage picture = Grab();
    SavePicture(picture, "alarm-page");
    // The log window's title bar is drawn in the frame's green.
    EXPECT_NE(picture.pixelColor(page->LogWindow->GetLeft() + 40, page->LogWindow->GetTop() + 5), QColor(Qt::white));
}

TEST_F(AlarmPage, ServerEventsChangeNothingAndFreeingEndsTheSubscription)
{
    NotifyEvent(0, 2, 1, 1);
    NotifyEvent(0, 2, 2, 0);
    EXPECT_TRUE(page->AlarmDates.empty());
    for (const auto& month : page->Heatmap->DayCounts)
        for (int count : month)
            EXPECT_EQ(count, 0);
    EXPECT_EQ(page->LogGrid->RowList, nullptr);
    EXPECT_EQ(page->SearchLabel->Caption, QStringLiteral("*Zoeken"));
    delete page;
    // Cleared at once, so TearDown can't delete the same page twice if the test ends before a new
    // one is made.
    page = nullptr;
    // A page that is gone is called no more: the event reaches no freed subscriber.
    NotifyEvent(0, 2, 1, 1);
    root.SetBounds(rtl::TRect{0, 0, 900, 760});
    page = new TScadaAppAlarm(&root, &root, nullptr);
}

TEST_F(AlarmPage, IsTheRegistrysApplicationOfItsType)
{
    RegisterCellAlarmPage();
    auto* app = dynamic_cast<TControlAppSingleton*>(GetViewerSingleton(TScadaAppAlarm::ApplicationType));
    ASSERT_NE(app, nullptr);
    auto* alarms = dynamic_cast<TScadaAppAlarm*>(app->Control());
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(alarms->LogWindow->Caption, QStringLiteral("*Alarmen logboek - cel 4"));
    app->Execute(nullptr);
    // Looking the type up again after Execute must give the same pointer, not a second
    // application.
    EXPECT_EQ(GetViewerSingleton(TScadaAppAlarm::ApplicationType), app) << "one instance";
    // Freed before the event below is sent; a subscription left behind would make that event call
    // a deleted page.
    FreeViewerSingleton(TScadaAppAlarm::ApplicationType);
    InstallCellAlarmOverviewFactory({});
    // The freed one's subscription went with it.
    NotifyEvent(0, 2, 1, 1);
}

} // namespace

