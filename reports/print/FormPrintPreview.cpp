/*
 * Shows a print job on screen, one or two pages at a time, and starts printing or a change of
 * printer from there. Toolbar clicks and keys change FirstShownPage or ViewMode, RenderPageImage
 * has the engine draw a page into PageImages, and ApplyViewMode and LayoutPages size the page
 * boxes, which paint the stored images. Page numbers held by the form count from 0; ShownPages is
 * 1 or 2. An exception in a guarded handler is kept in Failure, closes the dialog and comes out of
 * Execute.
 */
#include "reports/print/FormPrintPreview.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskStatusBar.h"
#include "controls/VuskToolbar.h"
#include "gfx/DrawFunctions.h"
#include "platform/ui/Canvas.h"
#include "reports/print/PreviewPageBox.h"
#include "reports/print/PrinterDialogs.h"
#include "reports/print/VuskPrinter.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace VuskPrinting {

namespace {

constexpr int CaptionTextID = 1400;
constexpr int StatusTextID = 1402;
constexpr int ToolbarHeight = 70;
constexpr int StatusBarHeight = 18;
constexpr int BoxMargin = 17;
constexpr rtl::TColor SelectionColor = 0x637277; // RGB (119, 114, 99)
constexpr int DisabledGlyphAlpha = 64;

// The layout of one toolbar button: its place in a column and the square of the glyph image it
// shows. Buttons of height 66 fill a column alone, while three of height 22 stack at tops 2, 24
// and 46.
struct TButtonDesign {
    int TextID;
    const char* Caption;
    int Height;
    int Top;
    int GlyphX;
    int GlyphY;
    int GlyphSize;
};

// Button id = position.
constexpr TButtonDesign Buttons[] = {
    {1403, nullptr, 66, 2, 0, 0, 32},   {1409, nullptr, 66, 2, 32, 0, 32},  {0, "100%", 66, 2, 64, 0, 32},
    {1410, nullptr, 22, 2, 128, 0, 16}, {1411, nullptr, 22, 24, 128, 16, 16}, {1412, nullptr, 22, 46, 144, 0, 16},
    {1406, nullptr, 22, 8, 160, 16, 16}, {1405, nullptr, 22, 36, 160, 0, 16}, {1404, nullptr, 66, 2, 96, 0, 32},
};

// Rounds down for negative values too, where integer division rounds towards zero: -5 gives -3,
// not -2. The margins are negative when the pages are wider than the view.
int FloorHalf(int value)
{
    return static_cast<int>(std::floor(value / 2.0));
}

QRect BoxRect(const rtl::TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

rtl::TRect Inset(const rtl::TRect& r, int by)
{
    return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

// The outline of a rectangle without its right and bottom edges' outside pixels.
void Outline(QPainter& painter, const rtl::TRect& r, const QColor& color)
{
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

} // namespace

TfrmPrintPreview::TfrmPrintPreview(TVuskPrinter& engine, QWidget* owner) : QDialog(owner), PrintEngine(engine)
{
    FormCreate();
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

// Runs a handler called from Qt's event loop, through which an exception must not travel. The
// exception is stored, reject ends the dialog, and Execute throws it again on the caller's side.
template <typename Handler>
void TfrmPrintPreview::Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        Failure = std::current_exception();
        reject();
    }
}

void TfrmPrintPreview::FormCreate()
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setModal(true);
    resize(786, 514);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    VuskToolbar1 = new TVuskToolbar(this);
    VuskToolbar1->setObjectName(QStringLiteral("VuskToolbar1"));
    VuskToolbar1->setFixedHeight(ToolbarHeight);
    VuskToolbar1->setFont(QFont(QStringLiteral("Arial"), 8));
    for (const TButtonDesign& design : Buttons) {
        TVuskToolbarItem* button = VuskToolbar1->Buttons().Add();
        button->ButtonID = button->ID();
        button->TextID = design.TextID;
        if (design.Caption)
            button->Caption = QString::fromLatin1(design.Caption);
        button->SetStyle(wbsFullOwnerDraw);
        button->SetTop(design.Top);
        button->SetHeight(design.Height);
    }
    VuskToolbar1->OnDrawItem = {this, &TfrmPrintPreview::VuskToolbar1DrawItem};
    VuskToolbar1->OnClickItem = {this, &TfrmPrintPreview::VuskToolbar1ClickItem};
    VuskToolbar1->OnPaint = {this, &TfrmPrintPreview::VuskToolbar1Paint};

    panPreview = new QScrollArea(this);
    panPreview->setObjectName(QStringLiteral("panPreview"));
    panPreview->setFrameShape(QFrame::NoFrame);
    panPreview->setWidgetResizable(false);
    panPreview->setFocusPolicy(Qt::StrongFocus);
    panPreview->verticalScrollBar()->setSingleStep(LineStep);
    panPreview->verticalScrollBar()->setTracking(true);
    panPreview->horizontalScrollBar()->setTracking(true);
    panPreview->setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a mouse button is held, and eventFilter needs
    // them to move the focus.
    panPreview->viewport()->setMouseTracking(true);
    pnlPages = new QWidget;
    pnlPages->setPalette(white);
    pnlPages->setAutoFillBackground(true);
    pnlPages->setMouseTracking(true);
    panPreview->setWidget(pnlPages);
    // The filter watches three widgets: the scroll area for keys and resizing, its viewport for
    // the wheel and mouse, and the page panel for the mouse.
    panPreview->installEventFilter(this);
    panPreview->viewport()->installEventFilter(this);
    pnlPages->installEventFilter(this);

    // The tag 0 or 1 is both the index into PageImages and the distance from FirstShownPage.
    imgPage1 = new TPreviewPageBox(0, pnlPages);
    imgPage2 = new TPreviewPageBox(1, pnlPages);
    for (TPreviewPageBox* box : {imgPage1, imgPage2}) {
        box->OnPaint = [this](TPreviewPageBox& b, QPainter& painter) { imgPage1Paint(b, painter); };
        box->OnClick = [this](TPreviewPageBox& b) { Guarded([&] { imgPage1Click(b); }); };
        box->OnMouseMove = [this] { panPreview->setFocus(); };
        box->hide();
    }
    // Only the first box reacts to a double click; actual size shows that box alone.
    imgPage1->OnDblClick = [this](TPreviewPageBox& b) { Guarded([&] { imgPage1DblClick(b); }); };

    VuskStatusBar1 = new TVuskStatusBar(this);
    VuskStatusBar1->setObjectName(QStringLiteral("VuskStatusBar1"));
    VuskStatusBar1->setFixedHeight(StatusBarHeight);
    VuskStatusBar1->setFont(QFont(QStringLiteral("Arial"), 8));
    VuskStatusBar1->setPalette(white);
    VuskStatusBar1->setAutoFillBackground(true);
    for (int width : {96, 64, 100})
        VuskStatusBar1->Panels().Add()->SetWidth(width);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(VuskToolbar1);
    layout->addWidget(panPreview, 1);
    layout->addWidget(VuskStatusBar1);

    if (VuskCore) {
        ShadowImage = VuskCore->GetBitmap(QStringLiteral("DROPSHADOW"));
        GlyphImage = VuskCore->GetPngImage(QStringLiteral("PRINTPREVIEW_GLYPHS"));
        VuskCore->TranslateComponents(this);
    }
    // Comes after the translation, because the column widths are measured from the captions.
    LayoutToolbar();
}

// Places six columns from left to right, each as wide as its widest caption needs. With every
// caption narrow enough for the minimum of 48, the lefts are 2, 56, 112, 164, 242 and 320, the two
// stacked columns being 70 wide.
void TfrmPrintPreview::LayoutToolbar()
{
    const QFontMetrics metrics(VuskToolbar1->font());
    TVuskToolbarItems& items = VuskToolbar1->Buttons();
    std::array<int, std::size(Buttons)> w{};
    for (int i = 0; i < items.Count(); ++i)
        w[static_cast<std::size_t>(i)] = std::max(48, metrics.horizontalAdvance(items.GetItem(i)->Caption) + 6);
    const auto place = [&](int i, int left, int width) {
        items.GetItem(i)->SetLeft(left);
        items.GetItem(i)->SetWidth(width);
    };
    place(0, 2, w[0]);
    place(1, w[0] + 8, w[1]);
    place(2, w[0] + w[1] + 16, w[2]);
    // 22 is the room VuskToolbar1DrawItem uses before a small button's caption: 3, then 16 for the
    // glyph, then 3.
    const int zoomWidth = std::max({w[3], w[4], w[5]}) + 22;
    for (int i : {3, 4, 5})
        place(i, w[0] + w[1] + w[2] + 20, zoomWidth);
    const int pagingWidth = std::max(w[6], w[7]) + 22;
    for (int i : {6, 7})
        place(i, w[0] + w[1] + w[2] + zoomWidth + 28, pagingWidth);
    place(8, w[0] + w[1] + w[2] + zoomWidth + pagingWidth + 36, w[8]);
}

void TfrmPrintPreview::Execute()
{
    ShowDialogModal(*this);
    if (Failure)
        std::rethrow_exception(Failure);
}

// The first page waits for the first show, and later shows of the same dialog leave the current
// page alone.
void TfrmPrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown)
        return;
    shown = true;
    Guarded([this] { ShowFirstPage(); });
}

void TfrmPrintPreview::ShowFirstPage()
{
    PrintEngine.CurrentPage = 0;
    QString caption = VuskCore ? VuskCore->GetText(CaptionTextID) : QString();
    if (const int at = caption.indexOf(QStringLiteral("%s1")); at >= 0)
        caption.replace(at, 3, PrintEngine.Title);
    setWindowTitle(caption);
    // Rendered before ApplyViewMode, since LayoutPages takes the sizes from the image and does
    // nothing without one.
    RenderPageImage(0);
    ViewMode = vmFitPage;
    ApplyViewMode();
}

// Draws the page belonging to a box, FirstShownPage + box, so FirstShownPage has to be right
// beforehand. The image is stored only after rendering, so a rendering that throws leaves the old
// one in place. The engine's CurrentPage stays on the page drawn.
void TfrmPrintPreview::RenderPageImage(int box)
{
    PrintEngine.CurrentPage = FirstShownPage + box;
    QImage bitmap = TVuskPrinter::NewBitmap(logicalDpiX(), logicalDpiY());
    PrintEngine.RenderPageToBitmap(&bitmap);
    PageImages[static_cast<std::size_t>(box)] = std::move(bitmap);
}

void TfrmPrintPreview::ApplyViewMode()
{
    if (ViewMode == vmTwoPages) {
        if (ShownPages == 1) {
            // Two pages need a full pair: with 5 pages and the last one (4) shown, 4 + 2 > 5 moves
            // the start back to 3, and then the left image is stale too and is drawn again. With
            // the start at 3 already, only the right image is missing.
            const bool movedBack = FirstShownPage + 2 > PrintEngine.PageCount;
            if (movedBack)
                FirstShownPage = std::max(PrintEngine.PageCount - 2, 0);
            RenderPageImage(1);
            if (movedBack)
                RenderPageImage(0);
        }
        ShownPages = 2;
    } else {
        ShownPages = 1;
    }
    LayoutPages();
    imgPage1->setVisible(PrintEngine.PageCount > 0);
    imgPage2->setVisible(ViewMode == vmTwoPages && PrintEngine.PageCount > 1);
    UpdateStatus();
}

void TfrmPrintPreview::LayoutPages()
{
    const QImage& first = PageImages[0];
    if (first.isNull())
        return;
    // Sizes are taken from the scroll area, not its viewport, whose size changes with the scroll
    // bars; the room for a vertical bar is therefore subtracted by hand where one will appear.
    const int W = panPreview->width();
    const int H = panPreview->height();
    const int iw = first.width();
    const int ih = first.height();
    QSize content(W, H);
    switch (ViewMode) {
    case vmFitPage:
    case vmTwoPages: {
        // The page is scaled to the full height: an image of 800 x 1000 in a view 500 high becomes
        // 400 wide, centred in 786 at left 193. Two such pages need 800 and start at -7.
        const int width0 = static_cast<int>(iw * (static_cast<double>(H) / ih));
        const QImage& second = PageImages[1];
        if (ViewMode == vmTwoPages && !second.isNull()) {
            const int width1 = static_cast<int>(second.width() * (static_cast<double>(H) / second.height()));
            const int left = FloorHalf(W - width0 - width1);
            imgPage1->setGeometry(left, 0, width0, H);
            imgPage2->setGeometry(left + width0, 0, width1, H);
        } else {
            imgPage1->setGeometry(FloorHalf(W - width0), 0, width0, H);
        }
        break;
    }
    case vmPageWidth: {
        // First tried at the full width; if that is too high, a scroll bar takes part of the width
        // and the height has to be worked out again. For 800 x 1000 in 786 x 500 with a bar of 16,
        // 982 is too high, so the page becomes 770 x 962.
        int width = W;
        int height = static_cast<int>(ih * (static_cast<double>(width) / iw));
        if (height > H) {
            width = W - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            height = static_cast<int>(ih * (static_cast<double>(width) / iw));
        }
        imgPage1->setGeometry(0, 0, width, height);
        content = QSize(width, std::max(height, H));
        break;
    }
    case vmActualSize: {
        // imgPage1Paint insets the image by 8 + 9 = 17 on each side, so this box size shows it
        // pixel for pixel; BoxMargin and those insets have to change together.
        const int width = iw + 2 * BoxMargin;
        const int height = ih + 2 * BoxMargin;
        // The visible width is what remains beside a vertical scroll bar when the page is taller.
        const int visible = height > H ? W - style()->pixelMetric(QStyle::PM_ScrollBarExtent) : W;
        const int left = std::max(0, FloorHalf(visible - width));
        imgPage1->setGeometry(left, 0, width, height);
        content = QSize(std::max(left + width, visible), std::max(height, H));
        break;
    }
    default: break;
    }
    // The scroll area does not resize the panel itself, so the size set here decides how far the
    // view scrolls.
    pnlPages->resize(content);
}

void TfrmPrintPreview::UpdateStatus()
{
    const int count = PrintEngine.PageCount;
    QString page = VuskCore ? VuskCore->GetText(StatusTextID) : QString();
    page.replace(QStringLiteral("%a"), QString::number(count > 0 ? SelectedPage + 1 : 0));
    page.replace(QStringLiteral("%b"), QString::number(count));
    VuskStatusBar1->Panels().GetItem(0)->SetCaption(page);
    VuskStatusBar1->Panels().GetItem(1)->SetCaption(PrintEngine.FormName);
    VuskStatusBar1->Panels().GetItem(2)->SetCaption(PrintEngine.PrinterName);
    TVuskToolbarItems& items = VuskToolbar1->Buttons();
    // NextPage and PreviousPage test the same conditions themselves, since the keys get there
    // without looking at the buttons.
    items.GetItem(btnNext)->Enabled = FirstShownPage + ShownPages < count;
    items.GetItem(btnPrevious)->Enabled = FirstShownPage > 0;
    items.GetItem(btnTwoPages)->Enabled = count > 1;
    items.GetItem(btnPrint)->Enabled = count > 0;
    VuskToolbar1->update();
}

void TfrmPrintPreview::RepaintBoxes()
{
    imgPage1->update();
    imgPage2->update();
}

void TfrmPrintPreview::imgPage1Paint(TPreviewPageBox& box, QPainter& painter)
{
    const int b = box.Tag();
    painter.fillRect(box.rect(), Qt::white);
    const rtl::TRect R = Inset({0, 0, box.width(), box.height()}, 8);
    if (ShadowImage && !ShadowImage->isNull()) {
        // Eight one pixel outlines, each coloured from one pixel of the shadow image's row 15,
        // form the edge; the corner pieces drawn next cover the square corners of these rings.
        for (int i = 0; i < 8; ++i)
            Outline(painter, Inset(R, i), QColor::fromRgb(ShadowImage->pixel(i, 15)));
        painter.drawImage(QRect(R.Left, R.Top, 15, 15), *ShadowImage, QRect(0, 0, 15, 15));
        painter.drawImage(QRect(R.Right - 16, R.Top, 16, 15), *ShadowImage, QRect(16, 0, 15, 15));
        painter.drawImage(QRect(R.Left, R.Bottom - 16, 15, 16), *ShadowImage, QRect(0, 16, 15, 15));
        painter.drawImage(QRect(R.Right - 16, R.Bottom - 16, 16, 16), *ShadowImage, QRect(16, 16, 15, 15));
    }
    if (ShownPages == 2 && b + FirstShownPage == SelectedPage) {
        Outline(painter, Inset(R, 7), ui::ToQColor(SelectionColor));
        Outline(painter, Inset(R, 8), ui::ToQColor(SelectionColor));
    }
    const QImage& image = PageImages[static_cast<std::size_t>(b)];
    if (image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(BoxRect(Inset(R, 9)), image);
}

void TfrmPrintPreview::imgPage1Click(TPreviewPageBox& box)
{
    const int selected = box.Tag() + FirstShownPage;
    if (selected == SelectedPage)
        return;
    SelectedPage = selected;
    UpdateStatus();
    RepaintBoxes();
}

void TfrmPrintPreview::imgPage1DblClick(TPreviewPageBox&)
{
    if (ViewMode == vmActualSize)
        return;
    ViewMode = vmActualSize;
    ApplyViewMode();
}

void TfrmPrintPreview::NextPage()
{
    if (FirstShownPage + ShownPages >= PrintEngine.PageCount)
        return;
    ++FirstShownPage;
    // The page that stays visible changes boxes, so only one page has to be drawn: from 2 and 3 to
    // 3 and 4, the image of 3 moves left and only 4 is rendered.
    if (ShownPages == 2)
        std::swap(PageImages[0], PageImages[1]);
    RenderPageImage(ShownPages - 1);
    if (SelectedPage < FirstShownPage)
        SelectedPage = FirstShownPage;
    UpdateStatus();
    RepaintBoxes();
}

void TfrmPrintPreview::PreviousPage()
{
    if (FirstShownPage <= 0)
        return;
    --FirstShownPage;
    if (ShownPages == 2)
        std::swap(PageImages[0], PageImages[1]);
    RenderPageImage(0);
    // Keeps the selection among the visible pages: with 3 and 4 shown and 4 selected, going back
    // shows 2 and 3 and selects 3.
    if (SelectedPage >= FirstShownPage + ShownPages)
        SelectedPage = FirstShownPage + ShownPages - 1;
    UpdateStatus();
    RepaintBoxes();
}

void TfrmPrintPreview::VuskToolbar1ClickItem(QObject*, int index)
{
    TVuskToolbarItem* button = VuskToolbar1->Buttons().GetItem(index);
    if (!button || !button->Enabled)
        return;
    Guarded([&] {
        switch (button->ButtonID) {
        case btnPrint: PrintPages(); break;
        case btnOptions: ChangePrinter(); break;
        case btnActualSize: ViewMode = vmActualSize; ApplyViewMode(); break;
        case btnOnePage: ViewMode = vmFitPage; ApplyViewMode(); break;
        case btnTwoPages:
            // ApplyViewMode would render page FirstShownPage + 1 here, so a job of a single page
            // must not get that far.
            if (PrintEngine.PageCount >= 2) {
                ViewMode = vmTwoPages;
                ApplyViewMode();
            }
            break;
        case btnPageWidth: ViewMode = vmPageWidth; ApplyViewMode(); break;
        case btnPrevious: PreviousPage(); break;
        case btnNext: NextPage(); break;
        case btnClose: reject(); break;
        default: break;
        }
    });
}

void TfrmPrintPreview::PrintPages()
{
    // The page dialog and Print are given pages counted from 1, unlike the rest of the form.
    int first = 1;
    int last = PrintEngine.PageCount;
    PrintEngine.ProposeDocument(PrintEngine.Title);
    if (!PrintEngine.Dialogs().ChoosePages(PrintEngine.Printer(), this, PrintEngine.PageCount, first, last))
        return;
    PrintEngine.Print(first, last);
    accept();
}

void TfrmPrintPreview::ChangePrinter()
{
    PrintEngine.ProposeDocument(PrintEngine.Title);
    if (!PrintEngine.Dialogs().SetupPrinter(PrintEngine.Printer(), this))
        return;
    PrintEngine.PrepareJob();
    // Another printer can change the number of pages, so the positions are corrected before any
    // page is drawn again.
    KeepPagesInJob();
    for (int box = 0; box < ShownPages && PrintEngine.PageCount > 0; ++box)
        RenderPageImage(box);
    RepaintBoxes();
    ApplyViewMode();
}

// Fits the view to the new page count. With two pages shown from 7, page 8 selected and the job
// cut to 4 pages, the view starts at 2 and page 3 is selected. An empty job ends with both
// positions at 0, one shown page and no images. The inner max calls keep the upper bounds at 0 or
// above, as std::clamp requires.
void TfrmPrintPreview::KeepPagesInJob()
{
    const int count = PrintEngine.PageCount;
    if (count < 2 && ViewMode == vmTwoPages) {
        ViewMode = vmFitPage;
        ShownPages = 1;
    }
    ShownPages = std::min(ShownPages, std::max(count, 1));
    FirstShownPage = std::clamp(FirstShownPage, 0, std::max(count - ShownPages, 0));
    SelectedPage = std::clamp(SelectedPage, 0, std::max(count - 1, 0));
    if (count == 0)
        PageImages = {};
}

// Returns whether the key was used up, which tells both callers to stop its normal handling.
bool TfrmPrintPreview::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_PageDown: Guarded([this] { NextPage(); }); return true;
    case Qt::Key_PageUp: Guarded([this] { PreviousPage(); }); return true;
    case Qt::Key_Escape: reject(); return true;
    default: return false;
    }
}

void TfrmPrintPreview::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

bool TfrmPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // The form sees the keys before the scroll box pages through them.
        if (watched == panPreview && FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
        break;
    case QEvent::Resize:
        if (watched == panPreview)
            LayoutPages();
        break;
    case QEvent::Wheel:
        // One line per notch, only for the scroll box itself, not the pages on it.
        if (watched == panPreview->viewport()) {
            // A notch is 120 units, positive away from the user, so -240 gives -2 and moves the
            // bar down two steps.
            const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
            QScrollBar* bar = panPreview->verticalScrollBar();
            bar->setValue(bar->value() - notches * LineStep);
            return true;
        }
        break;
    case QEvent::MouseMove:
        // Hovering gives the scroll area the focus, so the page keys reach this filter.
        if (watched == panPreview->viewport() || watched == pnlPages)
            panPreview->setFocus();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintPreview::VuskToolbar1Paint(QWidget*)
{
    if (ui::TCanvas* canvas = VuskToolbar1->Canvas()) {
        canvas->Brush.Style = ui::bsSolid;
        canvas->Brush.Color = rtl::clWhite;
        canvas->FillRect({0, 0, VuskToolbar1->width(), VuskToolbar1->height()});
    }
}

void TfrmPrintPreview::VuskToolbar1DrawItem(QObject*, int index, ui::TCanvas& canvas, rtl::TRect rect, unsigned state)
{
    TVuskToolbarItem* button = VuskToolbar1->Buttons().GetItem(index);
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = rtl::clWhite;
    canvas.FillRect(rect);
    rtl::TRect face = rect;
    DrawGridButton(canvas, face, (state & odSelected) ? 2 : (state & odHotLight) ? 1 : 0);
    const TButtonDesign& design = Buttons[std::clamp(button->ButtonID, 0, static_cast<int>(std::size(Buttons)) - 1)];
    QPainter& painter = canvas.Painter();
    canvas.Brush.Style = ui::bsClear;
    canvas.Font = ui::TFont::FromQFont(VuskToolbar1->font());
    canvas.Font.Color = button->Enabled ? rtl::clBlack : rtl::clGray;
    const int size = design.GlyphSize;
    // Tall buttons carry the glyph above the caption, the 22 high ones beside it.
    if (rect.Height() >= 31) {
        const int left = rect.Left + (rect.Width() - 32) / 2;
        const int top = rect.Top + 4;
        if (GlyphImage)
            painter.drawImage(QRect(left, top, 32, 32), *GlyphImage, QRect(design.GlyphX, design.GlyphY, size, size));
        rtl::TRect caption{rect.Left + 3, top + 32 + 3, rect.Right - 3, top + 32 + 21};
        canvas.DrawText(button->Caption, caption, ui::DT_SINGLELINE | ui::DT_CENTER | ui::DT_VCENTER | ui::DT_NOPREFIX);
        return;
    }
    const int left = rect.Left + 3;
    const int top = rect.Top + 3;
    if (GlyphImage) {
        // 64 / 255 draws a disabled glyph at about a quarter strength; the painter belongs to the
        // canvas, so its opacity is put back afterwards.
        const qreal opacity = painter.opacity();
        painter.setOpacity(button->Enabled ? 1.0 : DisabledGlyphAlpha / 255.0);
        painter.drawImage(QRect(left, top, size, size), *GlyphImage, QRect(design.GlyphX, design.GlyphY, size, size));
        painter.setOpacity(opacity);
    }
    rtl::TRect caption{left + size + 3, top, rect.Right - 3, top + size};
    canvas.DrawText(button->Caption, caption, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
}

} // namespace VuskPrinting
