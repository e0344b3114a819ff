/*
 * Runs a modal frame around a settings panel that another view supplies. A message delivers the
 * panel to HostView, which asks it for its tab control, has BuildPagesMenu turn the tabs into menu
 * entries, makes room for the panel and lets PlaceParts lay everything out. From then on menu
 * clicks switch pages of the hosted control, and data messages and the close question go through
 * to the panel. The panel, its tab control and the pages are held in guarded pointers that turn
 * null when the object is destroyed. The dialog ends with result 1 after an agreed close and with
 * 2 on Escape or the lock event.
 */
#include "views/desktop/FormProperties.h"

#include "app/core/EventChannels.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "controls/VuskButton.h"
#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/Rect.h"
#include "views/desktop/DesktopMessages.h"

#include <QTabBar>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTabBar>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

namespace {

constexpr unsigned WM_HOST_PANEL = sys::WM_APP + 415;
constexpr unsigned WM_PANEL_DATA = sys::WM_APP + 417;
constexpr unsigned WM_SET_BOUNDS = sys::WM_APP + 520;
constexpr sys::WParam PagesCommand = 10;
constexpr sys::WParam MayCloseCommand = 9;
constexpr std::uint8_t ViewerLockedCode = 9;
constexpr std::int32_t CaptionTextID = 1000;
constexpr std::int32_t NoNumberTextID = 3103;
constexpr int ClientWidth = 573;
constexpr int ClientHeight = 378;
constexpr int HeaderHeight = 41;
constexpr int CloseLeft = 497;
constexpr int PlainPanelTop = 60;

} // namespace

// An owner that is not a widget casts to null and leaves the dialog without a parent, so whoever
// created it has to free it. The core event subscription carries a bare pointer to this dialog,
// which is why the destructor takes it back.
TfrmProperties::TfrmProperties(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmProperties"));
    SubscribeEvent(1, &TfrmProperties::OnCoreEvent, this);
    FormCreate();
}

TfrmProperties::~TfrmProperties()
{
    UnsubscribeEvents(this);
}

QWidget* TfrmProperties::HostedView() const
{
    return hostedView;
}

QTabWidget* TfrmProperties::HostedPages() const
{
    return hostedPages;
}

// The factor 4.5 can give half pixels, which are cut off: a text height of 13 gives 17 * 4.5 =
// 76.5, so the panel starts at 76.
int TfrmProperties::PagesPanelTop(int textHeight)
{
    return static_cast<int>(std::trunc((textHeight + 4) * 4.5));
}

void TfrmProperties::FormCreate()
{
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    panCaption = new QWidget(this);
    panCaption->setObjectName(QStringLiteral("panCaption"));
    panCaption->setGeometry(0, 0, ClientWidth, 57);
    imgLogo = new QLabel(panCaption);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(7, 7, 223, 42);
    imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without the core or the picture the label simply stays empty. The pixmap is a copy, so the
    // label does not depend on the core's image afterwards.
    if (const QImage* logo = VuskCore ? VuskCore->GetPngImage(QStringLiteral("VUSK_LOGO_240x45")) : nullptr)
        imgLogo->setPixmap(QPixmap::fromImage(*logo));

    mnuPages = new TVuskSimpleMenu(this);
    mnuPages->setObjectName(QStringLiteral("mnuPages"));
    mnuPages->setGeometry(7, 59, 557, 13);
    mnuPages->AutoSize = true;
    mnuPages->SetHoldSelected(true);
    QFont menuFont(QStringLiteral("Arial"));
    menuFont.setPixelSize(9);
    mnuPages->setFont(menuFont);
    mnuPages->SetSelectedIndex(-99);
    mnuPages->OnClick = {this, &TfrmProperties::mnuPagesClick};

    panHeader = new QWidget(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setGeometry(0, ClientHeight - HeaderHeight, ClientWidth, HeaderHeight);
    Shape1 = new QFrame(panHeader);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(0, 0, ClientWidth, 1);
    Shape1->setAutoFillBackground(true);
    QPalette line = Shape1->palette();
    // VCL colours keep red in the lowest byte, so 0xC7D6D8 is read from the right: D8 = 216 red,
    // D6 = 214 green, C7 = 199 blue.
    line.setColor(QPalette::Window, QColor(216, 214, 199)); // VCL colour 0xC7D6D8
    Shape1->setPalette(line);
    cmdClose = new TVuskButton(panHeader);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setProperty("Tag", 10112);
    cmdClose->setGeometry(CloseLeft, 8, 69, 24);
    connect(cmdClose, &QAbstractButton::clicked, this, [this] { cmdCloseClick(); });

    setWindowTitle(CoreText(CaptionTextID));
    // Comes last, when all components it may translate exist as children of the dialog.
    if (VuskCore)
        VuskCore->TranslateComponents(this);
}

// The new panel replaces the references to the previous one, and a null panel only clears them.
// The order matters: the pages are asked for first, because they decide the panel's top, and the
// top decides how tall the dialog must be.
void TfrmProperties::HostView(QWidget* panel, std::intptr_t mode)
{
    hostedView = panel;
    hostedPages = nullptr;
    if (!panel)
        return;
    // The answer has to be 0 or the address of a QObject, since qobject_cast reads the object
    // itself. Zero or an object that is not a QTabWidget means a panel without pages: the menu is
    // hidden and the panel starts at 60.
    const sys::LResult pages = SendFormMessage(panel, WM_PANEL_COMMAND, PagesCommand, mode);
    hostedPages = qobject_cast<QTabWidget*>(reinterpret_cast<QObject*>(pages));
    int top = PlainPanelTop;
    if (hostedPages) {
        top = PagesPanelTop(QFontMetrics(font()).height());
        BuildPagesMenu();
    } else {
        mnuPages->hide();
    }
    // setParent hides the widget it moves, hence the show() at the end.
    panel->setParent(this);
    // Set before any resizing below, because PlaceParts also runs from resizeEvent and reads it.
    hostedTop = top;
    // A panel that needs more room than the dialog's own height gets it: squeezed, its rows cut
    // their fields and buttons.
    const int needed = top + panel->minimumSizeHint().height() + HeaderHeight + 8;
    // The sum mirrors the subtraction in PlaceParts. With top 60 and a minimum height of 300 it is
    // 60 + 300 + 41 + 8 = 409, more than 378, so the dialog grows to 409 and the panel gets
    // exactly 300. The dialog is never made smaller here.
    if (needed > height())
        setFixedSize(width(), needed);
    // Called directly because the dialog may keep its size, and Qt delays the resize event of a
    // hidden widget until it is shown.
    PlaceParts();
    panel->show();
}

void TfrmProperties::PlaceParts()
{
    // A resize can come in before FormCreate has built the bar, and then there is nothing to
    // place.
    if (!panHeader)
        return;
    panHeader->setGeometry(0, height() - HeaderHeight, width(), HeaderHeight);
    Shape1->setGeometry(0, 0, width(), 1);
    // Keeps the button's distance to the right edge: at the design width of 573 it stays at 497,
    // at 600 it moves to 524.
    cmdClose->move(width() - ClientWidth + CloseLeft, cmdClose->y());
    if (hostedView)
        hostedView->setGeometry(4, hostedTop, width() - 8, height() - HeaderHeight - hostedTop - 8);
}

void TfrmProperties::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceParts();
}

// Expects a control whose tabs are still visible. Each listed tab is hidden along the way, and a
// tab that is already hidden gets no entry. The menu items and menuPages are filled in step, so an
// item's index is also the index of its page.
void TfrmProperties::BuildPagesMenu()
{
    QTabWidget* pages = hostedPages;
    // Read before the loop, because hiding tabs can change which page is current.
    QWidget* active = pages->currentWidget();
    rtl::TStringList& items = mnuPages->MenuItems();
    items.Clear();
    menuPages.clear();
    int selected = -99;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        bool number = false;
        // A tab caption that is a number is a text ID: "3050" shows core text 3050. Any other
        // caption shows text 3103.
        const std::int32_t textID = pages->tabText(i).toInt(&number);
        items.Add(CoreText(number ? textID : NoNumberTextID));
        menuPages.emplace_back(pages->widget(i));
        pages->setTabVisible(i, false);
        // The index counts menu entries, not tabs. If tab 1 is hidden and tab 2 is the active one,
        // tab 2 becomes entry 1.
        if (pages->widget(i) == active)
            selected = static_cast<int>(menuPages.size()) - 1;
    }
    // A control whose current page got no entry shows its first listed page.
    if (selected < 0 && !menuPages.empty()) {
        selected = 0;
        active = menuPages.front();
    }
    mnuPages->SetSelectedIndex(selected);
    pages->tabBar()->hide();
    mnuPages->show();
    if (active) {
        pages->setCurrentWidget(active);
        // Hiding the tab of the current page hid the page, and it stays current: shown again,
        // or the dialog shows an empty frame.
        active->show();
    }
}

void TfrmProperties::mnuPagesClick(QWidget*)
{
    const int index = mnuPages->SelectedIndex();
    // The checks cover a click with no entry selected, a control that is gone, and a page
    // destroyed since the menu was built, whose pointer is then null.
    if (hostedPages && index >= 0 && index < static_cast<int>(menuPages.size()) && menuPages[index])
        hostedPages->setCurrentWidget(menuPages[index]);
}

void TfrmProperties::cmdCloseClick()
{
    // The panel decides: an answer of 0 lets the dialog close, anything else keeps it open.
    if (SendFormMessage(hostedView, WM_PANEL_COMMAND, MayCloseCommand, 0) == 0)
        done(1);
}

void TfrmProperties::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves without putting the close question to the panel.
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmProperties::OnCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    // The handler is static, so the dialog comes back through the data pointer given at
    // subscription.
    auto* dialog = static_cast<TfrmProperties*>(data);
    if (channel != 1 || code != ViewerLockedCode)
        return;
    // The panel is told before the dialog ends, while it is still hosted and can react. The close
    // question is skipped here.
    SendFormMessage(dialog->hostedView, WM_VIEWER_LOCK, 0, 0);
    dialog->done(2);
}

// Messages that are not handled here answer 0, the same as those that are carried out. Only panel
// data returns the panel's own answer.
sys::LResult TfrmProperties::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == WM_HOST_PANEL) {
        HostView(reinterpret_cast<QWidget*>(wParam), static_cast<std::intptr_t>(lParam));
        return 0;
    }
    if (message == WM_PANEL_DATA)
        return SendFormMessage(hostedView, WM_PANEL_DATA, wParam, lParam);
    if (message == WM_SET_BOUNDS && wParam) {
        // wParam is the address of a rectangle that is read during the call and not kept. Only its
        // width and height count; the dialog's position stays as it is. The new size reaches
        // PlaceParts through resizeEvent.
        const auto& bounds = *reinterpret_cast<const rtl::TRect*>(wParam);
        setFixedSize(bounds.Width(), bounds.Height());
    }
    return 0;
}

void RegisterPropertiesView()
{
    RegisterViewerObject(TfrmProperties::PropertiesViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmProperties(owner); }, true});
}
