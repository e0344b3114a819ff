// The line set-up panel on its own, and applied to a graph's line through the main window.
#include "GraphFixtures.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "views/graph/PanelGraphSetup.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace {

constexpr unsigned WM_PANEL_APPLIED = sys::WM_APP + 402;

// Stands in for the main window: it answers the request for the line set-up panel with it.
class TPanelHost : public QWidget, public IMessageForm, public IMainWindowLink {
public:
    // The lambda reads the panel member when a message arrives, not when the host is built, so a
    // test can set it afterwards. Any other message or wParam gets 0.
    TPanelHost()
        : messages([this](unsigned m, sys::WParam w, sys::LParam) -> sys::LResult {
              return m == sys::WM_APP + 422 && w == 10010 ? reinterpret_cast<sys::LResult>(panel) : 0;
          })
    {
    }
    sys::MessageTarget& Messages() override { return messages; }
    QWidget* MainForm() override { return this; }
    QList<QWidget*> MdiChildren() override { return {}; }
    void AddMdiChild(QWidget*) override {}
    void MaximizeMdiChild(QWidget*) override {}
    const QFont* SharedCaptionFont() override { return nullptr; }

    TPanelGraphSetup* panel = nullptr;

private:
    sys::MessageTarget messages;
};

class LineSetupPanel : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it is asked for
        // here before the panel is built.
        if (HasFatalFailure())
            return;
        setup = new TPanelGraphSetup(&target);
        setup->Attach(&target);
    }
    void TearDown() override
    {
        // Runner and link are set through free functions and would outlast the test. The panel is
        // deleted while its recording target, a member, still exists.
        SetDialogRunner({});
        SetMainWindowLink(nullptr);
        delete setup;
        GraphFixture::TearDown();
    }
    // The count is not reset between steps, so the expected numbers are running totals.
    int Changes() const { return target.Count(WM_PANEL_APPLIED); }

    TRecordingPanel target;
    TPanelGraphSetup* setup = nullptr;
};

TEST_F(LineSetupPanel, FillingItAnnouncesNothing)
{
    TGraphLineSettings s;
    s.Color = 0x00FF00;
    s.PenStyle = 2;
    s.PenWidth = 4;
    s.BandAlpha = 120;
    s.AutoScale = false;
    s.Minimum = -5;
    s.Maximum = 12.5;
    s.RightSide = true;
    setup->ShowSettings(s);
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(setup->tbLineWidth->value(), 4);
    EXPECT_EQ(setup->sbBandOpacity->value(), 120);
    EXPECT_TRUE(setup->chkOtherSide->isChecked());
    EXPECT_FALSE(setup->chkAutoScale->isChecked());
    EXPECT_EQ(setup->edtAxisMax->text(), QStringLiteral("12.5"));
    EXPECT_EQ(setup->edtAxisMin->text(), QStringLiteral("-5"));
    // The index is not the style: the pen style sits in the item's object slot, hence the step
    // from index to object.
    const int style = setup->cboLineStyle->GetItemIndex();
    ASSERT_GE(style, 0);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(setup->cboLineStyle->Items().Objects(style)), 2);
    const TGraphLineSettings back = setup->Settings();
    EXPECT_EQ(back.Color, s.Color);
    EXPECT_EQ(back.PenWidth, 4);
    EXPECT_TRUE(back.RightSide);
    // The controls keep their ranges.
    setup->tbLineWidth->setValue(30);
    setup->sbBandOpacity->setValue(10);
    // Both values were out of range and are clamped to the nearest end: width 30 becomes 10,
    // opacity 10 becomes 60.
    EXPECT_EQ(setup->LineWidth, 10);
    EXPECT_EQ(setup->BandOpacity, 60);
}

TEST_F(LineSetupPanel, AColourOutsideTheNamedOnesBecomesTheCustomEntry)
{
    const int last = setup->cboLineColor->Items().Count() - 1;
    setup->SetLineColor(0x123456);
    EXPECT_EQ(setup->CustomColor, 0x123456u);
    EXPECT_EQ(setup->cboLineColor->GetItemIndex(), last);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(setup->cboLineColor->Items().Objects(last)), 0x123456);
    EXPECT_EQ(setup->cboLineColor->Items()[last], QStringLiteral("Custom"));
    // A named colour is chosen by its own entry.
    setup->SetLineColor(rtl::clWhite);
    EXPECT_LT(setup->cboLineColor->GetItemIndex(), last);
    // The colour dialog's choice is announced.
    SetDialogRunner([](QDialog& dialog) {
        // The runner takes the place of showing the dialog, so the test sets the colour itself and
        // returns as if OK was pressed.
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0x10, 0x20, 0x30));
        return QDialog::Accepted;
    });
    setup->btnColorDialog->click();
    // Red is in the low byte: 0x10, 0x20, 0x30 as red, green, blue reads 0x302010.
    EXPECT_EQ(setup->LineColor, 0x302010u);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(LineSetupPanel, TheRangeEditsFollowTheAutomaticAxisAndKeepANumberOnBadText)
{
    setup->SetAxisMin(3);
    setup->chkAutoScale->click();
    EXPECT_TRUE(setup->AutoScale);
    EXPECT_FALSE(setup->edtAxisMin->isEnabled());
    EXPECT_FALSE(setup->edtAxisMax->isEnabled());
    setup->chkAutoScale->click();
    EXPECT_FALSE(setup->AutoScale);
    EXPECT_TRUE(setup->edtAxisMin->isEnabled());
    EXPECT_EQ(Changes(), 2);
    // Text that is no number leaves the last good value, 3, in place, but the edit is still
    // announced.
    setup->edtAxisMin->setText(QStringLiteral("geen getal"));
    EXPECT_EQ(setup->AxisMin, 3);
    EXPECT_EQ(Changes(), 3);
    setup->edtAxisMax->setText(QStringLiteral("40"));
    EXPECT_EQ(setup->AxisMax, 40);
}

TEST_F(LineSetupPanel, ItsChangesReachTheSelectedLineAndAreStoredASecondLater)
{
    TPanelHost host;
    host.panel = setup;
    SetMainWindowLink(&host);
    session->Session->Level = 20;
    session->Session->MaxLevel = 20;
    OpenGraphForm();
    graph->grdLegend->SetRow(2);
    TGraphItem* line = Line(1);
    // Until here the panel reported to the recording target; filling it makes the graph its target
    // window.
    graph->FillLineSetupPanel(-1);
    EXPECT_EQ(setup->TargetWindow, graph);
    EXPECT_EQ(setup->LineColor, line->Record->Color);
    // Dropped now, so that the waits below can only be met by messages that follow these changes.
    server.ClearReceived();

    setup->SetLineColor(0x4080C0);
    // The setter alone announces nothing, so the click handler is called as a user's choice would
    // do.
    setup->cboLineColorClick();
    setup->SetPenStyle(1);
    setup->cboLineStyleClick();
    setup->tbLineWidth->setValue(3);
    setup->sbBandOpacity->setValue(200);
    setup->chkAutoScale->setChecked(false);
    setup->edtAxisMin->setText(QStringLiteral("5"));
    setup->edtAxisMax->setText(QStringLiteral("25"));
    setup->chkOtherSide->click();
    EXPECT_EQ(line->Record->Color, 0x4080C0u);
    EXPECT_EQ(line->Series->SeriesColor, 0x4080C0u);
    EXPECT_EQ(line->Record->LineStyle, 1);
    EXPECT_EQ(line->Series->Pen.width(), 3);
    EXPECT_EQ(line->Series->BandAlpha, 200);
    EXPECT_EQ(line->Record->AxisMinimum, 5);
    EXPECT_EQ(line->Record->AxisMaximum, 25);
    EXPECT_TRUE(line->Series->CustomVertAxis->OtherSide);
    EXPECT_TRUE(graph->TimerRunning(TfrmGraph::PostTimer));
    // Pumps events for up to three seconds, because the timer has to fire before anything is sent.
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('t', 6).empty(); }, 3000));
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('t', 41).empty(); }, 3000));
    const QByteArray sides = server.ReceivedWith('t', 41).back().payload;
    EXPECT_TRUE(sides.contains("AxisRight=") && sides.contains("2,")) << sides.toStdString();
}

} // namespace
