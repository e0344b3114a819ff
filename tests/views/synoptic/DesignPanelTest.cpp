// The design panel and the frame's answers to its host: the debug text, the drawing-order list
// and its buttons (and what they change on screen), design mode at 100 %, the host's messages,
// the release with Ctrl, view-mode drags and the printout.
#include "SynopticFixtures.h"

#include "app/core/PrintEngine.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "client/FormsList.h"
#include "foundation/BrakvelRegistry.h"
#include "platform/print/TenthMm.h"
#include "reports/print/VuskPrinter.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"
#include "tests/support/PrintedPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QTabWidget>
#include <QMenu>

namespace {

// Line feed comes before carriage return, the reverse of the usual Windows order. The expected
// texts must join their lines in this same order, because the labels are compared as whole
// strings.
const QString DebugLineEnd = QStringLiteral("\n\r");

class DesignPanel : public SynopticOffline {
protected:
    // The keys are the form's own properties. With the default 300 by 200 the picture fits inside
    // the 600 by 400 host, so a test that needs scroll bars has to pass a larger form.
    void Show(const QString& keys = QStringLiteral("BackgroundID=0,FormWidth=300,FormHeight=200"))
    {
        OpenForm(keys);
        panel.show();
        frame->setGeometry(0, 0, 600, 400);
        // Pending layout work is let through before the host gets its fixed size. Realign comes
        // last because it has to place the picture within the final 600 by 400.
        QApplication::processEvents();
        frame->UIHost->resize(600, 400);
        frame->RootControl->Realign();
    }
    // Gives null when the id is unknown or belongs to a control of another kind. The colour
    // settings below dereference the result directly, so they pass only ids of labels they have
    // just added.
    TVisuLabel* Label(std::int32_t id) const { return dynamic_cast<TVisuLabel*>(frame->FindControl(id)); }
    // Row 0 is the control painted on top. The object's id is kept as the item's user data, and a
    // row outside the list has no item to read it from.
    std::int32_t Entry(int i) const { return frame->lstZOrder->item(i)->data(Qt::UserRole).toInt(); }
    // Repaints before grabbing, so that a change made just before is in the image. The fixed pixel
    // format lets two pictures be compared with == and probed by colour.
    QImage Picture(const char* name)
    {
        frame->UIHost->Repaint();
        const QImage image = frame->UIHost->grab().toImage().convertToFormat(QImage::Format_RGB32);
        SavePicture(image, name);
        return image;
    }
};

} // namespace

TEST_F(DesignPanel, DesignModeComesBackTo100PercentWithoutScrollBars)
{
    Show();
    // At 150 % the 300 by 200 form is about 450 by 300 and still fits in the host. That is why no
    // scroll bar may show, either here or after the return to 100 %.
    frame->Background->SetZoom(150);
    ASSERT_EQ(frame->Background->GetZoomPercent(), 150);
    ASSERT_FALSE(frame->Background->HorzBar.Shown || frame->Background->VertBar.Shown);
    frame->SetDesignMode(true);
    EXPECT_EQ(frame->Background->GetZoomPercent(), 100);
}

TEST_F(DesignPanel, LeavingDesignModeRedrawsWhatOnlyDesignShows)
{
    Show();
    const std::int32_t balloon = AddObject(121, QStringLiteral("Left=60,Top=40"));
    const std::int32_t value = AddObject(1, QStringLiteral("Left=20,Top=150,Width=80,Height=20"));
    ASSERT_TRUE(frame->FindControl(balloon) && frame->FindControl(value));
    // Taken before design mode is first entered, this is the reference that the last picture must
    // match pixel for pixel.
    const QImage viewed = Picture("before-design");
    frame->SetDesignMode(true);
    frame->CurrentResizer->SetTarget(frame->FindControl(value));
    frame->UIHost->SetSelectedControl(frame->FindControl(value));
    const QImage designed = Picture("designing");
    // Without this check the last comparison would also pass if design mode drew nothing of its
    // own.
    EXPECT_NE(designed, viewed);
    // The balloon's outline and the selection's colour go with design mode; the grid does too.
    SendFormMessage(frame, sys::WM_APP + 524, 0, 0);
    EXPECT_EQ(Picture("after-design"), viewed);
}

TEST_F(DesignPanel, TheOrderMovesChangeWhatIsPaintedOnTop)
{
    Show();
    // The two labels are offset by 50 and 30, so they share the area from (70,50) to (120,80). The
    // blank caption keeps text away from the probed pixel.
    const std::int32_t red = AddObject(11, QStringLiteral("Left=20,Top=20,Width=100,Height=60,Caption= "));
    const std::int32_t blue = AddObject(11, QStringLiteral("Left=70,Top=50,Width=100,Height=60,Caption= "));
    // Colours are stored with red in the lowest byte: 0x0000FF paints red and 0xFF0000 paints
    // blue.
    Label(red)->BackColor = 0x0000FF;
    Label(blue)->BackColor = 0xFF0000;
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(Label(red), r);
    // Inside both labels, clear of their borders.
    const QPoint overlap(r.Left + 80, r.Top + 45);
    frame->RebuildZOrderList();
    // The label added last heads the list, so blue starts on top.
    ASSERT_EQ(Entry(0), blue);
    EXPECT_TRUE(NearColor(Picture("order-blue-on-top"), overlap, Qt::blue));
    frame->MoveZOrder(1, 0);
    EXPECT_EQ(Entry(0), red);
    EXPECT_TRUE(NearColor(Picture("order-red-on-top"), overlap, Qt::red));
    // The target may lie one past the last row. With rows 0 and 1, slot 2 means behind everything,
    // so red ends beneath blue.
    frame->MoveZOrder(0, 2);
    EXPECT_TRUE(NearColor(Picture("order-red-down"), overlap, Qt::blue));
}

TEST_F(DesignPanel, TheDebugTextNamesTheFormBlobSizesCropUndoAndOrder)
{
    // The order is quoted as a whole because its value contains commas, which otherwise separate
    // the properties.
    Show(QStringLiteral("BackgroundID=0,FormWidth=300,FormHeight=200,\"SortOrderObjects=3,1,2\""));
    frame->ShowDebugInfo();
    EXPECT_EQ(frame->labDebug->text(), QStringLiteral("FormID:\n\rBlobID:\n\rBlob Size:\n\rDrawW/H:\n\rSort:"));
    const QString draw = QStringLiteral("%1,%2").arg(frame->Background->GetPictureWidth()).arg(
        frame->Background->GetPictureHeight());
    // The values stand line for line beside the captions. The stored order is shown as it was
    // given, only with spaces, even though no object has been added yet.
    EXPECT_EQ(frame->labDebugValue->text(), QStringList({"42", "0", "0", draw, "3 1 2"}).join(DebugLineEnd));

    const std::int32_t id = AddObject(11, QStringLiteral("Left=20,Top=20,Width=100,Height=60"));
    // Each of the next changes adds to the text: the undo entry brings a line with the object's
    // id, a nonzero BGOrigID extends the blob line, and the crop brings two lines.
    frame->PushUndo(1, Objects().FindByID(id));
    frame->BGOrigID = 7;
    ASSERT_NE(frame->Background->Picture, nullptr);
    // The crop runs from (10,20) to (110,70), so its size line must read 110 - 10 = 100 and 70 -
    // 20 = 50.
    frame->Background->SetCropFromX(10);
    frame->Background->SetCropFromY(20);
    frame->Background->SetCropToX(110);
    frame->Background->SetCropToY(70);
    frame->ShowDebugInfo();
    EXPECT_EQ(frame->labDebug->text(), QStringLiteral("FormID:\n\rBlobID:\n\rBlob Size:\n\rDrawW/H:\n\rUndoID:\n\r"
                                                      "Crop l,t,r,b:\n\rCropSize\n\rSort:"));
    EXPECT_EQ(frame->labDebugValue->text(),
              QStringList({"42", "0,OrigID:7", "0", draw, QString::number(id), "10,20,110,70", "100,50", "3 1 2"})
                  .join(DebugLineEnd));
}

TEST_F(DesignPanel, TheOrderListNamesLabelsMarksControlsOffTheCanvasAndFollowsTheSelection)
{
    Show();
    const std::int32_t label = AddObject(11, QStringLiteral("Left=20,Top=20,Width=100,Height=30,\"Caption=Kas 1\""));
    // From -300 with a width of 100 the control ends at -200, wholly left of the canvas. It is of
    // the same kind as the box, so the two entries may differ only in the mark.
    const std::int32_t away = AddObject(2, QStringLiteral("Left=-300,Top=20,Width=100,Height=30"));
    const std::int32_t box = AddObject(2, QStringLiteral("Left=150,Top=100,Width=80,Height=30"));
    frame->RebuildZOrderList();
    ASSERT_EQ(frame->lstZOrder->count(), 3);
    // Newest first: the box is row 0, the control off the canvas row 1 and the label row 2. The
    // kind's name is read from the list instead of being spelled out here.
    const QString boxKind = frame->lstZOrder->item(0)->text();
    EXPECT_EQ(frame->lstZOrder->item(1)->text(), boxKind + QStringLiteral(" (!)"));
    EXPECT_TRUE(frame->lstZOrder->item(2)->text().endsWith(QStringLiteral(", \"Kas 1\"")));
    EXPECT_EQ(frame->lstZOrder->currentRow(), -1);
    EXPECT_EQ(Entry(1), away);

    // The list takes its current row from the resizer's target when it is rebuilt, so the target
    // has to be set first. Until then no row is current.
    frame->CurrentResizer->SetTarget(frame->FindControl(label));
    frame->RebuildZOrderList();
    EXPECT_EQ(frame->lstZOrder->currentRow(), 2);

    // The buttons: nothing above the first entry; "to the bottom" with none selected selects the last.
    frame->lstZOrder->setCurrentRow(0);
    frame->imgMoveUpClick();
    frame->imgMoveTopClick();
    EXPECT_EQ(Entry(0), box);
    // The current row moves along with the entry, so pressing the button again would carry the
    // same control further down.
    frame->imgMoveDownClick();
    EXPECT_EQ(Entry(1), box);
    EXPECT_EQ(frame->lstZOrder->currentRow(), 1);
    frame->lstZOrder->setCurrentRow(-1);
    frame->imgMoveBottomClick();
    // With no row current the button only selects: the box is still at row 1, and row 2 becomes
    // current without anything being moved.
    EXPECT_EQ(Entry(1), box);
    EXPECT_EQ(frame->lstZOrder->currentRow(), 2);
}

TEST_F(DesignPanel, TheFrameAnswersItsHostsMessages)
{
    Show();
    // Opening the form may already have sent messages to the panel. They are dropped so that the
    // counts below cover only the answers to what is sent here.
    panel.received.clear();
    panel.args.clear();
    const auto send = [this](unsigned n, sys::WParam w = 0) { return SendFormMessage(frame, sys::WM_APP + n, w, 0); };

    send(510);
    EXPECT_TRUE(frame->KeepListOpen);
    send(515);
    // The answer carries the number of the question, with the menu's address as the first
    // argument.
    ASSERT_EQ(ArgsOf(panel, sys::WM_APP + 515).size(), 1u);
    EXPECT_EQ(ArgsOf(panel, sys::WM_APP + 515)[0].first, reinterpret_cast<sys::WParam>(frame->MainMenu1));
    // The host puts the menu's entries on the bar: the one entry is "Edit", its commands under it.
    ASSERT_EQ(frame->MainMenu1->actions().size(), 1);
    EXPECT_EQ(frame->MainMenu1->actions()[0]->menu(), frame->mnuBewerken1);
    EXPECT_EQ(frame->MainMenu1->actions()[0]->text(), QStringLiteral("Edit"));
    EXPECT_EQ(frame->mnuBewerken1->actions(),
              QList<QAction*>({frame->mnuLoadBackground, frame->actOntwerpweergave1, frame->mnuUndo}));

    // Message 516 sets or clears the reset on closing through its first argument. It does not
    // enter design mode, nor does it leave it when sent again further down while designing.
    send(516, 1);
    EXPECT_TRUE(frame->ResetOnClose());
    EXPECT_FALSE(frame->DesignMode);
    send(516, 0);
    EXPECT_FALSE(frame->ResetOnClose());

    // The first size request is answered once with the picture's size; later ones ask again.
    send(520);
    send(520);
    ASSERT_EQ(panel.Count(sys::WM_APP + 520), 1);
    // The rectangle asked for is the picture plus 2 in width and 12 in height: a picture of 308 by
    // 208 asks for 310 by 220.
    EXPECT_EQ(panel.rects.back().Width(), frame->Background->GetWidth() + 2);
    EXPECT_EQ(panel.rects.back().Height(), frame->Background->GetHeight() + 12);
    // Called directly, the request goes out even though the first answer has been spent.
    frame->RequestHostSize();
    EXPECT_EQ(panel.Count(sys::WM_APP + 520), 2);

    // The panel shown again in design mode enters design mode anew and says so.
    frame->ShowDesignPanel(frame->tabBackground);
    EXPECT_TRUE(frame->DesignMode);
    EXPECT_TRUE(frame->ckbShowGrid->isChecked());
    // The first argument says which panel is now shown. The frame's own panel gives 1 and keeps
    // design mode on; null gives 0 and ends it, so design mode is entered again before that second
    // case.
    EXPECT_EQ(send(535, reinterpret_cast<sys::WParam>(frame->panConfigPanel)), 1);
    EXPECT_TRUE(frame->DesignMode);
    send(516, 1);
    EXPECT_TRUE(frame->DesignMode);
    send(524);
    EXPECT_FALSE(frame->DesignMode);
    EXPECT_FALSE(frame->RootControl->ShowGrid);
    frame->ShowDesignPanel(frame->tabBackground);
    EXPECT_EQ(send(535, 0), 0);
    EXPECT_FALSE(frame->DesignMode);

    // 525 binds nothing outside design mode or with no selection.
    const std::int32_t box = AddObject(1, QStringLiteral("Left=20,Top=20,Width=80,Height=20"));
    frame->ShowDesignPanel(frame->tabBackground);
    // The count is taken after the object is added and the panel shown, so entries made by those
    // steps are not charged to message 525.
    const std::size_t entries = frame->UndoList().size();
    send(525);
    EXPECT_EQ(frame->UndoList().size(), entries);
    frame->CurrentResizer->SetTarget(frame->FindControl(box));
    send(525);
    EXPECT_EQ(frame->UndoList().size(), entries + 1) << "kept even with nothing chosen in the selector";

    // 533 answers only once the layout is shown.
    const int told = panel.Count(sys::WM_APP + 532);
    // The flag is set by hand to stand for a form still loading. While it is up, 533 is passed
    // over without a 532 to the panel.
    frame->FirstLoadPending = true;
    send(533);
    EXPECT_EQ(panel.Count(sys::WM_APP + 532), told);
    frame->FirstLoadPending = false;
    send(533);
    EXPECT_EQ(panel.Count(sys::WM_APP + 532), told + 1);

    // No page: the main window closes its panel.
    serverMainWindow->received.clear();
    frame->ShowDesignPanel(nullptr);
    // This message goes to the main window and not to the panel, which has received the other
    // answers.
    ASSERT_EQ(serverMainWindow->received.size(), 1u);
    EXPECT_EQ(serverMainWindow->received[0].Message, sys::WM_APP + 534u);
}

// The session host of a user who keeps the sizes of his views.
class TRememberingHost : public TServerTestHost {
public:
    // The name is the last part of the registry key under which the test stores the size, so the
    // two must stay the same.
    QString AppUserName() const override { return QStringLiteral("anna"); }
    bool RememberDesktopLocation() const override { return true; }
};

TEST_F(DesignPanel, TheFirstSizeRequestAnswersWithARememberedSizeOfAtLeast101)
{
    // The old host is destroyed before the new one is built, so the two do not exist at once.
    // Assigning directly would build the new one first.
    host.reset();
    host = std::make_unique<TRememberingHost>();
    const bool remembered = CurrentUserSettings.RememDesktopLoc;
    struct Case {
        const char* stored;
        bool remember;
        std::int32_t formID;
        bool answersStored;
    };
    // Both sides must exceed 100: 101,101 is used, while a single side of 100 rejects the whole
    // size. A good size is also passed over when the setting is off or the form's id is 0.
    const Case cases[] = {
        {"101,101", true, 42, true},  {"101,100", true, 42, false}, {"100,101", true, 42, false},
        {"400,300", false, 42, false}, {"400,300", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.remember ? " remembered" : " not remembered") + " form " +
                     std::to_string(c.formID));
        CurrentUserSettings.RememDesktopLoc = c.remember;
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_CURRENT_USER);
        // The size is stored under form 42 in every case, including the one that opens form 0.
        const QString key = session->GetRegistryPath(IVuskSessionHost::RootCurrentUser, 42) + QStringLiteral("\\anna");
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteString(QStringLiteral("DesktopSize"), QLatin1String(c.stored));
        registry.CloseKey();
        // Each case needs a freshly loaded frame, since a frame answers only its first size
        // request. The pointer is cleared so that it does not dangle until OpenForm runs.
        delete frame;
        frame = nullptr;
        OpenForm(QStringLiteral("BackgroundID=0,FormWidth=300,FormHeight=200"), c.formID);
        // An odd position shows that the answer starts at the frame's own corner: with 101 by 101
        // stored, the rectangle runs from (5,7) to (106,108).
        frame->move(5, 7);
        panel.received.clear();
        panel.args.clear();
        panel.rects.clear();

        SendFormMessage(frame, sys::WM_APP + 520, 0, 0);
        ASSERT_EQ(panel.rects.size(), 1u);
        const rtl::TRect& asked = panel.rects[0];
        EXPECT_EQ(asked.Left, 5);
        EXPECT_EQ(asked.Top, 7);
        // A remembered size is sent as message 521 with the frame as second argument. Otherwise
        // the usual 520 goes out with the size of the picture.
        if (c.answersStored) {
            ASSERT_EQ(ArgsOf(panel, sys::WM_APP + 521).size(), 1u);
            EXPECT_EQ(ArgsOf(panel, sys::WM_APP + 521)[0].second, reinterpret_cast<sys::LParam>(frame));
            EXPECT_EQ(asked.Right, 5 + 101);
            EXPECT_EQ(asked.Bottom, 7 + 101);
        } else {
            ASSERT_EQ(panel.Count(sys::WM_APP + 520), 1);
            EXPECT_EQ(asked.Width(), frame->Background->GetWidth() + 2);
            EXPECT_EQ(asked.Height(), frame->Background->GetHeight() + 12);
        }
        // Only the first request after loading is answered.
        SendFormMessage(frame, sys::WM_APP + 520, 0, 0);
        EXPECT_EQ(panel.rects.size(), 1u);
    }
    CurrentUserSettings.RememDesktopLoc = remembered;
}

TEST_F(DesignPanel, ACtrlReleaseInViewModeAsksTheHostToEdit)
{
    Show();
    for (bool design : {false, true}) {
        panel.received.clear();
        frame->DesignMode = design;
        // A release with Ctrl and one without follow each other, so the single message in view
        // mode must come from the first. While designing, neither may send it.
        frame->DesignMouseUp(ui::mbLeft, ui::TShiftState().Include(ui::ssCtrl), 10, 10);
        frame->DesignMouseUp(ui::mbLeft, NoKeys, 10, 10);
        EXPECT_EQ(panel.Count(sys::WM_APP + 514), design ? 0 : 1);
    }
}

TEST_F(DesignPanel, AViewDragCarriesNothingForALabel)
{
    Show();
    const std::int32_t label = AddObject(11, QStringLiteral("Left=20,Top=20,Width=100,Height=30,Caption=A"));
    // The press names the control to drag. Without it the null below could simply mean that
    // nothing was pressed.
    frame->ControlMouseDown(frame->FindControl(label), ui::mbLeft, LeftHeld, 0, 0);
    EXPECT_EQ(frame->StartViewDrag(), nullptr);
}

TEST_F(DesignPanel, ThePictureAnswersTheViewQuestionAndPrintsOnOnePage)
{
    Show();
    // Without a print source the question is still answered with the view's number and info item.
    // With one set, the same message also fills in the callbacks for printing.
    TViewQueryInfo plain;
    EXPECT_EQ(SendFormMessage(frame, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&plain), 0), 1);
    EXPECT_EQ(plain.ViewID, 204);
    EXPECT_EQ(plain.InfoItem, frame->ViewInfo());
    TPrintSource source;
    TViewQueryInfo asked;
    asked.PrintSource = &source;
    SendFormMessage(frame, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&asked), 0);
    ASSERT_TRUE(source.OnJobBegin && source.OnDrawPage && source.OnGetPageCount);

    auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
    // Ownership moves to the global printer on the next line. The plain pointer stays usable until
    // that printer is taken away at the end of the test.
    VuskPrinting::TVuskPrinter* engine = owned.get();
    SetVuskPrinter(std::move(owned));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.pdf"));
    // With a file name set, QPrinter writes the job to that PDF instead of to a device.
    engine->Printer().setOutputFileName(file);
    // The cover page is switched on beforehand, so a count of one page shows that the picture's
    // own wish wins over the engine's setting.
    engine->CoverPage = true;
    form->Caption = QStringLiteral("Overzicht");
    session->ServerInfo.ServerName = QStringLiteral("Kassen");
    engine->RunJob(&source, false);
    // The picture asks for no cover page: one page, with the names in the footer.
    EXPECT_EQ(engine->PageCount, 1);
    // The form on its server as the explorer names it, read back from the page.
    EXPECT_EQ(engine->Title, QStringLiteral("Overzicht on Kassen"));
    if (TPrintedPdf::Readable())
        EXPECT_TRUE(TPrintedPdf{file}.PageText(1).contains(engine->Title)) << TPrintedPdf{file}.PageText(1).toStdString();
    EXPECT_FALSE(engine->SubTitle.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 1000);
    SetVuskPrinter(nullptr);
}

TEST_F(DesignPanel, ThePrintedPictureIsScaledByTheDotsPerPointAndClampedIntoTheContent)
{
    Show();
    // The picture is 8 larger each way than the 300 by 200 form. The dots worked out for the cases
    // below start from 308 by 208.
    ASSERT_EQ(frame->Background->GetWidth(), 308);
    ASSERT_EQ(frame->Background->GetHeight(), 208);
    TPrintSource source;
    TViewQueryInfo asked;
    asked.PrintSource = &source;
    SendFormMessage(frame, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&asked), 0);
    SetVuskPrinter(std::make_unique<VuskPrinting::TVuskPrinter>());
    // One pixel per tenth of a millimetre and no offset make page coordinates equal to pixels of
    // the image: 2100 by 2970 is a page of 210 by 297 mm.
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1;
    print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
    struct Case {
        int dpi, pageW, pageH;
        QPoint inside, outside;
    };
    // Each pair of points straddles one edge: the left one between 690 and 700, then the right one
    // at 200 less than the page width. At 8 dots per point the picture is 308 * 8 = 2464 by 208 *
    // 8 = 1664, more than the 2000 by 1400 page holds.
    const Case cases[] = {
        // 36 dpi: one dot per point, centred in the content.
        {36, 2100, 2970, {700, 1085}, {690, 1085}},
        // 600 dpi: 8 dots per point; wider than the content, so its right edge is the content's.
        {600, 2100, 2970, {1895, 400}, {1905, 400}},
        // Overflowing both ways by as much: the width is clamped.
        {600, 2000, 1400, {1795, 400}, {1805, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        VuskPrinter()->PageWidthTenthMm = c.pageW;
        VuskPrinter()->PageHeightTenthMm = c.pageH;
        QImage page(c.pageW, c.pageH, QImage::Format_RGB32);
        // Green marks what was not painted, so a pixel that is no longer green lies inside the
        // picture.
        page.fill(Qt::green);
        // QImage keeps its resolution per metre: 600 dpi becomes 23622 and 36 dpi becomes 1417. It
        // is set before the painter opens, so the callback finds it on its device.
        page.setDotsPerMeterX(qRound(c.dpi / 0.0254));
        page.setDotsPerMeterY(qRound(c.dpi / 0.0254));
        QPainter painter(&page);
        source.OnDrawPage(0, painter);
        // The painter lets go of the image before its pixels are read.
        painter.end();
        EXPECT_FALSE(NearColor(page, c.inside, Qt::green));
        EXPECT_TRUE(NearColor(page, c.outside, Qt::green));
    }
    SetVuskPrinter(nullptr);
}
