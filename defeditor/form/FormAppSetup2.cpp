/*
 * Builds and runs the definitions editor window. The constructor makes the menus, panels and
 * grids; FormCreate then loads a text and a memo list per language slot, ties the grids to their
 * models, restores stored settings and subscribes to application events. After that WndProc takes
 * the messages: a selected editor node goes to SelectTreeNode, and a view query is answered with
 * the node kinds the explorer should show. The window owns the models and language lists while Qt
 * owns the widgets, so FormDestroy must detach and free the models before the widgets go.
 */
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/DrawGridColumnWidths.h"
#include "app/core/EventChannels.h"
#include "app/core/GridColumnWidths.h"
#include "app/core/HostedPanel.h"
#include "app/core/LanguagesList.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/AnchoredChildren.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/form/AppSetupGridColumns.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/EmptyGridList.h"
#include "defeditor/form/PicturePreviews.h"
#include "defeditor/model/AlarmsInfoList.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "defeditor/model/GroupSelectorInfoList.h"
#include "defeditor/model/NamedRefsInfoList.h"
#include "defeditor/model/ParCodesInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/TypoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "gfx/ResourceImages.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableStrings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/MainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The explorer's notices share one message: 50 says the view was shown, 200 that a node was
// selected.
constexpr unsigned WM_EXPLORER_NOTICE = sys::WM_APP + 402;
constexpr sys::WParam ActivatedShown = 50;
constexpr sys::WParam NodeSelected = 200;
constexpr unsigned WM_VIEW_COVERED_OR_SHOWN = sys::WM_APP + 516;
constexpr unsigned WM_EXPLORER_ROOT = sys::WM_APP + 416;
constexpr std::int32_t GroupsViewID = 11;
constexpr std::uint32_t ShapeColor = 0xC7D6D8;
constexpr int HeadingRowHeight = 18;
constexpr int CautionGlyphSize = 12;
constexpr std::int32_t VersionModeCaption = 2943;

// A caption's text id is kept in the dynamic property Tag. With 0 the property is not set at all,
// so a label without Tag has a fixed or later filled text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int tag = 0)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    if (tag)
        label->setProperty("Tag", tag);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& bounds, int tag = 0)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(bounds);
    if (tag)
        button->setProperty("Tag", tag);
    return button;
}

// Places the panel by absolute coordinates; there are no Qt layouts here, so whatever must follow
// a resize has to be registered in AnchorPanels.
QWidget* MakePanel(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(bounds);
    // Panels share the detail area with the grids and cover what lies below them.
    panel->setAutoFillBackground(true);
    return panel;
}

TVuskSimpleMenu* MakeSimpleMenu(QWidget* parent, const char* name, const QStringList& items)
{
    auto* menu = new TVuskSimpleMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->SetHoldSelected(true);
    menu->setFont(QFont(QStringLiteral("Arial"), 8));
    rtl::TStringList strings;
    for (const QString& item : items)
        strings.Add(item);
    menu->SetMenuItems(strings);
    return menu;
}

// A text id other than 0 gives the caption and is kept as Tag; with 0 `designCaption` is shown as
// written. Most popup items are not stored in a member, so the object name and Tag are what
// identifies them.
QAction* AddItem(QMenu* menu, const char* name, std::int32_t textID, const QString& designCaption = {})
{
    QAction* item = menu->addAction(textID ? CoreText(textID) : designCaption);
    item->setObjectName(QString::fromLatin1(name));
    if (textID)
        item->setProperty("Tag", textID);
    return item;
}

QMenu* AddSubMenu(QMenu* menu, const char* name, std::int32_t textID)
{
    QMenu* sub = menu->addMenu(CoreText(textID));
    sub->setObjectName(QString::fromLatin1(name));
    // Tag goes on the menu's action, because that action carries the caption shown in the parent
    // menu.
    sub->menuAction()->setProperty("Tag", textID);
    return sub;
}

// A stored setting that holds an integer, as a number or as the text of one.
bool StoredInteger(const rtl::Variant& value, int& number)
{
    // Callers must test the result before using `number`: a value of another type leaves it
    // unchanged, but text that is no number sets it to 0. For example " 12 " gives 12 and true,
    // and "abc" gives 0 and false.
    if (const std::int32_t* stored = value.TryGet<std::int32_t>()) {
        number = *stored;
        return true;
    }
    bool ok = false;
    if (const QString* text = value.TryGet<QString>())
        number = text->trimmed().toInt(&ok);
    return ok;
}

// The kinds of the editor's nodes in the explorer.
TKindSet EditorNodeKinds()
{
    // This one set serves two purposes in WndProc: it decides which selected nodes the window
    // reacts to and which kinds the explorer shows. A new editor node kind has to be added here
    // for both.
    TKindSet kinds;
    for (int kind : {60, 61, 62, 63, 64, 65, 67, 68})
        kinds.set(static_cast<std::size_t>(kind));
    return kinds;
}

QMenu* MakePopup(QWidget* parent, const char* name)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

// The window must be made with new, because WA_DeleteOnClose makes Qt delete it once a close is
// accepted. Messages sent to `messages` end up in WndProc.
TfrmAppSetup::TfrmAppSetup(QObject* owner)
    : QWidget(nullptr), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmAppSetup"));
    setWindowTitle(QStringLiteral("Definities database beheer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Arial"), 8));
    resize(1064, 674);
    // The menus come before the grids, since the grids store mnuEdit and submnuEnumItems as their
    // popup menus. Panel1 in turn must exist before the builders that place their widgets on it.
    BuildMenus();
    BuildPopupMenus();
    Panel1 = MakePanel(this, "Panel1", QRect(8, 8, 1047, 659));
    BuildTopPanel();
    BuildListGrids();
    BuildDeviceDetail();
    BuildSelectionLists();
    BuildSmallPanels();
    // A creation that fails part-way undoes what it did: no subscription, list or model may
    // outlive the window that a failed constructor never hands out.
    try {
        // C++ does not run the destructor of an object whose constructor threw, so FormDestroy has
        // to be called by hand here.
        FormCreate();
    } catch (...) {
        FormDestroy();
        throw;
    }
    // With a main window the editor becomes one of its MDI children. Otherwise an owner that is a
    // widget becomes the parent, with Qt::Window keeping the editor a separate window; any other
    // owner leaves it without a parent.
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (auto* parent = qobject_cast<QWidget*>(owner))
        setParent(parent, Qt::Window);
}

TfrmAppSetup::~TfrmAppSetup()
{
    // Runs while the child widgets still exist. QWidget's own destructor deletes them afterwards,
    // and by then no model may refer to a grid any more.
    FormDestroy();
}

// The window keeps ownership; the pointer is valid until FormDestroy frees the slot. `slot` is not
// checked and must lie from 0 up to LanguageSlots - 1.
TTableStrings* TfrmAppSetup::EditorTextList(int slot) const
{
    return textLists[slot].get();
}

TTableMemos* TfrmAppSetup::EditorMemoList(int slot) const
{
    return memoLists[slot].get();
}

// Never less than 1: a stored column count of 0 still means one language.
std::int32_t TfrmAppSetup::EditorLanguageCount() const
{
    return std::max(1, FLanguageColumnCount);
}

TTableStrings* TfrmAppSetup::PrimaryTextList() const
{
    return textLists[0].get();
}

TTableStrings* TfrmAppSetup::SecondaryTextList() const
{
    return textLists[1].get();
}

void TfrmAppSetup::FocusAppGroupsGrid()
{
    grdAppGroups->setFocus();
}

void TfrmAppSetup::BuildMenus()
{
    // The main window merges the direct child menu named "MainMenu" into its menu bar.
    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu"));
    Beeld1 = AddSubMenu(MainMenu1, "Beeld1", 123);
    mnuTranslate = AddSubMenu(Beeld1, "mnuTranslate", 2810);
    N2kolommen1 = AddItem(mnuTranslate, "N2kolommen1", 2966);
    N3kolommen1 = AddItem(mnuTranslate, "N3kolommen1", 2967);
    N4kolommen1 = AddItem(mnuTranslate, "N4kolommen1", 2968);
    N5kolommen1 = AddItem(mnuTranslate, "N5kolommen1", 2969);
    mnuTranslate->addSeparator();
    Uitschakelen1 = AddItem(mnuTranslate, "Uitschakelen1", 2970);
    const std::array<std::pair<QAction*, int>, 5> counts{
        {{N2kolommen1, 2}, {N3kolommen1, 3}, {N4kolommen1, 4}, {N5kolommen1, 5}, {Uitschakelen1, 0}}};
    // The count travels in the ImageIndex property: 2 to 5 for the column items and 0 for
    // Uitschakelen1. All five share one handler, which gets the clicked item. The capture `item =
    // item` copies the pointer, as a structured binding cannot be captured by name in C++17 and
    // the loop variable is gone when the click comes.
    for (auto [item, imageIndex] : counts) {
        item->setProperty("ImageIndex", imageIndex);
        QObject::connect(item, &QAction::triggered, this, [this, item = item] { N2kolommen1Click(item); });
    }
    Beeld1->addSeparator();
    mnuDebugColumns = AddItem(Beeld1, "mnuDebugColumns", 2809);
    mnuDebugColumns->setCheckable(true);
    QObject::connect(mnuDebugColumns, &QAction::triggered, this, [this] { mnuDebugColumnsClick(); });

    Opties1 = AddSubMenu(MainMenu1, "Opties1", 2806);
    Instellingen1 = AddItem(Opties1, "Instellingen1", 2886);
    Opties1->addSeparator();
    mnuCorrectTypos = AddItem(Opties1, "mnuCorrectTypos", 2984);
    mnuResetChangedFlags = AddItem(Opties1, "mnuResetChangedFlags", 99760);
    mnuVersionMode = AddItem(Opties1, "mnuVersionMode", 2943);
    mnuVersionMode->setCheckable(true);
    // Starts checked to agree with VersionMode, which FormCreate sets to true.
    mnuVersionMode->setChecked(true);
    Opties1->addSeparator();
    Units1 = AddSubMenu(Opties1, "Units1", 2805);
    N7 = AddItem(Units1, "N7", 2950);
    Keuzelijsten1 = AddSubMenu(Opties1, "Keuzelijsten1", 2866);
    Lijstensamenvoegen1 = AddItem(Keuzelijsten1, "Lijstensamenvoegen1", 2959);
}

// Runs before the grids are built, because they take these menus as popups. The entries get no
// handler here, and those with text id 0 show the caption written in this method.
void TfrmAppSetup::BuildPopupMenus()
{
    mnuLanguages = MakePopup(this, "mnuLanguages");
    submnuVersions = MakePopup(this, "submnuVersions");
    AddItem(submnuVersions, "Revisietoevoegen1", 2825);
    submnuVersions->addSeparator();
    AddItem(submnuVersions, "Versiesopschonen1", 99761);
    AddItem(submnuVersions, "Versieverwijderen1", 2826);
    submnuParameters = MakePopup(this, "submnuParameters");
    submnuEnumItems = MakePopup(this, "submnuEnumItems");
    AddItem(submnuEnumItems, "mnuNewEnum", 99762);
    AddItem(submnuEnumItems, "Kopieerdezelijst1", 99763);
    mnuEdit = MakePopup(this, "mnuEdit");
    AddItem(mnuEdit, "mnuNewBitPar", 2882);
    AddItem(mnuEdit, "mnuExportApp", 2815);
    mnuEdit->addSeparator();
    AddItem(mnuEdit, "mnuMLUseOtherText", 2965);
    AddItem(mnuEdit, "mnuDeleteTranslations", 2945);
    AddItem(mnuEdit, "mnuUniqueTextID", 98750);
    AddItem(mnuEdit, "mnuEnumFullPaste", 0, QStringLiteral("[Compleet inplakken...]"));
    AddItem(mnuEdit, "mnuManualSetRefGroupID", 98751);
    AddItem(mnuEdit, "mnuMoveParameters", 2887);
    AddItem(mnuEdit, "mnuAsDefault", 98752)->setVisible(false);
    mnuEdit->addSeparator();
    QMenu* sortOrder = AddSubMenu(mnuEdit, "mnuSortOrder", 2859);
    AddItem(sortOrder, "mnuSOAutoNum", 0, QStringLiteral("Alles met 0 - Autonummeren"));
    AddItem(sortOrder, "mnuSOMoveBack", 0, QStringLiteral("Alles met 0 - Onderaanzetten"));
    sortOrder->addSeparator();
    AddItem(sortOrder, "mnuSOReset", 0, QStringLiteral("Alles terug naar 0"));
    mnuEdit->addSeparator();
    AddItem(mnuEdit, "mnuVersionSplit", 2954);
    AddItem(mnuEdit, "mnuVersionSeperate", 2955)->setVisible(false);
    mnuEdit->addSeparator();
    AddItem(mnuEdit, "mnuToExcel", 0, QStringLiteral("Naar Excel"));
    AddItem(mnuEdit, "mnuParCopyTo", 2956)->setVisible(false);
    AddItem(mnuEdit, "mnuDeleteItem", 2946);
    mnuAfterDrop = MakePopup(this, "mnuAfterDrop");
    AddItem(mnuAfterDrop, "mnuDropAppGroupAsLink", 2978);
    AddItem(mnuAfterDrop, "mnuDropAppGroupAsMove", 2979);
    mnuAfterDrop->addSeparator();
    AddItem(mnuAfterDrop, "N12", 2980);
}

void TfrmAppSetup::BuildTopPanel()
{
    panTop = MakePanel(Panel1, "panTop", QRect(0, 0, 1047, 105));
    Image1 = MakeLabel(panTop, "Image1", {}, 0, 16);
    Image1->resize(97, 97);
    Image1->setScaledContents(true);
    Label1 = MakeLabel(panTop, "Label1", {}, 104, 8);
    Label1->setFont(QFont(QStringLiteral("Arial"), 16));
    labVersionMode = MakeLabel(panTop, "labVersionMode", CoreText(VersionModeCaption), 700, 8, VersionModeCaption);
    labVersionMode->setFont(QFont(QStringLiteral("Arial"), 16));
    labVersionMode->setAlignment(Qt::AlignRight | Qt::AlignTop);
    labVersionMode->resize(340, 26);
    mnuVersions = MakeSimpleMenu(panTop, "mnuVersions",
                                 {QStringLiteral("1.00"), QStringLiteral("1.10"), QStringLiteral("1.20"),
                                  QStringLiteral("1.30"), QStringLiteral("4.00")});
    mnuVersions->SetCaption(QStringLiteral("Versions:"));
    mnuVersions->SetSelectedIndex(-99);
    mnuVersions->setGeometry(104, 32, 942, 14);
    // The version lines leave room at the right for the viewer button below the mode caption.
    boxCustom = MakePanel(panTop, "boxCustom", QRect(103, 51, 830, 47));
    cboSelector = new TVuskComboBox(panTop);
    cboSelector->setObjectName(QStringLiteral("cboSelector"));
    cboSelector->hide();
    btnUpdateViewer = MakeButton(panTop, "btnUpdateViewer", QStringLiteral("Refresh Viewer"),
                                 QRect(940, 56, 100, 22));
    Button1 = MakeButton(panTop, "Button1", QStringLiteral("Show NodeStructure"), QRect(96, 72, 121, 25));
    Button1->hide();
    // Lies on Panel1 rather than panTop, at y 104, so it overlaps the last pixel row of the 105
    // high top panel; being made later, it is drawn above it.
    mnuDetailView = MakeSimpleMenu(Panel1, "mnuDetailView", {});
    mnuDetailView->AutoSize = true;
    mnuDetailView->setGeometry(0, 104, 400, 18);
    rtl::TStringList pages;
    for (const char* page : {"Device", "Functies", "Groepen"})
        pages.Add(QString::fromLatin1(page));
    mnuDetailView->SetMenuItems(pages);
    mnuDetailView->SetSelectedIndex(-99);
}

// Creates the grids without a position; LayOutListGrids gives them one shared rectangle later. The
// number after each column set is the count of fixed columns, indicator included.
void TfrmAppSetup::BuildListGrids()
{
    using namespace appsetupcolumns;
    grdParameters = MakeEditorGrid(Panel1, "grdParameters", ParameterColumns(), 3, RangeSelect | ColumnSizing);
    grdUnits = MakeEditorGrid(Panel1, "grdUnits", UnitColumns(), 2, ColumnSizing);
    grdApplications = MakeEditorGrid(Panel1, "grdApplications", ApplicationColumns(), 2, ColumnSizing);
    grdAppGroups = MakeEditorGrid(Panel1, "grdAppGroups", AppGroupColumns(), 2, ColumnSizing);
    grdAlarms = MakeEditorGrid(Panel1, "grdAlarms", AlarmColumns(), 2, RangeSelect | ColumnSizing);
    grdDevices = MakeEditorGrid(Panel1, "grdDevices", DeviceColumns(), 1, ColumnSizing);
    grdColorValues = MakeEditorGrid(Panel1, "grdColorValues", ColorValueColumns(), 1, ColumnSizing);
    grdNamedRefs = MakeEditorGrid(Panel1, "grdNamedRefs", NamedRefColumns(), 1, ColumnSizing);
    grdQuantities = MakeEditorGrid(Panel1, "grdQuantities", QuantityColumns(), 1, ColumnSizing);
    grdParCodes = MakeEditorGrid(Panel1, "grdParCodes", ParCodeColumns(), 1, ColumnSizing);
    // Hidden at once, because the list of pages that LayOutListGrids hides does not include this
    // grid.
    grdParCodes->hide();
    grdParameters->SetTextClickNewLine(QStringLiteral("Klik hier om parameters toe te voegen."));
    grdApplications->SetTextClickNewLine(QStringLiteral("Voeg een applicatie toe."));
    grdAppGroups->SetTextClickNewLine(QStringLiteral("Nieuwe groep aanmaken."));
    grdAlarms->SetTextClickNewLine(QStringLiteral("Klik hier om alarm toe te voegen."));
    grdNamedRefs->SetTextClickNewLine(CoreText(99766));
    for (TVuskDrawGrid* grid : {grdColorValues, grdNamedRefs, grdQuantities, grdParCodes})
        grid->SetSorted(bkv::controls::grids::csmAscending);
    for (TVuskDrawGrid* grid : {grdParameters, grdUnits, grdApplications, grdAppGroups, grdAlarms, grdDevices})
        grid->PopupMenu = mnuEdit;
    txtAppMemo = new QPlainTextEdit(Panel1);
    txtAppMemo->setObjectName(QStringLiteral("txtAppMemo"));
    txtAppMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAppMemo->hide();
    panSelMask = MakePanel(Panel1, "panSelMask", QRect(0, 0, 161, 177));
    panSelMask->hide();
    cboSelMask = new QComboBox(panSelMask);
    cboSelMask->setObjectName(QStringLiteral("cboSelMask"));
    cboSelMask->addItems({QStringLiteral("Geen mask"), QStringLiteral("Low"), QStringLiteral("High"),
                          QStringLiteral("Binair")});
    cboSelMask->setGeometry(8, 8, 145, 21);
    // Index, caption and object name all use the bit number. The boxes form two columns of eight:
    // bit 2 lands at x 8, y 40 + 16 * 2 = 72, and bit 10 at x 84 on the same height, since 10 % 8
    // is also 2.
    for (int bit = 0; bit < 16; ++bit) {
        auto* box = new QCheckBox(QStringLiteral("Bit %1").arg(bit), panSelMask);
        box->setObjectName(QStringLiteral("chkMaskBit%1").arg(bit));
        box->move(bit < 8 ? 8 : 84, 40 + 16 * (bit % 8));
        FMaskBitBoxes[bit] = box;
    }
    lstOptions = new TVuskCheckListBox(Panel1);
    lstOptions->setObjectName(QStringLiteral("lstOptions"));
    lstOptions->hide();
}

void TfrmAppSetup::BuildDeviceDetail()
{
    using namespace appsetupcolumns;
    // Starts below the top panel and the page menu and fills the rest of Panel1: 124 + 535 is its
    // height of 659. LayOutListGrids later trims the panel by a pixel on each free side.
    panDeviceDetail = MakePanel(Panel1, "panDeviceDetail", QRect(0, 124, 1047, 535));
    lab2936 = MakeLabel(panDeviceDetail, "lab2936", CoreText(2936), 0, 8, 2936);
    Label4 = MakeLabel(panDeviceDetail, "Label4", CoreText(2938), 144, 8, 2938);
    lab2939 = MakeLabel(panDeviceDetail, "lab2939", CoreText(2939), 384, 8, 2939);
    lab2940 = MakeLabel(panDeviceDetail, "lab2940", CoreText(2940), 384, 224, 2940);
    lstDeviceCapabilities = new TVuskCheckListBox(panDeviceDetail);
    lstDeviceCapabilities->setObjectName(QStringLiteral("lstDeviceCapabilities"));
    lstDeviceCapabilities->setGeometry(0, 24, 137, 161);
    grdFlashBanks = MakeEditorGrid(panDeviceDetail, "grdFlashBanks", FlashBankColumns(), 1, 0);
    grdFlashBanks->setGeometry(144, 24, 220, 161);
    grdFlashBanks->SetTextClickNewLine(CoreText(99767));
    grdDeviceManPages = MakeEditorGrid(panDeviceDetail, "grdDeviceManPages", ManPageColumns(), 1, RangeSelect | ColumnSizing | RowMoving);
    grdDeviceManPages->setGeometry(384, 24, 401, 193);
    imgManualPage = MakeLabel(panDeviceDetail, "imgManualPage", {}, 384, 240);
    imgManualPage->resize(401, 217);
    // QLabel stretches the picture to the label's 401 by 217 pixels without keeping its
    // proportions.
    imgManualPage->setScaledContents(true);
}

void TfrmAppSetup::BuildSelectionLists()
{
    using namespace appsetupcolumns;
    panSelectionLists = MakePanel(Panel1, "panSelectionLists", QRect(0, 124, 1047, 535));
    Label2 = MakeLabel(panSelectionLists, "Label2", CoreText(2868), 0, 4, 2868);
    txtEnumSearchField = new QLineEdit(panSelectionLists);
    txtEnumSearchField->setObjectName(QStringLiteral("txtEnumSearchField"));
    txtEnumSearchField->setGeometry(56, 0, 160, 21);
    cmdNewEnum = MakeButton(panSelectionLists, "cmdNewEnum", CoreText(2871), QRect(224, 0, 96, 21), 2871);
    lstEnums = new TVuskListBox(panSelectionLists);
    lstEnums->setObjectName(QStringLiteral("lstEnums"));
    lstEnums->setGeometry(0, 26, 320, 500);
    Shape1 = new QFrame(panSelectionLists);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // Red sits in the low byte, so 0xC7D6D8 splits into red D8, green D6 and blue C7, and the name
    // is #d8d6c7. mid(1) drops its "#", because the format string already has one.
    Shape1->setGeometry(328, 46, 700, 1);
    Shape1->setStyleSheet(QStringLiteral("background-color: #%1;").arg(
        // TColor keeps blue in the high byte.
        QColor(ShapeColor & 0xFF, (ShapeColor >> 8) & 0xFF, (ShapeColor >> 16) & 0xFF).name().mid(1)));
    // These two captions are provisional: CreateModels replaces them with translated ones.
    mnuEnum = MakeSimpleMenu(panSelectionLists, "mnuEnum", {QStringLiteral("Inhoud"), QStringLiteral("Gebruik")});
    mnuEnum->SetSelectedIndex(0);
    mnuEnum->setGeometry(328, 28, 300, 18);
    Label3 = MakeLabel(panSelectionLists, "Label3", QStringLiteral("NumID:"), 328, 56);
    labEnumID = MakeLabel(panSelectionLists, "labEnumID", {}, 400, 56);
    labEnumCount2 = MakeLabel(panSelectionLists, "labEnumCount2", CoreText(2957), 480, 56, 2957);
    labEnumCountValue = MakeLabel(panSelectionLists, "labEnumCountValue", {}, 600, 56);
    // Sized now: a label placed by hand takes its first text's size when first shown, which would
    // cut a longer number later.
    labEnumID->resize(72, 16);
    labEnumCountValue->resize(96, 16);
    Label5 = MakeLabel(panSelectionLists, "Label5", QStringLiteral("Systeem Naam:"), 328, 80);
    txtEnumName = new QLineEdit(panSelectionLists);
    txtEnumName->setObjectName(QStringLiteral("txtEnumName"));
    txtEnumName->setGeometry(420, 76, 200, 21);
    cboEnumType = new TVuskComboBox(panSelectionLists);
    cboEnumType->setObjectName(QStringLiteral("cboEnumType"));
    cboEnumType->addItems({QStringLiteral("Enumeratie"), QStringLiteral("Binair")});
    cboEnumType->setGeometry(628, 76, 120, 21);
    btnImport = MakeButton(panSelectionLists, "btnImport", CoreText(99768), QRect(756, 76, 75, 21));
    btnImport->hide();
    btnDeleteEnum = MakeButton(panSelectionLists, "btnDeleteEnum", CoreText(2018), QRect(836, 76, 90, 21), 2018);
    btnCleanUp = MakeButton(panSelectionLists, "btnCleanUp", QStringLiteral("CleanUp"), QRect(932, 76, 90, 21));
    grdEnumItems = MakeEditorGrid(panSelectionLists, "grdEnumItems", EnumItemColumns(), 1, ColumnSizing);
    grdEnumItems->setGeometry(328, 104, 700, 420);
    grdEnumItems->PopupMenu = mnuEdit;
    grdEnumUsages = MakeEditorGrid(panSelectionLists, "grdEnumUsages", EnumUsageColumns(), 1, ColumnSizing);
    grdEnumUsages->SetSorted(bkv::controls::grids::csmAscending);
    // Takes exactly the place of grdEnumItems. As the later sibling it would lie on top, so
    // CreateModels hides it and the items are seen first.
    grdEnumUsages->setGeometry(328, 104, 700, 420);
}

void TfrmAppSetup::BuildSmallPanels()
{
    using namespace appsetupcolumns;
    // The panel and the two selector grids below are made hidden, at no particular place on
    // Panel1; they have to be positioned and shown when needed.
    panEnumItems = MakePanel(Panel1, "panEnumItems", QRect(0, 0, 337, 240));
    panEnumItems->hide();
    cboEnumItems = new TVuskComboBox(panEnumItems);
    cboEnumItems->setObjectName(QStringLiteral("cboEnumItems"));
    cboEnumItems->setFont(QFont(QStringLiteral("Verdana"), 8));
    cboEnumItems->setGeometry(0, 0, 337, 21);
    grdParEnumItems = MakeEditorGrid(panEnumItems, "grdParEnumItems", ParEnumItemColumns(), 1, RangeSelect);
    grdParEnumItems->setGeometry(0, 24, 337, 196);
    grdParEnumItems->SetTrackFixedRows(false);
    grdParEnumItems->SetTextClickNewLine(CoreText(99769));
    grdParEnumItems->PopupMenu = submnuEnumItems;
    labEnumCount = MakeLabel(panEnumItems, "labEnumCount", {}, 0, 222);
    grdGroupsSelector = MakeEditorGrid(Panel1, "grdGroupsSelector", GroupSelectorColumns(), 1, RangeSelect | RowMoving);
    grdQuantitySelector = MakeEditorGrid(Panel1, "grdQuantitySelector", QuantitySelectorColumns(), 1, RangeSelect | RowMoving);
    for (TVuskDrawGrid* grid : {grdGroupsSelector, grdQuantitySelector}) {
        grid->SetTrackFixedRows(false);
        grid->SetTextClickNewLine(CoreText(99770));
        grid->resize(320, 200);
        grid->hide();
    }
    grdQuantitySelector->PopupMenu = mnuEdit;

    // This panel, panOptions and panModified are children of the window itself, not of Panel1.
    // Made after Panel1, they are stacked above it and can float over any page.
    panMergeUnits = new THostedPanel(this);
    panMergeUnits->setObjectName(QStringLiteral("panMergeUnits"));
    panMergeUnits->setGeometry(300, 200, 217, 121);
    panMergeUnits->setAutoFillBackground(true);
    panMergeUnits->setBackgroundRole(QPalette::Highlight);
    panMergeUnits->hide();
    labOldItem = MakeLabel(panMergeUnits, "labOldItem", {}, 8, 8);
    labNewItem = MakeLabel(panMergeUnits, "labNewItem", {}, 8, 56);
    cboMergeOld = new TVuskComboBox(panMergeUnits);
    cboMergeOld->setObjectName(QStringLiteral("cboMergeOld"));
    cboMergeOld->setGeometry(8, 24, 145, 22);
    cboMergeNew = new TVuskComboBox(panMergeUnits);
    cboMergeNew->setObjectName(QStringLiteral("cboMergeNew"));
    cboMergeNew->setGeometry(8, 72, 145, 22);
    for (TVuskComboBox* box : {cboMergeOld, cboMergeNew})
        box->setFont(QFont(QStringLiteral("Arial"), 8));
    Label9 = MakeLabel(panMergeUnits, "Label9", {}, 160, 24);
    Label10 = MakeLabel(panMergeUnits, "Label10", {}, 160, 72);

    panOptions = MakePanel(this, "panOptions", QRect(300, 200, 320, 110));
    panOptions->setProperty("Tag", 1211);
    panOptions->hide();
    Label6 = MakeLabel(panOptions, "Label6", CoreText(10396), 8, 8, 10396);
    Label7 = MakeLabel(panOptions, "Label7", CoreText(10397), 8, 36, 10397);
    Label8 = MakeLabel(panOptions, "Label8", CoreText(10398), 8, 64, 10398);
    QFont bold(QStringLiteral("Arial"), 8);
    bold.setBold(true);
    txtGroupRangeBegin = new QLineEdit(panOptions);
    txtGroupRangeBegin->setObjectName(QStringLiteral("txtGroupRangeBegin"));
    txtGroupRangeEnd = new QLineEdit(panOptions);
    txtGroupRangeEnd->setObjectName(QStringLiteral("txtGroupRangeEnd"));
    txtGroupRangeBegin->setGeometry(160, 32, 100, 21);
    txtGroupRangeEnd->setGeometry(160, 60, 100, 21);
    for (QLineEdit* edit : {txtGroupRangeBegin, txtGroupRangeEnd})
        edit->setFont(bold);
    panModified = MakePanel(this, "panModified", QRect(8, 8, 200, 24));
    panModified->setStyleSheet(QStringLiteral("background-color: yellow; border: 1px solid black;"));
    panModified->hide();
    Timer2 = new QTimer(this);
}

// The order matters. Language lists come before the models, which get this window and can ask it
// for those lists; positions are set before they are anchored; models exist before the grid
// handlers are connected; stored widths are loaded before ReadSettings overrides some of them. An
// exception on the way leads the constructor to FormDestroy.
void TfrmAppSetup::FormCreate()
{
    using editorsession::VersionMode;
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Under the main window's style sheet a palette does not reach the children: the panels that
    // cover the grids are given the window's white themselves.
    for (QWidget* panel : {Panel1, panTop, panSelMask, panDeviceDetail, panSelectionLists, panEnumItems, panOptions,
                           panModified})
        panel->setPalette(white);
    // VersionMode is shared by the whole program, so opening an editor window turns it on again
    // even if it was switched off before.
    VersionMode = true;
    AllVersionsMode = true;
    if (const QImage* picture = GetResourceImage(QStringLiteral("APPSETUP_IMAGE"), 97, 97))
        Image1->setPixmap(QPixmap::fromImage(*picture));
    FAppSetupGlyphs = VuskCore->GetPngImage(QStringLiteral("APPSETUP_GLYPHS"));
    FCautionGlyph = GetResourceImage(QStringLiteral("DEVICEAPPSETUP_CAUTION"), CautionGlyphSize, CautionGlyphSize);

    TLanguagesList* languages = VuskCore->Languages.get();
    const int languageCount = languages ? languages->Count() : 0;
    // An item is offered only if there are enough languages: with three, N3kolommen1 is visible
    // and the items for four and five are not. Without a language list the count is 0 and all
    // three disappear.
    N3kolommen1->setVisible(languageCount > 2);
    N4kolommen1->setVisible(languageCount > 3);
    N5kolommen1->setVisible(languageCount > 4);
    BuildLanguageLists();
    // LayOutListGrids must come first, because anchoring records the distances that exist at that
    // moment.
    LayOutListGrids();
    AnchorPanels();
    FInfoHotArea = -1;
    // Both lists must exist before CreateModels, which hands plain pointers to them to the
    // parameter model.
    FClassNames = std::make_unique<rtl::TStringList>();
    FLevelNames = std::make_unique<rtl::TStringList>();
    GroupRangeBegin = 0;
    GroupRangeEnd = 0;
    LastGroupID = 0;
    CreateModels();
    ConnectParameterGrid();
    ConnectApplicationGrids();
    ConnectParameterDrawing();
    ConnectExportCommands();
    ConnectTableGrids();
    ConnectEditingAndCommands();
    WireParameterEditing();
    WireDeviceHandlers();
    WireSharedGridHandlers();
    if (languages)
        for (int i = 0; i < languageCount; ++i) {
            TLanguageRec* language = languages->Items(i);
            QAction* item = mnuLanguages->addAction(language->Name);
            item->setProperty("Tag", language->TextID);
            // The index is captured by value, since the loop has ended long before the item is
            // clicked.
            QObject::connect(item, &QAction::triggered, this, [this, i] { LanguageMenuItemClick(i); });
        }
    FCurrentApplication = EmptyApplication();
    // Without an explorer (no main window) the window works without its folders.
    if (sys::MessageTarget* main = sys::MainFormTarget())
        if (auto* root = reinterpret_cast<TBaseNode*>(main->SendMessage(WM_EXPLORER_ROOT, 0, 0)))
            BuildFolders(root);
    LoadColumnWidths();
    ReadSettings();
    for (QMenu* popup : {mnuLanguages, submnuVersions, submnuParameters, submnuEnumItems, mnuEdit, mnuAfterDrop}) {
        SetMenuOwnerDrawn(popup, true);
        VuskCore->SetMenuOwnerDraw(popup->menuAction());
    }
    // The subscription is one of the last steps, so an application event finds the models and
    // grids in place. `this` is the key with which FormDestroy ends it.
    SubscribeEvent(1, &TfrmAppSetup::ApplicationEvent, this);
    created = true;
    ApplyLanguage();
    ApplyDebugColumns();
    FTypoList = std::make_unique<TTypoList>();
    ConnectBulkCommands();
    WireEnumListHandlers();
    WireVersionChooser();
}

// Gives each of the five slots its own loaded text list and memo list, even if there are fewer
// languages. SysDB must be set, as it is used without a test.
void TfrmAppSetup::BuildLanguageLists()
{
    TSysDB* sysDB = SysDB;
    TLanguagesList* languages = VuskCore->Languages.get();
    const int languageCount = languages ? languages->Count() : 0;
    TLanguageRec* current = languages ? languages->FindLanguage(CurrentUserSettings.LanguageID) : nullptr;
    for (int slot = 0; slot < LanguageSlots; ++slot) {
        textLists[slot] = std::make_unique<TTableStrings>(sysDB->Database.get());
        textLists[slot]->Load();
        // Slots beyond the known languages fall back on the user's current language: with two
        // languages, slots 0 and 1 get their own record and slots 2 to 4 the current one. The
        // record is null when there is no language list.
        FLanguageRecords[slot] = slot < languageCount ? languages->Items(slot) : current;
        memoLists[slot] = std::make_unique<TTableMemos>(sysDB->Database.get());
        memoLists[slot]->Load();
        // The program-wide arrays borrow these pointers, and a second editor window overwrites
        // them with its own. FormDestroy therefore compares before it clears them.
        editorsession::LanguageTextLists[slot] = textLists[slot].get();
        editorsession::LanguageMemoLists[slot] = memoLists[slot].get();
    }
    // Without a language record the user's language id is used directly, so slot 0 always gets a
    // language. Its text and memo list must be set to the same one.
    const std::int32_t first = FLanguageRecords[0] ? FLanguageRecords[0]->ID : CurrentUserSettings.LanguageID;
    textLists[0]->SetLanguage(first);
    memoLists[0]->SetLanguage(first);
    if (languages) {
        FPrimaryLanguage = languages->FindLanguage(textLists[0]->Language);
        FSecondaryLanguage = languages->FindLanguage(textLists[1]->Language);
    }
}

void TfrmAppSetup::LayOutListGrids()
{
    // Leaves a border of one pixel at the left, right and bottom. In the designed size of 1047 by
    // 659 the grid becomes 1045 by 534 and ends at y 658.
    grdAlarms->move(1, 124);
    grdAlarms->resize(Panel1->width() - 2, Panel1->height() - 125);
    const QRect bounds = grdAlarms->geometry();
    // The pages lie on top of each other in the same rectangle, and the window switches between
    // them by showing and hiding.
    for (QWidget* view : std::initializer_list<QWidget*>{grdAppGroups, grdApplications, grdColorValues, grdDevices,
                                                         grdNamedRefs, grdParameters, grdParCodes, grdQuantities,
                                                         grdUnits, panDeviceDetail, panSelectionLists})
        view->setGeometry(bounds);
    for (TVuskDrawGrid* grid : {grdAlarms, grdAppGroups, grdApplications, grdColorValues, grdDevices, grdNamedRefs,
                                grdParameters, grdParCodes, grdQuantities, grdUnits, grdEnumItems, grdParEnumItems})
        grid->SetRowHeights(0, HeadingRowHeight);
    // A page added to the shared rectangle has to be added here as well, or it starts out visible
    // and covers the others. grdParCodes is absent because it was hidden when it was made.
    for (QWidget* view : std::initializer_list<QWidget*>{grdAppGroups, grdApplications, grdColorValues, grdDevices,
                                                         grdNamedRefs, grdParameters, grdQuantities, grdUnits,
                                                         panDeviceDetail, panSelectionLists})
        view->hide();
}

// Needs one TAnchoredChildren per parent, since each follows the size of a single widget. Panel1,
// for instance, keeps 1064 - 8 - 1047 = 9 pixels at the right and 674 - 8 - 659 = 7 at the bottom
// of the window.
void TfrmAppSetup::AnchorPanels()
{
    constexpr unsigned All = TAnchoredChildren::AllSides;
    constexpr unsigned TopRight = TAnchoredChildren::akTop | TAnchoredChildren::akRight;
    constexpr unsigned TopWide = TopRight | TAnchoredChildren::akLeft;
    constexpr unsigned LeftHigh = TAnchoredChildren::akLeft | TAnchoredChildren::akTop | TAnchoredChildren::akBottom;
    (new TAnchoredChildren(this))->Anchor(Panel1, All);
    auto* detail = new TAnchoredChildren(Panel1);
    detail->Anchor(panTop, TopWide);
    for (QWidget* view : std::initializer_list<QWidget*>{grdParameters, grdUnits, grdApplications, grdAppGroups,
                                                         grdAlarms, grdDevices, grdColorValues, grdNamedRefs,
                                                         grdQuantities, grdParCodes, panDeviceDetail, panSelectionLists})
        detail->Anchor(view, All);
    auto* top = new TAnchoredChildren(panTop);
    // boxCustom stretches while the button beside it moves, so the gap between them stays the
    // same: the box ends at 103 + 830 = 933 and the button starts at 940, 7 pixels on, at every
    // width.
    for (QWidget* wide : std::initializer_list<QWidget*>{mnuVersions, boxCustom})
        top->Anchor(wide, TopWide);
    for (QWidget* right : std::initializer_list<QWidget*>{labVersionMode, btnUpdateViewer})
        top->Anchor(right, TopRight);
    auto* lists = new TAnchoredChildren(panSelectionLists);
    // The list grows in height only; its fixed width keeps it clear of the grids that start at x
    // 328.
    lists->Anchor(lstEnums, LeftHigh);
    lists->Anchor(Shape1, TopWide);
    lists->Anchor(grdEnumItems, All);
    lists->Anchor(grdEnumUsages, All);
    // The list's buttons end where the grid under them ends, so a narrower page does not cut them off.
    for (QWidget* button : std::initializer_list<QWidget*>{btnDeleteEnum, btnCleanUp})
        lists->Anchor(button, TopRight);
}

// Sets each sorted grid's first sort column and creates its model. GetItem counts the indicator as
// 0, so GetItem(3) of grdApplications is the third entry of ApplicationColumns, the name.
// Reordering a column set can change these sorts, except where FindColumnById is used.
void TfrmAppSetup::CreateModels()
{
    auto sortOn = [](TVuskDrawGrid* grid, TVuskColumn* column) {
        grid->SetSortColumn(column);
        grid->SetSorted(bkv::controls::grids::csmAscending);
    };
    sortOn(grdDevices, grdDevices->Columns().GetItem(1));
    FDevicesInfoList = std::make_unique<TDevicesInfoList>(grdDevices, this);
    FFlashBanksInfoList = std::make_unique<TFlashBanksInfoList>(grdFlashBanks);
    FDeviceManPagesInfoList = std::make_unique<TDeviceManPagesInfoList>(grdDeviceManPages, this);
    sortOn(grdApplications, grdApplications->Columns().GetItem(3));
    FAppInfoList = std::make_unique<TAppInfoList>(grdApplications, this);
    sortOn(grdAppGroups, grdAppGroups->FindColumnById(6));
    FAppGroupsInfoList = std::make_unique<TAppGroupsInfoList>(grdAppGroups, this);
    FAlarmsInfoList = std::make_unique<TAlarmsInfoList>(grdAlarms, this);
    sortOn(grdAlarms, grdAlarms->Columns().GetItem(2));
    sortOn(grdColorValues, grdColorValues->Columns().GetItem(4));
    FColorValuesInfoList = std::make_unique<TColorValuesInfoList>(grdColorValues, this);
    sortOn(grdNamedRefs, grdNamedRefs->Columns().GetItem(1));
    FNamedRefsInfoList = std::make_unique<TNamedRefsInfoList>(grdNamedRefs, this);
    sortOn(grdParCodes, grdParCodes->Columns().GetItem(1));
    FParCodesInfoList = std::make_unique<TParCodesInfoList>(grdParCodes, this);
    sortOn(grdQuantities, grdQuantities->Columns().GetItem(1));
    FQuantsInfoList = std::make_unique<TQuantsInfoList>(grdQuantities, this);
    sortOn(grdUnits, grdUnits->Columns().GetItem(2));
    FUnitsInfoList = std::make_unique<TUnitsInfoList>(grdUnits, this);
    // Lets the units model format factors with the window's own static function, so both show them
    // in the same way.
    FUnitsInfoList->FormatFactorText = &TfrmAppSetup::FormatFactorText;
    sortOn(grdEnumItems, grdEnumItems->Columns().GetItem(1));
    FEnumItemsInfoList = std::make_unique<TEnumItemsInfoList>(grdEnumItems, this);
    FillEnumList();
    grdEnumUsages->SetSortColumn(grdEnumUsages->Columns().GetItem(1));
    grdEnumUsages->hide();
    grdEnumUsages->move(grdEnumItems->pos());
    FEnumUsagesInfoList = std::make_unique<TEnumUsagesInfoList>(grdEnumUsages, this);
    rtl::TStringList enumPages;
    // One translated text holds all page names separated by commas, and SetCommaText splits it
    // into items. Their order has to stay the same in every language, because pages are chosen by
    // index.
    enumPages.SetCommaText(CoreText(2977));
    mnuEnum->SetMenuItems(enumPages);
    sortOn(grdParameters, grdParameters->FindColumnById(1));
    FParsInfoList = std::make_unique<TParsInfoList>(grdParameters, this);
    // The model only borrows the two name lists, so they must outlive it; FormDestroy frees the
    // model first.
    FParsInfoList->ClassNames = FClassNames.get();
    FParsInfoList->LevelNames = FLevelNames.get();
    // Goes through the text cache, which returns texts it holds without asking the application
    // again and fetches others.
    FParsInfoList->TypeNameText = [](std::int32_t textID) { return editorsession::EditorTextCache.Text(textID); };
    FGroupSelectorInfoList = std::make_unique<TGroupSelectorInfoList>(grdGroupsSelector, this);
    FPicturePreviews = std::make_unique<TPicturePreviews>();
    // A second instance of the model class behind grdEnumItems, here for the small list panel;
    // Kind sets it apart from the first.
    FParEnumItemsInfoList = std::make_unique<TEnumItemsInfoList>(grdParEnumItems, this);
    FParEnumItemsInfoList->Kind = 2;
    FQuantitySelectorList = std::make_unique<TQuantitySelectorList>(grdQuantitySelector, this);
}

void TfrmAppSetup::LoadColumnWidths()
{
    // The number beside each grid identifies its stored widths within this view. Numbers must
    // differ between grids, also from those in ReadSettings, and changing one would cut the grid
    // off from the widths stored under it.
    const std::pair<TVuskDrawGrid*, int> early[] = {{grdAlarms, 12},      {grdAppGroups, 11}, {grdApplications, 13},
                                                    {grdColorValues, 19}, {grdDevices, 16},   {grdEnumItems, 14},
                                                    {grdNamedRefs, 20},   {grdParameters, 10}};
    for (auto [grid, n] : early) {
        TDrawGridColumnWidths widths(*grid);
        LoadGridColumnWidths(ViewID, n, widths);
    }
}

// Must run after LoadColumnWidths, since it replaces some of the parameter grid's restored widths.
// A setting that is absent or holds no integer leaves the present value as it is.
void TfrmAppSetup::ReadSettings()
{
    rtl::Variant value;
    if (ReadFormSetting(ViewID, QStringLiteral("LanguagesCount"), value)) {
        int count = 0;
        // The window never stores a count outside its five slots: such a value is not its own.
        if (StoredInteger(value, count) && count >= 1 && count <= LanguageSlots)
            SetLanguageColumnCount(count);
    }
    // These parameter columns have a set width whatever was stored: id 10 gets 17, id 7 gets 88,
    // and ids 17 and 18 get -1. An id the grid does not have is skipped.
    for (auto [id, width] : {std::pair{10, 17}, {7, 88}, {17, -1}, {18, -1}})
        if (TVuskColumn* column = grdParameters->FindColumnById(id))
            column->SetWidth(width);
    const std::pair<TVuskDrawGrid*, int> late[] = {{grdParCodes, 21}, {grdQuantities, 17}, {grdUnits, 15}};
    for (auto [grid, n] : late) {
        TDrawGridColumnWidths widths(*grid);
        LoadGridColumnWidths(ViewID, n, widths);
    }
    // Looks under this view first and under GroupsViewID only if nothing is stored there. The
    // first value found decides: if it is not an integer the second place is not tried, and the
    // target keeps the 0 from FormCreate.
    auto readRange = [](const QString& name, std::int32_t& target) {
        rtl::Variant stored;
        if (ReadFormSetting(ViewID, name, stored) || ReadFormSetting(GroupsViewID, name, stored)) {
            int number = 0;
            if (StoredInteger(stored, number))
                target = number;
        }
    };
    readRange(QStringLiteral("GroupRangeBegin"), GroupRangeBegin);
    readRange(QStringLiteral("GroupRangeEnd"), GroupRangeEnd);
}

// Serves both the destructor and a FormCreate that failed half-way, so it must cope with models
// and lists that were never made. It first stops what could call into the window, then detaches
// the grids, then frees the models and finally the lists they use.
void TfrmAppSetup::FormDestroy()
{
    // Closing the widget deactivates it after this: nothing may reach the half-gone window then.
    delete FDeactivationWatch;
    // Must precede the freeing of the models, or an application event could still arrive and use
    // them.
    UnsubscribeEvents(this);
    FreeFolders();
    // Pending ticks of the parameter rows are written back before the models go.
    if (FParsInfoList)
        FParsInfoList->StoreSelection();
    // The grids live on until Qt deletes the window's children, so each must let go of its model
    // now; otherwise it would keep a pointer to a freed list.
    for (TVuskDrawGrid* grid : AllGrids())
        if (grid)
            grid->SetDataList(nullptr);
    // All models go before the language lists and name lists freed below, because they hold or can
    // request pointers to those.
    FAppGroupsInfoList.reset();
    FParEnumItemsInfoList.reset();
    FGroupSelectorInfoList.reset();
    FParsInfoList.reset();
    FDevicesInfoList.reset();
    FFlashBanksInfoList.reset();
    FDeviceManPagesInfoList.reset();
    FAppInfoList.reset();
    FAlarmsInfoList.reset();
    FColorValuesInfoList.reset();
    FEnumItemsInfoList.reset();
    FEnumUsagesInfoList.reset();
    FNamedRefsInfoList.reset();
    FParCodesInfoList.reset();
    FQuantsInfoList.reset();
    FUnitsInfoList.reset();
    FQuantitySelectorList.reset();
    for (int slot = 0; slot < LanguageSlots; ++slot) {
        // The program-wide lists are another window's when that one was made later.
        if (editorsession::LanguageTextLists[slot] == textLists[slot].get())
            editorsession::LanguageTextLists[slot] = nullptr;
        if (editorsession::LanguageMemoLists[slot] == memoLists[slot].get())
            editorsession::LanguageMemoLists[slot] = nullptr;
        textLists[slot].reset();
        memoLists[slot].reset();
    }
    FClassNames.reset();
    FLevelNames.reset();
    FTypoList.reset();
}

// A new grid with a model must be added here, because FormDestroy uses this list to detach the
// grids before it frees their models.
std::vector<TVuskDrawGrid*> TfrmAppSetup::AllGrids() const
{
    return {grdParameters, grdUnits,       grdApplications, grdAppGroups,      grdAlarms,       grdDevices,
            grdColorValues, grdNamedRefs,  grdQuantities,   grdParCodes,       grdFlashBanks,   grdDeviceManPages,
            grdEnumItems,   grdEnumUsages, grdParEnumItems, grdGroupsSelector, grdQuantitySelector};
}

// Each message is told apart by its number and, for shared numbers, by wParam. Only an answered
// view query returns 1; every other path returns 0.
sys::LResult TfrmAppSetup::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == WM_EXPLORER_NOTICE && wParam == ActivatedShown) {
        FormShow();
        return 0;
    }
    // wParam holds the timer's id, which is passed on so the handler can tell which timer fired.
    if (message == WmTimer) {
        InfoBoxHoverTimer(wParam);
        return 0;
    }
    // Only wParam 0 is acted on; any other value falls through to the end and returns 0.
    if (message == WM_VIEW_COVERED_OR_SHOWN && wParam == 0) {
        NotifyViewerIfModified();
        return 0;
    }
    if (message == WM_EXPLORER_NOTICE && wParam == NodeSelected) {
        // lParam carries the node as a plain pointer, which must still be alive while the message
        // is handled. A null pointer is ignored.
        auto* node = reinterpret_cast<TBaseNode*>(lParam);
        // Nodes of other views reach every view; only the editor's own change what it shows.
        if (!node || !EditorNodeKinds().test(static_cast<std::size_t>(node->Kind)))
            return 0;
        // An error while showing the node ends in a message box here, so it does not pass through
        // the message call into the code that sent it.
        try {
            SelectTreeNode(node);
        } catch (const std::exception& error) {
            ShowErrorBox(QString::fromUtf8(error.what()));
        }
        return 0;
    }
    if (message != WM_VIEW_QUERY)
        return 0;
    // wParam points to the sender's record, and the answer is written straight into it. A null
    // pointer counts as unanswered and gives 0.
    auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
    if (!query)
        return 0;
    query->ViewID = ViewID;
    // While the editor is active the explorer shows its folders only.
    query->ExplorerKinds |= EditorNodeKinds();
    // The editor's entry on the menu bar follows the management mode, as its menu does.
    query->ShowMenuBarItem = CurrentUserSettings.DefaultMgmtMode;
    return 1;
}

void TfrmAppSetup::closeEvent(QCloseEvent* event)
{
    // FormClose gets the event itself, so it can refuse the close by ignoring it. An accepted
    // close deletes the window because of WA_DeleteOnClose, so nothing may use it afterwards.
    FormClose(event);
}
