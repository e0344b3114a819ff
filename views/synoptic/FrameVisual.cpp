/*
 * Runs a view that shows a form's background picture with live controls on it, next to a panel for
 * designing them. The constructor builds the widgets first, then the control tree inside UIHost,
 * and subscribes to events last. The host speaks to the frame through WndProc; a view record leads
 * to SetViewRecord, which binds the form's session through viewInfo and picks the background by
 * the form's keys. Core events then translate the frame, refresh bound values or let the session
 * go. Callbacks set on viewInfo's lists and pictures point back at the frame, so LetGoOf has to
 * clear them before either side disappears.
 */
#include "views/synoptic/FrameVisual.h"

#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/ObjectsPerFormExList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/Prefetch.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "platform/sys/MainForm.h"
#include "platform/ui/ComboBoxControl.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuControlDragObject.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuPaletteList.h"
#include "views/synoptic/VisuParControl.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <unordered_map>

using BrakvelControls::TBrakvelUIHost;

namespace {

constexpr unsigned WM_VIEW_QUERY_MSG = sys::WM_APP + 500;
constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;
constexpr unsigned WM_VIEW_CLOSING = sys::WM_APP + 510;
// Used in both directions: the host asks with it, and the frame answers its parent with the same
// number and the menu in wParam.
constexpr unsigned WM_SEND_MENU = sys::WM_APP + 515;
constexpr unsigned WM_SHOW_SIZE = sys::WM_APP + 516;
constexpr unsigned WM_LEAVE_DESIGN = sys::WM_APP + 524;
constexpr unsigned WM_BIND_SELECTED = sys::WM_APP + 525;
constexpr unsigned WM_CONFIG_PANEL_CLOSING = sys::WM_APP + 535;
constexpr unsigned WM_SESSION_CLOSED = sys::WM_APP + 518;
constexpr unsigned WM_VIEW_CONTENT_QUERY = sys::WM_APP + 533;

// Events for the whole program: a new language, a new user level and the hint setting.
constexpr std::uint8_t ApplicationChannel = 1;
// Events of a session; their source is compared with the session's server id before they are
// handled.
constexpr std::uint8_t ServerChannel = 2;

constexpr std::int32_t VisualTextID = 11006;
constexpr std::int32_t NewFormTextID = 2601;
constexpr std::int32_t DescriptionTextID = 15042;
constexpr std::int32_t TreeImageIndex = 420;
constexpr std::int32_t SwitchTypesTextID = 2624;
constexpr std::int32_t FontStylesTextID = 2636;
constexpr std::int32_t CustomColourTextID = 10036;
constexpr std::int32_t NewBackgroundTextID = 2609;
constexpr std::int32_t CropTextID = 2605;
constexpr std::int32_t ImageSizeTextID = 2606;
constexpr std::int32_t FromClipboardTextID = 2612;

// The design panels' titles take the frame's title colour.
const QString TitleStyle = QStringLiteral("color: rgb(119, 114, 99); font-weight: bold;");

// The text id goes into the Tag property; with an id of zero the property is not set.
QLabel* Title(QWidget* parent, const char* name, std::int32_t textID)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(TitleStyle);
    if (textID != 0)
        label->setProperty("Tag", textID);
    return label;
}

// A section's title with its folding arrow at its right, above the section's body.
void AddSectionHeader(QWidget* panel, QLabel* title, QLabel* arrow)
{
    title->setFixedSize(168, 22);
    arrow->setFixedSize(20, 20);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(title);
    header->addWidget(arrow);
    header->addStretch();
    // The cast relies on the panel having been made by Panel, which gives it a QVBoxLayout.
    // Inserting at 0 puts the header on top whatever the layout already holds.
    static_cast<QVBoxLayout*>(panel->layout())->insertLayout(0, header);
}

// The parent needs its layout already, as one made by Panel has; the body is appended to it and
// can be hidden apart from the header.
QWidget* Body(QWidget* parent, const char* name)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    parent->layout()->addWidget(body);
    return body;
}

// The panel gets a layout for its contents but is not placed anywhere itself; CreateComponents
// adds the panels to the sheet at the end, in their order from top to bottom.
QWidget* Panel(QWidget* parent, const char* name, std::int32_t textID = 0)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    if (textID != 0)
        panel->setProperty("Tag", textID);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    return panel;
}

} // namespace

// One list shared by all frames of the program; it is made at the first call and outlives each of
// them.
rtl::TStringList& LastUsedPropertyValues()
{
    static rtl::TStringList values;
    return values;
}

TFrameVisual::TFrameVisual(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); }),
      PickedPicture(std::make_unique<picture::TPictureDecoding>())
{
    // An owner that is no widget cannot be the Qt parent, so the frame ties its life to the
    // owner's destroyed signal instead.
    if (owner && !parent())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    resize(773, 840);
    CreateComponents();

    RootControl = new TVisualControl(this);
    // This is connected before Background exists, which is one reason why RootResized tests the
    // pointer.
    RootControl->OnRealign = rtl::TNotifyEvent(this, &TFrameVisual::RootResized);
    UIHost = new TBrakvelUIHost(panArea, RootControl);
    UIHost->setObjectName(QStringLiteral("UIHost"));
    panArea->setWidget(UIHost);
    RootControl->OnMouseMove = BrakvelControls::TMouseMoveEvent(this, &TFrameVisual::HostMouseMove);
    RootControl->OnMouseLeave = rtl::TNotifyEvent(this, &TFrameVisual::HostMouseLeave);

    Background = new TVisuImage;
    // From here the tree owns the background; deleting RootControl in the destructor frees it,
    // along with the selection frames added below.
    RootControl->AddChild(Background);
    Background->SetScrollBars(ui::ssBoth);
    Background->SetProportional(false);
    Background->OnQueryDesignMode = [this](bool& designMode) { QueryDesignMode(designMode); };
    Background->SetOnBoundsChanged([this](TVisuBase* control) { ControlResized(control); });
    Background->OnMouseDown = BrakvelControls::TMouseEvent(this, &TFrameVisual::ControlMouseDown);
    Background->OnMouseMove = BrakvelControls::TMouseMoveEvent(this, &TFrameVisual::HostMouseMove);
    Background->OnMouseLeave = rtl::TNotifyEvent(this, &TFrameVisual::HostMouseLeave);
    Background->OnKeyDown = BrakvelControls::TKeyEvent(this, &TFrameVisual::HostKeyDown);
    Background->SetFocus();

    Resizers = new TVisuResizers(Background);
    RootControl->AddChild(Resizers);
    Resizers->SetVisible(false);
    // A press on a selection frame gives it the focus: the editing keys still reach the surface.
    Resizers->OnKeyDown = BrakvelControls::TKeyEvent(this, &TFrameVisual::HostKeyDown);
    CurrentResizer = new TVisuResizer;
    Resizers->AddChild(CurrentResizer);
    RootControl->OnQueryDesignMode = [this](bool& designMode) { QueryDesignMode(designMode); };
    RootControl->OnDragDrop = [this](rtl::TObject*, QObject* source, int x, int y) {
        PictureDragDrop(nullptr, source, x, y);
    };
    RootControl->OnKeyDown = BrakvelControls::TKeyEvent(this, &TFrameVisual::HostKeyDown);

    // -1 stands for "not read yet" as well as "no such key": SetViewRecord reads the form's keys
    // while it finds this value.
    BackgroundID = -1;
    BGOrigID = -1;
    LoadGlyphs();
    panProp->hide();
    // Translation touches the lists, the glyph labels, the background and the current resizer, so
    // it comes after all of these have been made.
    TranslateFrame();
    // Subscribing comes last, so that a core event finds a frame that is fully built.
    Loaded();
}

TFrameVisual::~TFrameVisual()
{
    // Set before ReleaseViewInfo runs, because LetGoOf reads it to decide whether it may still
    // send to the session.
    Closing = true;
    PickedPicture->Drop();
    // Events and timers are stopped before the parts they use are taken down.
    UnsubscribeEvents(this);
    // The main window hosts the design panel while it is shown; it goes with its frame.
    if (panConfigPanel && panConfigPanel->parentWidget() != this)
        delete panConfigPanel;
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TFrameVisual::FrameTimer));
    // This has to come before the tree is deleted: it takes the picture and the session away from
    // the controls in it.
    ReleaseViewInfo();
    FreePalette();
    FreePropertyItems(PropertyList);
    // The host forgets its tree before the tree goes; the tree frees every control.
    delete UIHost;
    UIHost = nullptr;
    delete RootControl;
    RootControl = nullptr;
    // These pointed into the tree just freed; other methods take a null Background as a sign to do
    // nothing.
    Background = nullptr;
    Resizers = nullptr;
    CurrentResizer = nullptr;
}

// Builds the widgets and menus in the order they depend on each other: sheet, sections, editors,
// menus, and the signal connections at the end. Captions starting with an asterisk are first
// texts; the text id in Tag names the real one.
void TFrameVisual::CreateComponents()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The picture column takes the spare width, while the design panel beside it keeps its fixed
    // 200 pixels.
    layout->addLayout(column, 1);
    lblBackgroundMissing = new QLabel(this);
    lblBackgroundMissing->setObjectName(QStringLiteral("lblBackgroundMissing"));
    lblBackgroundMissing->setWordWrap(true);
    lblBackgroundMissing->setMargin(4);
    lblBackgroundMissing->setStyleSheet(QStringLiteral("background: #FFF4C0; color: black;"));
    lblBackgroundMissing->hide();
    column->addWidget(lblBackgroundMissing);
    panArea = new QScrollArea(this);
    panArea->setObjectName(QStringLiteral("panArea"));
    panArea->setWidgetResizable(true);
    panArea->setFrameShape(QFrame::NoFrame);
    column->addWidget(panArea, 1);

    panConfigPanel = new QWidget(this);
    panConfigPanel->setObjectName(QStringLiteral("panConfigPanel"));
    panConfigPanel->setProperty("Tag", 2602);
    panConfigPanel->setFixedWidth(200);
    // The number is taken apart with red in its lowest byte, then green, then blue. name() starts
    // with a "#" that the style text already has, hence mid(1). The selector by object name keeps
    // the background off the panel's children.
    panConfigPanel->setStyleSheet(QStringLiteral("#panConfigPanel { background: #%1; }")
                                      .arg(QColor::fromRgb(8519784 & 0xFF, (8519784 >> 8) & 0xFF,
                                                           (8519784 >> 16) & 0xFF).name().mid(1)));
    panConfigPanel->hide();
    layout->addWidget(panConfigPanel);
    auto* configLayout = new QVBoxLayout(panConfigPanel);
    configLayout->setContentsMargins(0, 0, 0, 0);
    ConfigSheets = new QTabWidget(panConfigPanel);
    ConfigSheets->setObjectName(QStringLiteral("ConfigSheets"));
    configLayout->addWidget(ConfigSheets);
    // Made without a parent; addTab hands it to the tab widget.
    tabBackground = new QWidget;
    tabBackground->setObjectName(QStringLiteral("tabBackground"));
    ConfigSheets->addTab(tabBackground, QString());
    // The program chooses the sheet; a bar of nameless tabs would only show an empty tab.
    ConfigSheets->tabBar()->hide();
    auto* stack = new QVBoxLayout(tabBackground);
    stack->setContentsMargins(0, 0, 0, 0);

    panBGProp = Panel(tabBackground, "panBGProp");
    auto* tools = new QHBoxLayout;
    // The loop goes over the addresses of the member pointers, so each new label ends up in its
    // own member.
    for (QLabel** glyph : {&imgOpenFile, &imgCrop, &imgResize, &imgFromClipboard, &imgCanvas}) {
        *glyph = new QLabel(panBGProp);
        tools->addWidget(*glyph);
    }
    panBGProp->layout()->addItem(tools);
    edtBlobOrigID = new QLineEdit(panBGProp);
    edtBlobOrigID->setObjectName(QStringLiteral("edtBlobOrigID"));
    edtCanvasWidth = new QLineEdit(panBGProp);
    edtCanvasWidth->setObjectName(QStringLiteral("edtCanvasWidth"));
    edtCanvasHeight = new QLineEdit(panBGProp);
    edtCanvasHeight->setObjectName(QStringLiteral("edtCanvasHeight"));
    edtImgWidth = new QLineEdit(panBGProp);
    edtImgWidth->setObjectName(QStringLiteral("edtImgWidth"));
    edtImgHeight = new QLineEdit(panBGProp);
    edtImgHeight->setObjectName(QStringLiteral("edtImgHeight"));
    ckbKeepRatio = new QCheckBox(panBGProp);
    ckbKeepRatio->setObjectName(QStringLiteral("ckbKeepRatio"));
    ckbKeepRatio->setProperty("Tag", 2615);
    ckbSnapToGrid = new QCheckBox(panBGProp);
    ckbSnapToGrid->setObjectName(QStringLiteral("ckbSnapToGrid"));
    ckbSnapToGrid->setProperty("Tag", 2608);
    ckbShowGrid = new QCheckBox(panBGProp);
    ckbShowGrid->setObjectName(QStringLiteral("ckbShowGrid"));
    ckbShowGrid->setProperty("Tag", 2607);
    // Each edit, or width-and-height pair, under the caption that says what it holds.
    auto* bgLayout = static_cast<QVBoxLayout*>(panBGProp->layout());
    const auto addCaptioned = [this, bgLayout](const char* name, std::int32_t textID,
                                               std::initializer_list<QLineEdit*> edits) {
        auto* caption = new QLabel(panBGProp);
        caption->setObjectName(QLatin1String(name));
        caption->setProperty("Tag", textID);
        // The first edit becomes the caption's buddy, so the list of edits must not be empty.
        caption->setBuddy(*edits.begin());
        bgLayout->addWidget(caption);
        auto* row = new QHBoxLayout;
        for (QLineEdit* edit : edits)
            row->addWidget(edit);
        bgLayout->addLayout(row);
    };
    addCaptioned("labBlobOrigID", 2635, {edtBlobOrigID});
    addCaptioned("labCanvasSize", 2633, {edtCanvasWidth, edtCanvasHeight});
    addCaptioned("labImgSize", 2634, {edtImgWidth, edtImgHeight});
    for (QWidget* w : std::initializer_list<QWidget*>{ckbKeepRatio, ckbSnapToGrid, ckbShowGrid})
        bgLayout->addWidget(w);

    panParameters = Panel(tabBackground, "panParameters");
    labParTitle = Title(panParameters, "labParTitle", 2403);
    imgParArrow = new QLabel(panParameters);
    AddSectionHeader(panParameters, labParTitle, imgParArrow);
    panNew = Panel(tabBackground, "panNew");
    labTitleNew = Title(panNew, "labTitleNew", 11003);
    imgNewArrow = new QLabel(panNew);
    AddSectionHeader(panNew, labTitleNew, imgNewArrow);
    // Under its title, as tall as the palette's rows: the section's height follows it and
    // shrinks to the title when folded.
    panNewDetails = Body(panNew, "panNewDetails");
    auto* palette = new TVisuPaletteList(panNewDetails);
    // The list does not know what a drag carries; it asks the frame when one starts.
    palette->OnStartDrag = [this] { return lstVisuControlsStartDrag(); };
    QObject::connect(palette, &QListWidget::itemDoubleClicked, this, [this] { lstVisuControlsDblClick(); });
    lstVisuControls = palette;
    lstVisuControls->setObjectName(QStringLiteral("lstVisuControls"));
    panNewDetails->layout()->addWidget(lstVisuControls);
    panZOrder = Panel(tabBackground, "panZOrder");
    labZorderTitle = Title(panZOrder, "labZorderTitle", 11028);
    imgZOrderArrow = new QLabel(panZOrder);
    AddSectionHeader(panZOrder, labZorderTitle, imgZOrderArrow);
    panZOrderDetails = Body(panZOrder, "panZOrderDetails");
    auto* moves = new QHBoxLayout;
    for (QLabel** glyph : {&imgMoveTop, &imgMoveUp, &imgMoveDown, &imgMoveBottom}) {
        *glyph = new QLabel(panZOrderDetails);
        moves->addWidget(*glyph);
    }
    moves->addStretch();
    static_cast<QVBoxLayout*>(panZOrderDetails->layout())->addLayout(moves);
    lstZOrder = new QListWidget(panZOrderDetails);
    lstZOrder->setObjectName(QStringLiteral("lstZOrder"));
    panZOrderDetails->layout()->addWidget(lstZOrder);
    static_cast<QVBoxLayout*>(panZOrderDetails->layout())->addStretch();
    // Starts folded, in step with the right-pointing arrow that LoadGlyphs gives this section.
    panZOrderDetails->hide();
    panProp = Panel(tabBackground, "panProp");
    labTitlePropElement = Title(panProp, "labTitlePropElement", 2616);
    imgPropArrow = new QLabel(panProp);
    AddSectionHeader(panProp, labTitlePropElement, imgPropArrow);
    labObjectType = new QLabel(panProp);
    labObjectType->setObjectName(QStringLiteral("labObjectType"));
    labObjectType->setProperty("Tag", 2617);
    panProp->layout()->addWidget(labObjectType);
    panPropDetails = new QWidget(panProp);
    panPropDetails->setObjectName(QStringLiteral("panPropDetails"));
    auto* details = new QVBoxLayout(panPropDetails);
    details->setContentsMargins(0, 0, 0, 0);
    grdProperties = new TVuskDrawGrid(panPropDetails);
    grdProperties->setObjectName(QStringLiteral("grdProperties"));
    details->addWidget(grdProperties);
    panProp->layout()->addWidget(panPropDetails);
    panDebugInfo = Panel(tabBackground, "panDebugInfo");
    labTitleDebug = Title(panDebugInfo, "labTitleDebug", 2407);
    imgDebugArrow = new QLabel(panDebugInfo);
    AddSectionHeader(panDebugInfo, labTitleDebug, imgDebugArrow);
    panDebugDetails = Body(panDebugInfo, "panDebugDetails");
    auto* debugLines = new QHBoxLayout;
    labDebug = new QLabel(panDebugDetails);
    labDebug->setObjectName(QStringLiteral("labDebug"));
    labDebug->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labDebugValue = new QLabel(panDebugDetails);
    labDebugValue->setObjectName(QStringLiteral("labDebugValue"));
    labDebugValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labDebugValue->setWordWrap(true);
    debugLines->addWidget(labDebug);
    debugLines->addWidget(labDebugValue, 1);
    static_cast<QVBoxLayout*>(panDebugDetails->layout())->addLayout(debugLines);
    for (QWidget* panel : {panBGProp, panParameters, panNew, panZOrder, panProp, panDebugInfo})
        stack->addWidget(panel);
    stack->addStretch();

    // The property editors' fixed choice lists.
    for (auto [combo, name] : {std::pair{&cboAlign, "cboAlign"}, std::pair{&cboFalseTrue, "cboFalseTrue"},
                               std::pair{&cboSwitchType, "cboSwitchType"}, std::pair{&cboFonts, "cboFonts"},
                               std::pair{&cboFontStyle, "cboFontStyle"}, std::pair{&cboColorProp, "cboColorProp"},
                               std::pair{&cboChildType, "cboChildType"}}) {
        *combo = new ui::TComboBox(panPropDetails);
        (*combo)->setObjectName(QLatin1String(name));
        (*combo)->SetStyle(ui::csDropDownList);
        (*combo)->hide();
    }

    PopupMenuFrame = new QMenu(this);
    PopupMenuFrame->setObjectName(QStringLiteral("PopupMenuFrame"));
    mnuCloseAllButThis = PopupMenuFrame->addAction(QStringLiteral("mnuCloseAllButThis"));
    mnuCloseAllButThis->setObjectName(QStringLiteral("mnuCloseAllButThis"));
    mnuCloseAllButThis->setProperty("Tag", 2476);
    mnuControl = new QMenu(this);
    mnuControl->setObjectName(QStringLiteral("mnuControl"));
    // Makes a menu item with an object name, a first caption and a text id for translation; a zero
    // id leaves Tag unset.
    const auto action = [this](QMenu* menu, const char* name, const char* caption, std::int32_t textID) {
        QAction* item = menu->addAction(QLatin1String(caption));
        item->setObjectName(QLatin1String(name));
        if (textID != 0)
            item->setProperty("Tag", textID);
        return item;
    };
    // The menu the host merges into the main window's menu bar: its entries are sub-menus, so
    // the edit commands sit under "Edit" and never on the bar itself.
    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu"));
    mnuBewerken1 = MainMenu1->addMenu(QStringLiteral("*Bewerken"));
    mnuBewerken1->setObjectName(QStringLiteral("mnuBewerken1"));
    // On the action: the main window re-texts its bar entries by their actions' text ids.
    mnuBewerken1->menuAction()->setProperty("Tag", 10308);
    mnuLoadBackground = action(mnuBewerken1, "mnuLoadBackground", "*Andere achtergrond", 2609);
    actOntwerpweergave1 = action(mnuBewerken1, "actOntwerpweergave1", "*Wijzig formulier", 2603);
    mnuUndo = action(mnuBewerken1, "mnuUndo", "*Ongedaan maken", 2623);
    // Shown only while the journal has an entry and a control is selected; an opened picture has none.
    mnuUndo->setVisible(false);
    actZoom100 = action(PopupMenuFrame, "actZoom100", "*Zoom 100   (Ctrl+0)", 99350);
    // addAction would append it to the menu, so the item is made by hand and inserted before
    // mnuCloseAllButThis, which puts it at the top.
    mnuDesignMode = new QAction(QStringLiteral("* Wijzig formulier"), PopupMenuFrame);
    mnuDesignMode->setObjectName(QStringLiteral("mnuDesignMode"));
    mnuDesignMode->setProperty("Tag", 2603);
    PopupMenuFrame->insertAction(mnuCloseAllButThis, mnuDesignMode);
    mnuDeleteControl = action(PopupMenuFrame, "mnuDeleteControl", "*Verwijder", 10310);
    // A sub-menu of the frame's menu; its item is named and translated as the others.
    const auto submenu = [this](QAction*& item, const char* name, const char* caption, std::int32_t textID) {
        auto* menu = new QMenu(PopupMenuFrame);
        item = PopupMenuFrame->addMenu(menu);
        item->setObjectName(QLatin1String(name));
        item->setText(QLatin1String(caption));
        item->setProperty("Tag", textID);
        return menu;
    };
    QMenu* order = submenu(mnuMoveZOrder, "mnuMoveZOrder", "*Verplaatsen", 11028);
    mnuMoveTop = action(order, "mnuMoveTop", "*Top", 11029);
    mnuMoveUp = action(order, "mnuMoveUp", "*Up", 11030);
    mnuMoveDown = action(order, "mnuMoveDown", "*Down", 11031);
    mnuMoveBottom = action(order, "mnuMoveBottom", "*Bottom", 11032);
    QMenu* cells = submenu(mnuMoveHori, "mnuMoveHori", "*Verplaats cel", 2627);
    mnuMoveHoriFirst = action(cells, "mnuMoveHoriFirst", "*First", 10081);
    mnuMoveHoriLeft = action(cells, "mnuMoveHoriLeft", "*Links", 2927);
    mnuMoveHoriRight = action(cells, "mnuMoveHoriRight", "*Rechts", 2928);
    mnuMoveHoriLast = action(cells, "mnuMoveHoriLast", "*Laatste", 10085);
    mnuCopy = action(PopupMenuFrame, "mnuCopy", "*Kopieer", 26);
    mnuPaste = action(PopupMenuFrame, "mnuPaste", "*Plakken", 27);
    actCopyToClipBoard = action(PopupMenuFrame, "actCopyToClipBoard", "*Copy to clipboard", 24);
    mnuShowScadaGroup = action(PopupMenuFrame, "mnuShowScadaGroup", "*Toon Scadagroup", 1163);
    mnuShowGraph = action(PopupMenuFrame, "mnuShowGraph", "*Show Graph", 2418);
    // Both menus share the same QAction objects, so hiding, renaming or connecting one takes
    // effect in both. This copies the list as it stands, so items added to PopupMenuFrame later
    // would not appear in mnuControl.
    mnuControl->addActions(PopupMenuFrame->actions());
    // The wiring comes after the items and editors have been created, since a connection needs its
    // sender.
    WireMenus();
    QObject::connect(mnuLoadBackground, &QAction::triggered, this, [this] { mnuLoadBackgroundClick(); });
    QObject::connect(actZoom100, &QAction::triggered, this, [this] { actZoom100Click(); });
    QObject::connect(actCopyToClipBoard, &QAction::triggered, this, [this] { actCopyToClipBoardClick(); });
    WireEditors();
    WireBackgroundTools();
    WirePanel();
}

void TFrameVisual::LoadGlyphs()
{
    const std::pair<QLabel*, const char*> glyphs[] = {
        {imgOpenFile, "VIS_OPENFILE"},        {imgCrop, "VIS_CROPOFF"},           {imgResize, "VIS_RESIZEOFF"},
        {imgFromClipboard, "VIS_FROMCLIPBOARD"}, {imgCanvas, "VIS_CANVASOFF"},    {imgMoveTop, "VIS_MOVETOP"},
        {imgMoveUp, "VIS_MOVEUP"},            {imgMoveDown, "VIS_MOVEDOWN"},      {imgMoveBottom, "VIS_MOVEBOTTOM"},
        {imgParArrow, "VIS_PANARROWRIGHT"},   {imgZOrderArrow, "VIS_PANARROWRIGHT"}, {imgPropArrow, "VIS_PANARROWDOWN"},
        {imgDebugArrow, "VIS_PANARROWDOWN"},  {imgNewArrow, "VIS_PANARROWDOWN"}};
    // A name without an image leaves its label without a picture.
    for (const auto& [label, name] : glyphs)
        if (const QImage* image = GetResourceImage(QLatin1String(name), 0, 0))
            label->setPixmap(QPixmap::fromImage(*image));
}

void TFrameVisual::Loaded()
{
    // The frame is passed along as the data pointer and comes back as such in OnCoreEvent; the
    // destructor's UnsubscribeEvents uses the same pointer.
    SubscribeEvent(ServerChannel, &TFrameVisual::OnCoreEvent, this);
    SubscribeEvent(ApplicationChannel, &TFrameVisual::OnCoreEvent, this);
    if (VuskCore)
        for (QMenu* menu : {PopupMenuFrame, mnuControl})
            for (QAction* item : menu->actions())
                VuskCore->SetMenuOwnerDraw(item);
    resetOnClose = false;
    firstSizeRequest = true;
    // Stays set until the host has been told that the view has content; until then a content query
    // gets no answer.
    FirstLoadPending = true;
}

// Runs once at construction and again at each language event, so whatever it fills has to be
// cleared first.
void TFrameVisual::TranslateFrame()
{
    BuildPalette();
    lstVisuControls->clear();
    for (int i = 0; i < controlTypes.Count(); ++i)
        lstVisuControls->addItem(controlTypes[i]);
    const int rowHeight = std::max(lstVisuControls->sizeHintForRow(0), 1);
    // The height follows the number of rows, so the list needs no scrolling: 6 rows of 17 pixels
    // give 108. The minimum of 1 above covers an empty list, for which Qt reports a row height of
    // -1.
    lstVisuControls->setFixedHeight((rowHeight + 1) * controlTypes.Count());
    RebuildZOrderList();
    if (VuskCore) {
        VuskCore->TranslateComponents(this);
        // While shown, the design panel lives in the main window's side panel.
        if (panConfigPanel->parentWidget() != this)
            VuskCore->TranslateComponents(panConfigPanel);
    }
    // The text has a place %s1 that takes the kind of the selected control, so it is put together
    // again in the new language.
    if (CurrentResizer && CurrentResizer->Target)
        labObjectType->setText(CoreText(ObjectTypeTextID).replace(QStringLiteral("%s1"),
                                                               CoreText(CurrentResizer->Target->KindTextID)));
    // The choice lists are filled before the property list is rebuilt, and that happens just while
    // its section is on screen.
    FillEditorLists();
    if (panProp->isVisible())
        BuildPropertyList();
    // A list whose header shows a text id follows the language.
    if (Background)
        for (TBox* child : Background->Children)
            if (auto* list = dynamic_cast<TVisuParList*>(child); list && list->Tag != 0)
                list->Invalidate();
    imgOpenFile->setToolTip(CoreText(NewBackgroundTextID));
    imgCrop->setToolTip(CoreText(CropTextID));
    imgResize->setToolTip(CoreText(ImageSizeTextID));
    imgFromClipboard->setToolTip(CoreText(FromClipboardTextID));
    grdProperties->update();
}

void TFrameVisual::FillEditorLists()
{
    // A comma closing the text ends the last item; it makes no empty one after it.
    const auto fill = [](ui::TComboBox* combo, QStringList texts) {
        // "A,B," splits into three parts, and the empty third is dropped. A single empty text
        // stays as one item.
        if (texts.size() > 1 && texts.last().isEmpty())
            texts.removeLast();
        combo->ClearItems();
        for (const QString& text : texts)
            combo->AddItem(text, 0);
    };
    cboAlign->ClearItems();
    // The entries here carry their text id as value, while the lists made with fill carry 0 and
    // are told apart by their place.
    for (std::int32_t id : {AlignLeftTextID, AlignCenterTextID, AlignRightTextID})
        cboAlign->AddItem(CoreText(id), id);
    fill(cboFalseTrue, {CoreText(YesTextID), CoreText(NoTextID)});
    fill(cboSwitchType, CoreText(SwitchTypesTextID).split(QLatin1Char(',')));
    QStringList fonts;
    FillFontNames(fonts);
    fill(cboFonts, fonts);
    fill(cboFontStyle, CoreText(FontStylesTextID).split(QLatin1Char(',')));
    // The chosen colour stays chosen by its place in the list.
    const int chosen = cboColorProp->GetItemIndex();
    cboColorProp->ClearItems();
    rtl::TStringList colours;
    if (VuskCore)
        VuskCore->FillColorNames(colours);
    // The list's object slots hold colour numbers and not pointers to objects, so they are cast
    // back to integers.
    for (int i = 0; i < colours.Count(); ++i)
        cboColorProp->AddItem(colours[i], static_cast<int>(reinterpret_cast<std::intptr_t>(colours.Objects(i))));
    // The custom colour goes last, which leaves the places of the named colours as the list gave
    // them.
    cboColorProp->AddItem(CoreText(CustomColourTextID), 0);
    // A shorter list than before can leave the old place outside it; then nothing is chosen again.
    if (chosen >= 0 && chosen < cboColorProp->ShownCount())
        cboColorProp->SetItemIndex(chosen);
}

void TFrameVisual::FillFontNames(QStringList& names) const
{
    names = QFontDatabase::families();
}

// ---- messages ----

sys::LResult TFrameVisual::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    // Messages carry their pointers in wParam, and the third parameter is not used here. A result
    // of 1 tells the sender that the message was answered or the close was taken over; unknown
    // messages give 0.
    switch (message) {
    case WM_VIEW_QUERY_MSG: {
        // The sender's structure is filled in place, so it has to stay valid until the call
        // returns.
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        if (!query)
            return 0;
        query->ViewID = ViewID;
        query->InfoItem = viewInfo;
        if (query->PrintSource)
            PrintHooks(*query->PrintSource);
        return 1;
    }
    case WM_VIEW_RECORD:
        if (const auto* record = reinterpret_cast<const TViewOpenRecord*>(wParam))
            SetViewRecord(*record);
        return 0;
    case WM_VIEW_CLOSING:
        // From now on LetGoOf leaves the object list subscribed when the view lets go of it.
        KeepListOpen = true;
        return 0;
    case WM_SEND_MENU:
        SendFormMessage(parent(), WM_SEND_MENU, reinterpret_cast<sys::WParam>(MainMenu1), 0);
        return 0;
    case WM_SHOW_SIZE:
        // Remembered until the session reports its closing: OnCoreEvent then tells the main
        // window, but just for a frame where this is set.
        resetOnClose = wParam == 1;
        if (resetOnClose) {
            ShowSizeEdits();
            if (DesignMode)
                ShowDesignPanel(tabBackground);
        }
        return 0;
    case WM_CONTENT_RECT:
        FirstSizeRequest();
        return 0;
    case WM_LEAVE_DESIGN:
        LeaveDesignMode();
        return 0;
    case WM_BIND_SELECTED:
        BindSelectedParameter();
        return 0;
    case WM_CONFIG_PANEL_CLOSING:
        // Closing the panel while designing does not end design mode; the result 1 reports that.
        // In other cases design mode is switched off.
        if (DesignMode && reinterpret_cast<QWidget*>(wParam) == panConfigPanel) {
            // The panel is shown again: design mode is entered anew with all its steps.
            DesignMode = false;
            ShowDesignPanel(tabBackground);
            return 1;
        }
        SetDesignMode(false);
        return 0;
    case WM_VIEW_CONTENT_QUERY:
        // Before the first load there is nothing to announce, and the question stays open: the
        // announcement follows when content arrives.
        if (!FirstLoadPending)
            SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
        return 0;
    default:
        return 0;
    }
}

// ---- the view record ----

TFormsRecord* TFrameVisual::FormRecord() const
{
    return viewInfo ? viewInfo->Form() : nullptr;
}

TVuskClient* TFrameVisual::Session() const
{
    return viewInfo ? viewInfo->Session : nullptr;
}

// Without a session the level is 0.
std::int32_t TFrameVisual::SessionLevel() const
{
    TVuskClient* session = Session();
    return session ? session->GetSessionLevel() : 0;
}

// Takes back what SetViewInfo set up on the item. The item must not be null; its second picture
// may be. The callbacks hold a pointer to this frame and would otherwise be called after it has
// gone.
void TFrameVisual::LetGoOf(TVisualViewInfoItem* item)
{
    item->Blob->OnChange = nullptr;
    item->Blob->OnSharper = nullptr;
    if (item->SecondBlob) {
        item->SecondBlob->OnChange = nullptr;
        item->SecondBlob->OnSharper = nullptr;
    }
    // Names the same object and method as the registration in SetViewInfo, which is how the entry
    // to remove is found.
    item->Objects->UnregisterNotify(TListNotifyMethod(this, &TFrameVisual::LayoutChanged));
    // A closing frame sends nothing: when the program ends, the session may already be gone.
    if (!KeepListOpen && !Closing)
        item->Objects->Unsubscribe();
}

// Can be called without a view and more than once: the session's closing event and the destructor
// both come here.
void TFrameVisual::ReleaseViewInfo()
{
    if (viewInfo)
        LetGoOf(viewInfo);
    viewInfo = nullptr;
    // The picture and the controls' session belong to what is let go.
    if (Background) {
        Background->SetPictureObject(nullptr);
        // The picture is skipped because it lost its object just above; the other controls on the
        // background are cut off from the session.
        for (TBox* child : Background->Children)
            if (auto* control = dynamic_cast<TVisuBase*>(child); control && control != Background->Picture)
                control->SetClient(nullptr);
    }
    // The item is freed last, after the callbacks, the picture and the controls have stopped using
    // it.
    ownedViewInfo.reset();
}

void TFrameVisual::SetViewRecord(const TViewOpenRecord& record)
{
    mnuCloseAllButThis->setVisible(!record.Editable);
    // A record without a form or session changes nothing but the menu item above.
    if (!record.FormRecord || !record.Session)
        return;
    if (viewInfo) {
        // A record for the form already shown is ignored, so the picture is not loaded again.
        if (viewInfo->Form() == record.FormRecord)
            return;
        ReleaseViewInfo();
        // Another form: its own background keys hold.
        BackgroundID = -1;
        BGOrigID = -1;
        BackgroundShown = false;
        BackgroundMissing = false;
        lblBackgroundMissing->hide();
    }
    // Any earlier item was released above, so viewInfo does not point at the object this
    // assignment replaces.
    ownedViewInfo = std::make_unique<TVisualViewInfoItem>(this, record.Session, record.FormRecord);
    SetViewInfo(ownedViewInfo.get());
    // Three cases follow from the key: 0 is a form with a size but no picture, -1 a form with no
    // key yet, and any other value is a picture to fetch.
    if (BackgroundID == -1) {
        BackgroundID = FormKey(QStringLiteral("BackgroundID"), -1);
        BGOrigID = FormKey(QStringLiteral("BGOrigID"), -1);
        ShowDebugInfo();
    }
    if (BackgroundID == 0) {
        // The size is capped before the 8 extra pixels are added; a form without the key gets 200
        // + 8 = 208.
        Background->SetWidth(std::min(FormKey(QStringLiteral("FormWidth"), 200), TVisuBase::MaxCoordinate) + 8);
        Background->SetHeight(std::min(FormKey(QStringLiteral("FormHeight"), 200), TVisuBase::MaxCoordinate) + 8);
        ShowSizeEdits();
        ckbKeepRatio->setChecked(false);
        // Without a picture there is no ratio to keep.
        ckbKeepRatio->setEnabled(false);
    } else if (BackgroundID == -1) {
        // A new form: a designer chooses its picture; anyone else sees it as a form without one.
        OpenWithoutPicture();
        if (SessionLevel() >= DesignLevel)
            mnuLoadBackgroundClick();
        RequestHostSize();
        // Said once: the object list may have spoken already.
        if (FirstLoadPending) {
            FirstLoadPending = false;
            SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
        }
    } else {
        RequestBackground();
    }
    if (BGOrigID >= 0) {
        // Written with the edit disabled: the program's own text asks for no picture.
        edtBlobOrigID->setEnabled(false);
        edtBlobOrigID->setText(QString::number(BGOrigID));
        // For whole numbers this means a level of at least DebugLevel.
        edtBlobOrigID->setEnabled(SessionLevel() > DebugLevel - 1);
        ShowSizeEdits();
    }
    ShowDebugInfo();
}

// Gives 208 by 208, the size that a form with BackgroundID 0 gets from its default values.
void TFrameVisual::OpenWithoutPicture()
{
    Background->SetWidth(200 + 8);
    Background->SetHeight(200 + 8);
    ShowSizeEdits();
    ckbKeepRatio->setChecked(false);
    ckbKeepRatio->setEnabled(false);
}

void TFrameVisual::SetViewInfo(TVisualViewInfoItem* item)
{
    // Setting the same item again must not register its notifications twice or reopen its list.
    if (item == viewInfo)
        return;
    if (viewInfo)
        LetGoOf(viewInfo);
    viewInfo = item;
    if (!item)
        return;
    // An item without a session counts as usable, so its values are not marked as out of date.
    sessionUsable = !item->Session || SessionUsableAtOpen(*item->Session);
    item->Blob->OnChange = [this](TRemoteBlobObject* blob) { BackgroundChanged(blob); };
    // Registered before Open, so that a notification sent during opening already reaches the
    // frame.
    item->Objects->RegisterNotify(TListNotifyMethod(this, &TFrameVisual::LayoutChanged));
    item->Objects->Open();
    // The level comes from the session, so the rights are worked out again once the new item is in
    // place.
    ApplyUserLevel();
}

// Reads a whole decimal number from the form's properties. The fallback is returned without a
// form, without the key, or when the text is no number or too large: " 12 " gives 12, "12x" gives
// the fallback.
std::int32_t TFrameVisual::FormKey(const QString& name, std::int32_t fallback) const
{
    TFormsRecord* form = FormRecord();
    if (!form || form->Properties.IndexOfName(name) < 0)
        return fallback;
    bool ok = false;
    const std::int32_t value = form->Properties.Values(name).trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

// ---- events of the core and the controls ----

void TFrameVisual::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                               std::intptr_t param)
{
    // The handler is static, so the frame comes back through the data pointer given to
    // SubscribeEvent.
    auto* frame = static_cast<TFrameVisual*>(data);
    if (channel == ApplicationChannel) {
        if (code == 1)
            frame->TranslateFrame();
        else if (code == 2)
            frame->ApplyUserLevel();
        else if (code == 5 && frame->UIHost)
            frame->UIHost->ShowHint = CurrentUserSettings.ShowHints;
        return;
    }
    TVuskClient* session = frame->Session();
    // With several sessions open, events of other servers arrive here too and are dropped.
    if (channel != ServerChannel || !session || source != static_cast<std::uint32_t>(session->ServerID()))
        return;
    // Worked out before the event's own handling, since code 4 below releases the session. The
    // controls are redrawn on a change of state and not at each event.
    if (const bool usable = SessionUsableAfter(*session, code, frame->sessionUsable); usable != frame->sessionUsable) {
        frame->sessionUsable = usable;
        if (frame->Background)
            frame->ShowValuesCurrent(frame->Background);
    }
    if (code == 1) {
        // For this code the parameter is the number of the terminal whose values changed.
        frame->RefreshTerminal(static_cast<std::uint32_t>(param));
    } else if (code == 3) {
        if (frame->resetOnClose)
            if (sys::MessageTarget* main = sys::MainFormTarget())
                main->SendMessage(WM_SESSION_CLOSED, 0, 0);
    } else if (code == 4) {
        // The session goes before its views when the program shuts down: let go of its lists.
        frame->ReleaseViewInfo();
    }
}

// Visits the root and everything below it with a list of its own instead of recursion. Boxes still
// to come are held as plain pointers, so apply must not delete any of them. Later children are
// visited before earlier ones.
void TFrameVisual::ForEachParControl(TBox* root, const std::function<void(TVisuParControl&)>& apply)
{
    std::vector<TBox*> pending{root};
    while (!pending.empty()) {
        TBox* box = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), box->Children.begin(), box->Children.end());
        if (auto* control = dynamic_cast<TVisuParControl*>(box))
            apply(*control);
    }
}

// Renews the bindings that belong to one terminal. Looking up a group is shared between the
// bindings that use it, so the cost follows the number of groups and not of values.
void TFrameVisual::RefreshTerminal(std::uint32_t terminal)
{
    if (!Background)
        return;
    // A picture shows many values of each group: each group of the picture's session is looked up
    // once a refresh. A binding not fully set, or of a control of another session, finds its own.
    std::unordered_map<std::uint32_t, TImplScadaGroupItem*> groups;
    const TVuskClient* session = nullptr;
    const std::vector<TVisuCanPN*>& bindings = PictureBindings();
    // Each binding and its control's session are far apart in memory: fetched some steps ahead,
    // the refresh does not wait on them one by one.
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (i + Ahead < bindings.size())
            PrefetchObject(*bindings[i + Ahead]);
        // The owner can be read cheaply once its binding has been fetched, so it comes at half the
        // distance: at step 10 binding 18 is fetched, and the owner of binding 14, itself fetched
        // at step 6, is used.
        if (i + Ahead / 2 < bindings.size())
            if (const TVisuParControl* owner = bindings[i + Ahead / 2]->Owner)
                PrefetchSpan(&owner->Client, &owner->Client);
        TVisuCanPN* binding = bindings[i];
        if (binding->TerminalID != terminal)
            continue;
        const TVuskClient* client = binding->Owner ? binding->Owner->Client : nullptr;
        // The first binding of this terminal with a session decides whose groups are shared in
        // this pass.
        if (!session)
            session = client;
        if (binding->ParID == TVisuCanPN::Unset || binding->ScadaGroupID == TVisuCanPN::Unset ||
            binding->TerminalID == TVisuCanPN::Unset || !client || client != session) {
            binding->Resolve();
            continue;
        }
        const auto [at, added] = groups.try_emplace(binding->ScadaGroupID, nullptr);
        // A group that was not found is kept as null, and added is false the next time, so the
        // failed search is not repeated for its other bindings.
        if (added)
            at->second = binding->GetGroup();
        binding->ResolveIn(at->second);
    }
}

// Gathers the bindings by walking the tree and keeps them until the tree's revision changes.
// Background must not be null. The entries are plain pointers into the controls, so the list must
// not be used on after a control has been added or removed.
const std::vector<TVisuCanPN*>& TFrameVisual::PictureBindings()
{
    TBindingsOnPicture& cache = bindingsOnPicture;
    if (cache.Gathered && cache.Revision == Background->SubtreeRevision())
        return cache.Bindings;
    cache.Bindings.clear();
    ForEachParControl(Background, [&cache](TVisuParControl& control) { cache.Bindings.push_back(&control.Binding()); });
    cache.Revision = Background->SubtreeRevision();
    cache.Gathered = true;
    return cache.Bindings;
}

// Marks the controls as current or out of date. A control that already has the right mark is left
// alone, which saves a redraw.
void TFrameVisual::ShowValuesCurrent(TBox* root)
{
    ForEachParControl(root, [this](TVisuParControl& control) {
        if (control.ValuesCurrent == sessionUsable)
            return;
        // Set before ValueShown, so that the control shows itself with the new state.
        control.ValuesCurrent = sessionUsable;
        control.ValueShown();
    });
}

// Passes a change of the root's layout on to the background, which may not exist yet while the
// frame is being built.
void TFrameVisual::RootResized(rtl::TObject*)
{
    if (Background)
        Background->Notify(0);
}

// Tells the registry how to make this view and which texts and images stand for it. The entry is a
// reference into the registry, so the assignments below take effect directly; the owner handed to
// the factory decides how long the frame lives.
void RegisterSynopticView()
{
    TViewerObjectDef& entry = RegisterViewerObject(TFrameVisual::ViewID, TViewClass{[](QObject* owner) -> QObject* {
                                                       return new TFrameVisual(owner);
                                                   },
                                                                                    false});
    entry.CaptionTextID = VisualTextID;
    entry.TreeImageIndex = TreeImageIndex;
    entry.WizardNameTextID = NewFormTextID;
    entry.WizardHintTextID = DescriptionTextID;
    entry.WizardGlyph = QStringLiteral("FORM_VISUAL");
}
