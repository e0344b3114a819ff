#pragma once
#include "app/core/MessageForm.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/TypedNumber.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "platform/ui/VclTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QCloseEvent;
class QCheckBox;
class QComboBox;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TAlarmsInfoList;
class TPicturePreviews;
struct TAppGroupRow;
class TAlarmsInfoDragObject;
struct TFlaggedRow;
class TGridDragSource;
struct TEnumItemRow;
struct TRecordRow;
class TAppGroupsInfoList;
class TAppInfoList;
class TBaseRecordItem;
class TBaseTableList;
class TBaseNode;
class TDefAppGroup;
class TDefApplication;
class TNodeDBApplication;
class TNodeDBRootFolder;
class TNotificationList;
struct TVersionEntry;
class TVersionsList;
class TBrakvelExDrawGridList;
class TDeviceRecord;
class TDefColorValue;
class TDeviceVersionRecord;
class TColorValuesInfoList;
class TDeviceManPagesInfoList;
class TDevicesInfoList;
class TEnumItemsInfoList;
class TEnumRecord;
class TDefParameter;
class TVuskGridInplaceEdit;
class THostedPanel;
class TEnumUsagesInfoList;
class TFlashBanksInfoList;
class TGroupSelectorInfoList;
class TLanguageRec;
class TNamedRefsInfoList;
class TNodeDBRootFolder;
class TParCodesInfoList;
struct TParRow;
class TVuskColumn;
class TParsInfoList;
class TQuantitySelectorList;
class TTypoList;
class TQuantsInfoList;
class TUnitsInfoList;
class TVuskCheckListBox;
class TVuskComboBox;
class TVuskDrawGrid;
class TVuskListBox;
class TVuskSimpleMenu;
class TVuskTreeView;
namespace rtl {
class TStringList;
}
namespace sys {
class TDragObject;
}

// The definitions database editor (view 22): seventeen grids over the definitions of the local
// database, all list grids on one rectangle so that switching views only changes visibility, the
// texts of their records in up to five language columns, and its menus merged into the main
// window's menu bar.
class TfrmAppSetup : public QWidget, public IMessageForm, public IDefinitionsEditor {
public:
    static constexpr std::int32_t ViewID = 22;

    explicit TfrmAppSetup(QObject* owner);
    ~TfrmAppSetup() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- IDefinitionsEditor ----
    TTableStrings* EditorTextList(int slot) const override;
    TTableMemos* EditorMemoList(int slot) const override;
    std::int32_t EditorLanguageCount() const override;
    TTableStrings* PrimaryTextList() const override;
    TTableStrings* SecondaryTextList() const override;
    void FocusAppGroupsGrid() override;
    bool IsGroupInUse(std::int32_t groupID) override;
    QWidget* EditorWindow() const override;
    void RefillEditor() override;
    TAfterDrop ChooseAfterDrop(const QPoint& at) override;

    // ---- components ----
    QWidget* Panel1 = nullptr;
    QWidget* panTop = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* labVersionMode = nullptr;
    TVuskSimpleMenu* mnuVersions = nullptr;
    QWidget* boxCustom = nullptr;
    TVuskComboBox* cboSelector = nullptr;
    QPushButton* btnUpdateViewer = nullptr;
    QPushButton* Button1 = nullptr;
    TVuskSimpleMenu* mnuDetailView = nullptr;
    TVuskDrawGrid* grdParameters = nullptr;
    TVuskDrawGrid* grdUnits = nullptr;
    TVuskDrawGrid* grdApplications = nullptr;
    TVuskDrawGrid* grdAppGroups = nullptr;
    TVuskDrawGrid* grdAlarms = nullptr;
    TVuskDrawGrid* grdDevices = nullptr;
    TVuskDrawGrid* grdColorValues = nullptr;
    TVuskDrawGrid* grdNamedRefs = nullptr;
    TVuskDrawGrid* grdQuantities = nullptr;
    TVuskDrawGrid* grdParCodes = nullptr;
    QPlainTextEdit* txtAppMemo = nullptr;
    QWidget* panSelMask = nullptr;
    QComboBox* cboSelMask = nullptr;
    QWidget* panDeviceDetail = nullptr;
    QLabel* lab2936 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lab2939 = nullptr;
    QLabel* lab2940 = nullptr;
    TVuskCheckListBox* lstDeviceCapabilities = nullptr;
    TVuskDrawGrid* grdFlashBanks = nullptr;
    TVuskDrawGrid* grdDeviceManPages = nullptr;
    QLabel* imgManualPage = nullptr;
    TVuskCheckListBox* lstOptions = nullptr;
    QWidget* panSelectionLists = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEnumSearchField = nullptr;
    QPushButton* cmdNewEnum = nullptr;
    TVuskListBox* lstEnums = nullptr;
    QFrame* Shape1 = nullptr;
    TVuskSimpleMenu* mnuEnum = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* labEnumID = nullptr;
    QLabel* labEnumCount2 = nullptr;
    QLabel* labEnumCountValue = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtEnumName = nullptr;
    TVuskComboBox* cboEnumType = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnDeleteEnum = nullptr;
    QPushButton* btnCleanUp = nullptr;
    TVuskDrawGrid* grdEnumItems = nullptr;
    TVuskDrawGrid* grdEnumUsages = nullptr;
    QWidget* panEnumItems = nullptr;
    TVuskComboBox* cboEnumItems = nullptr;
    TVuskDrawGrid* grdParEnumItems = nullptr;
    QLabel* labEnumCount = nullptr;
    TVuskDrawGrid* grdGroupsSelector = nullptr;
    TVuskDrawGrid* grdQuantitySelector = nullptr;
    THostedPanel* panMergeUnits = nullptr;
    QLabel* labOldItem = nullptr;
    QLabel* labNewItem = nullptr;
    TVuskComboBox* cboMergeOld = nullptr;
    TVuskComboBox* cboMergeNew = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QWidget* panOptions = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txtGroupRangeBegin = nullptr;
    QLineEdit* txtGroupRangeEnd = nullptr;
    QWidget* panModified = nullptr;
    std::array<QCheckBox*, 16> FMaskBitBoxes{};
    QTimer* Timer2 = nullptr;

    // ---- menus ----
    QMenu* MainMenu1 = nullptr;
    QMenu* Beeld1 = nullptr;
    QMenu* mnuTranslate = nullptr;
    QAction* N2kolommen1 = nullptr;
    QAction* N3kolommen1 = nullptr;
    QAction* N4kolommen1 = nullptr;
    QAction* N5kolommen1 = nullptr;
    QAction* Uitschakelen1 = nullptr;
    QAction* mnuDebugColumns = nullptr;
    QMenu* Opties1 = nullptr;
    QAction* Instellingen1 = nullptr;
    QAction* mnuCorrectTypos = nullptr;
    QAction* mnuResetChangedFlags = nullptr;
    QAction* mnuVersionMode = nullptr;
    QMenu* Units1 = nullptr;
    QAction* N7 = nullptr;
    QMenu* Keuzelijsten1 = nullptr;
    QAction* Lijstensamenvoegen1 = nullptr;
    QMenu* mnuLanguages = nullptr;
    QMenu* submnuVersions = nullptr;
    QMenu* submnuParameters = nullptr;
    QMenu* submnuEnumItems = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuAfterDrop = nullptr;

    // ---- grid models ----
    std::unique_ptr<TAlarmsInfoList> FAlarmsInfoList;
    std::unique_ptr<TAppGroupsInfoList> FAppGroupsInfoList;
    std::unique_ptr<TAppInfoList> FAppInfoList;
    std::unique_ptr<TColorValuesInfoList> FColorValuesInfoList;
    std::unique_ptr<TDeviceManPagesInfoList> FDeviceManPagesInfoList;
    std::unique_ptr<TDevicesInfoList> FDevicesInfoList;
    std::unique_ptr<TEnumItemsInfoList> FEnumItemsInfoList;
    std::unique_ptr<TEnumUsagesInfoList> FEnumUsagesInfoList;
    std::unique_ptr<TFlashBanksInfoList> FFlashBanksInfoList;
    std::unique_ptr<TGroupSelectorInfoList> FGroupSelectorInfoList;
    // The manual-page previews already read.
    std::unique_ptr<TPicturePreviews> FPicturePreviews;
    std::unique_ptr<TNamedRefsInfoList> FNamedRefsInfoList;
    std::unique_ptr<TParCodesInfoList> FParCodesInfoList;
    std::unique_ptr<TEnumItemsInfoList> FParEnumItemsInfoList;
    std::unique_ptr<TParsInfoList> FParsInfoList;
    std::unique_ptr<TQuantitySelectorList> FQuantitySelectorList;
    std::unique_ptr<TQuantsInfoList> FQuantsInfoList;
    std::unique_ptr<TUnitsInfoList> FUnitsInfoList;

    // ---- state ----
    std::int32_t FHintedParRow = -1;
    QString FVersionInfoLine1;
    QString FVersionInfoLine2;
    std::int32_t FInfoHotArea = -1;
    bool FTopLeftBusy = false;
    QString FLanguageButtonHint;
    std::array<TLanguageRec*, LanguageSlots> FLanguageRecords{};
    std::int32_t FLanguageColumnCount = 0;
    TLanguageRec* FPrimaryLanguage = nullptr;
    TLanguageRec* FSecondaryLanguage = nullptr;
    std::int32_t FMaskValue = 0;
    std::int32_t FMaskUpdating = 0;
    std::unique_ptr<rtl::TStringList> FClassNames;
    std::unique_ptr<rtl::TStringList> FLevelNames;
    std::unique_ptr<TTypoList> FTypoList;
    bool FViewerRefreshPending = false;
    // Pictures of the core's caches, drawn by the grid handlers; null when a resource is missing.
    const QImage* FAppSetupGlyphs = nullptr;
    const QImage* FCautionGlyph = nullptr;
    std::int32_t FViewMode = 0;

    // ---- language columns and texts (FormAppSetup2Language.cpp) ----
    // 1 to 5 language columns; the newly shown slots are bound to their languages first.
    void SetLanguageColumnCount(std::int32_t count);
    void N2kolommen1Click(QAction* sender);
    void LanguageMenuItemClick(int index);
    // Shows `language` in language column `slot`; nothing when the column shows it already.
    void SetTextLanguage(int slot, TLanguageRec* language);
    // Texts that reached the text lists after the rows were built (an import commits them last).
    void ReloadShownTexts();
    void ApplyLanguage();
    static void ApplicationEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                 std::intptr_t argument);
    // The text of a unit factor with as many decimals as its value needs, in the user's format.
    static QString FormatFactorText(double x);

    // ---- debug columns and list operations (FormAppSetup2Lists.cpp) ----
    void ApplyDebugColumns();
    void mnuDebugColumnsClick();
    void FillEnumList();
    // Adds the enumerations of `kind` as listed to `strings`, each with its record.
    void AddEnumListsOfType(rtl::TStringList& strings, std::int32_t kind) const;
    // A new version of the device as a copy of the highest listed version below it (without its
    // memo); a listed version is said and returned as it is; null, said why, when the database
    // refused the new one.
    TDeviceVersionRecord* AddDeviceVersion(TDeviceRecord* device, std::int32_t versionX100);
    // The ticked option ids in item order; an id after the all-id of its group is left out.
    std::vector<std::uint16_t> CollectCheckedOptions() const;

    // ---- parameter grid handlers and commands (FormAppSetup2Parameters.cpp) ----
    void grdParametersCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdParametersKeyPress(QWidget* sender, QChar& key);
    void grdParametersMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void mnuSOAutoNumClick();
    void mnuSOMoveBackClick();
    void mnuSOResetClick();
    void mnuUniqueTextIDClick();
    void mnuAsDefaultClick();
    void mnuVersionModeClick();

    // ---- folders in the explorer (FormAppSetup2Folders.cpp) ----
    TNodeDBRootFolder* FRootApplications = nullptr;
    TNodeDBRootFolder* FRootSubmodules = nullptr;
    TNodeDBRootFolder* FRootSubApplications = nullptr;
    TNodeDBRootFolder* FRootDeviceApplications = nullptr;
    TNodeDBRootFolder* FRootImported = nullptr;
    TNodeDBRootFolder* FRootDevices = nullptr;
    TNodeDBRootFolder* FRootTables = nullptr;
    // The explorer the folders live in; when it went first, its nodes went with it.
    QPointer<TVuskTreeView> FExplorerTree;
    // Whether the folders were put into an explorer: once it is gone (above), so are they, and
    // nothing may read them.
    bool FFoldersInExplorer = false;
    // Puts the editor's folders below the explorer's root and starts following the definitions.
    void BuildFolders(TBaseNode* explorerRoot);
    void BuildTableNodes();
    void SyncApplicationNodes(TNotificationList* list);
    void SyncDeviceNodes(TNotificationList* list);
    void ApplicationsFolderChanged(TBaseNode* folder);
    // Whether the folders went with their explorer (or were never built).
    bool FoldersGone() const;
    // The folders' and tables' captions in the user's language.
    void RetranslateFolders();
    // Stops following the definitions and takes the folders out of the explorer.
    void FreeFolders();
    // The folder of an application class; null for a class without one (class 0 makes its folder).
    TNodeDBRootFolder* FolderOfClass(std::int32_t applicationClass);

    // ---- selection and detail views (FormAppSetup2Selection.cpp) ----
    TBaseNode* FCurrentNode = nullptr;
    TBaseNode* FCurrentAppGroupNode = nullptr;
    TDefApplication* FCurrentApplication = nullptr;
    TDeviceRecord* FCurrentDevice = nullptr;
    TDeviceVersionRecord* FCurrentDeviceVersion = nullptr;
    bool FApplicationContext = false;
    bool FDeviceContext = false;
    std::int32_t FDetailPage = 0;
    void SelectTreeNode(TBaseNode* node);
    void ShowApplicationList(std::int32_t applicationClass);
    void ShowApplicationNode(TNodeDBApplication* node);
    void ShowDeviceNode(TDeviceRecord* device, TDeviceVersionRecord* deviceVersion);
    void ShowAppGroupNode(TDefAppGroup* appGroup, TBaseNode* frameNode);
    void ShowAlarmsNode(TBaseNode* node);
    void SelectApplicationNode(TNodeDBApplication* node, bool applicationContext);
    void SelectDevice(TDeviceRecord* device, TDeviceVersionRecord* deviceVersion);
    void ShowDetailView(std::int32_t mode);
    void ShowApplicationVersionsCaption();
    void SelectDetailPage(std::int32_t textID);
    // The application every selection falls back on: the database's empty one.
    static TDefApplication* EmptyApplication();

    // ---- application and group grids (FormAppSetup2AppGrids.cpp) ----
    void ConnectApplicationGrids();
    void grdApplicationsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdApplicationsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                      rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdApplicationsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdAppGroupsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdAppGroupsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    // The bar that marks a missing or outdated translation at a cell's left edge.
    static void DrawTranslationBar(ui::TCanvas& canvas, const rtl::TRect& rect);

    // ---- parameter grid drawing (FormAppSetup2Drawing.cpp) ----
    void ConnectParameterDrawing();
    // Draws the caution glyph at the cell's right end and narrows the rectangle past it.
    void DrawCellGlyph(ui::TCanvas& canvas, rtl::TRect& rect, int alpha);
    void grdParametersGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdParametersDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState state);
    void grdParametersBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                    rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdParametersSelectCell(QWidget* sender, int col, int row, bool& canSelect);

    // ---- versions (FormAppSetup2Versions.cpp) ----
    std::int32_t AskNewVersionNumber();
    std::uint32_t AskNewRevision(std::int32_t versionX100);
    void SelectApplicationVersion(TVersionEntry* entry);
    void SelectVersionByWord(std::uint32_t versionWord);
    void ShowGroupVersion(TDefAppGroup* appGroup);
    void UpdateVersionInfo();
    void FillVersionList();
    void FillDeviceVersionList(TDeviceRecord* device);
    void FillGroupVersionList();
    // The version entry the group grid's source shows; null without source or entry.
    TVersionEntry* SourceVersion() const;

    // ---- showing and closing (FormAppSetup2Closing.cpp) ----
    // Puts the user back on the last application or device when the tree lost its selection.
    void FormShow();
    // Stores every open grid row (asks when one cannot be stored: No keeps the window), keeps a
    // changed group range and tells the program when the definitions changed.
    void FormClose(QCloseEvent* event);
    void NotifyViewerIfModified();

    // ---- bulk commands (FormAppSetup2Typos.cpp, FormAppSetup2Moving.cpp, FormAppSetup2VersionCleanUp.cpp,
    // FormAppSetup2Import.cpp) ----
    void mnuCorrectTyposClick();
    // Corrects the known typos of the Dutch and the English texts in one transaction: a failure
    // leaves every text as it was and is raised. A run asked for by hand always tells its count;
    // one after an import tells it only when it repaired something.
    enum class TTypoCount { Told, ToldWhenAny };
    void CorrectTypos(TTypoCount count = TTypoCount::Told);
    std::int32_t CorrectTyposOfLanguage(std::int32_t language);
    void mnuMoveParametersClick();
    void MoveParameters(std::uint16_t fromPN);
    void Versiesopschonen1Click();
    void CleanUpGroupVersions();
    // Command 401 "Import..." of the two folders; called once the folders are built.
    void AddImportCommands();
    void ImportApplications(QAction* sender = nullptr);
    void ImportDevices(QAction* sender = nullptr);
    // Import is offered only in language 1, in which the definitions are kept.
    void UpdateImportCommand(QAction* sender);

    // ---- export and translation commands of the edit menu (FormAppSetup2ExportCommands.cpp) ----
    // Exports the application or device of the row the menu was opened on, through its tree node.
    void mnuExportAppClick();
    void mnuDeleteTranslationsClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void FormCreate();
    void FormDestroy();
    void BuildTopPanel();
    void BuildListGrids();
    void BuildDeviceDetail();
    void BuildSelectionLists();
    void BuildSmallPanels();
    void BuildMenus();
    void BuildPopupMenus();
    void BuildLanguageLists();
    void LayOutListGrids();
    // The panels and grids follow the window's size as their anchors say.
    void AnchorPanels();
    void CreateModels();
    void ConnectParameterGrid();
    void ConnectExportCommands();
    TParRow* CurrentParameterRow() const;
    void LoadColumnWidths();
    void ReadSettings();
    void ConnectBulkCommands();
    // The models told of the language columns, in the order they are told.
    std::vector<TBrakvelExDrawGridList*> LanguageModels() const;
    std::vector<TVuskDrawGrid*> AllGrids() const;

    sys::MessageTarget messages;
    std::array<std::unique_ptr<TTableStrings>, LanguageSlots> textLists;
    std::array<std::unique_ptr<TTableMemos>, LanguageSlots> memoLists;
    bool created = false;

public:
    // ---- colour values, named references, parameter codes and the groups selector
    // (FormAppSetup2TableGrids.cpp, FormAppSetup2ColorValues.cpp, FormAppSetup2NamedRefs.cpp,
    // FormAppSetup2ParCodes.cpp, FormAppSetup2GroupsSelector.cpp) ----
    void ConnectTableGrids();
    // Draws a cell's check box, hot while the pointer is on it.
    static void DrawCheckCell(TVuskDrawGrid* grid, ui::TCanvas& canvas, const rtl::TRect& rect, bool checked);
    // Tells the user that what he typed in a number cell was no number of that column; the cell
    // keeps its value.
    static void TellRefusedNumber(const TVuskColumn& column, const QString& typed);
    // A typed number into `field`, or the word why not.
    template <typename T>
    static void TypeNumber(const TVuskColumn& column, const QString& typed, T& field)
    {
        if (!TypedNumber(typed, field))
            TellRefusedNumber(column, typed);
    }
    // The row object of the data row under a press in column `columnID`, made the current row and
    // put into edit state; null (nothing changed) elsewhere or when the database is read-only.
    void* BeginCheckCellPress(TVuskDrawGrid* grid, int columnID, int x, int y);
    // The current row object when a space is pressed on column `columnID`, put into edit state,
    // the key made Enter; null (key untouched) otherwise.
    void* BeginCheckCellKey(TVuskDrawGrid* grid, int columnID, QChar& key);
    void grdColorValuesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdColorValuesCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdColorValuesGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdColorValuesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdColorValuesBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                     rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdColorValuesKeyPress(QWidget* sender, QChar& key);
    void grdColorValuesMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // Switches a colour value between its 15-bit colour and a custom colour of the same look.
    static void ToggleCustomColor(TDefColorValue& colour);
    void grdNamedRefsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdNamedRefsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdNamedRefsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdNamedRefsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdNamedRefsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                   rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdNamedRefsClickNewLine(QWidget* sender);
    void grdParCodesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdParCodesCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdParCodesGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdParCodesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdParCodesBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                  rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdParCodesKeyPress(QWidget* sender, QChar& key);
    void grdParCodesMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void grdGroupsSelectorGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdGroupsSelectorCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdGroupsSelectorGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdGroupsSelectorSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdGroupsSelectorBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                        rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    // The application group a row's group has in the current application's selected version.
    TDefAppGroup* SelectorAppGroup(std::int32_t groupID) const;
    // ---- application posting, group editing, edit rules, parameter grid events, edit menu and
    // editor commands (FormAppSetup2GroupEditing.cpp, FormAppSetup2EditRules.cpp,
    // FormAppSetup2ParameterEvents.cpp, FormAppSetup2EditMenu.cpp, FormAppSetup2EditorCommands.cpp) ----
    // Set only while the mirror columns bring the current cell back into view.
    bool ScrollGuard = false;
    void ConnectEditingAndCommands();
    void grdApplicationsEditPost(QWidget* sender, bool& posted, void* ptr);
    void grdAppGroupsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    // After a row's delete: the tree draws the application's entries again, without those that
    // went with it.
    void grdAppGroupsAfterEditDelete(QWidget* sender, void* ptr);
    void grdAppGroupsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                   rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdApplicationsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdAppGroupsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdUnitsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdAppGroupsSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    void grdParametersTopLeftChanged(QWidget* sender);
    void grdParametersClickNewLine(QWidget* sender);
    void grdParametersAfterEditPost(QWidget* sender, void* ptr);
    void grdParametersKeyDown(QWidget* sender, std::uint16_t& key, ui::TShiftState shift);
    // Shows and enables the items of the edit menu for the grid, cell and row it was opened on.
    void mnuEditPopup();
    void mnuDeleteItemClick();
    void mnuMLUseOtherTextClick();
    void mnuManualSetRefGroupIDClick();
    void Button1Click();
    void btnUpdateViewerClick();
    void mnuToExcelClick();
    void mnuResetChangedFlagsClick();
    void FormDeactivate();

private:
    void WatchDeactivation();
    // The filter that reports the loss of activation; it goes first when the window is torn down.
    QPointer<QObject> FDeactivationWatch;
    void DecorateAppGroupCell(const TAppGroupRow& row, int id, ui::TCanvas& canvas, rtl::TRect& rect, bool& defaultDraw);
    // The application whose groups the group grid shows; null without one.
    const TDefApplication* ShownGroupsApplication() const;
    // The application of a group shown from another application (a sub-application); null for
    // the shown application's own groups.
    const TDefApplication* OwnerApplicationOf(const TDefAppGroup& group) const;
    // The application type a group row shares with the other rows of its sub-application; 0 for none.
    std::uint16_t SubApplicationKey(const TAppGroupRow& row) const;
    QAction* EditMenuItem(const char* name) const;
    // The grid the edit menu was opened on; null for any other control.
    TVuskDrawGrid* EditMenuGrid() const;
    void ComposeParameterItems(TParRow* row, int columnID, bool& showSortOrder);
    // Whether the row's record is valid in the version the grid shows.
    bool RowInSelectedVersion(const TVuskDrawGrid& grid, void* row) const;
public:
    // ---- parameter edit texts and commits, mask and enumeration pickers, enumeration grids
    // (FormAppSetup2ParameterEdit.cpp, FormAppSetup2Pickers.cpp, FormAppSetup2EnumGrids.cpp) ----
    void WireParameterEditing();
    void WireEnumerationGrids();
    void grdParametersGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdParametersSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    // The Lijst cell's editor by the parameter's type class: the enumeration picker, a group list
    // or selector, the quantity selector, the named references or the parameter codes.
    void PrepareListCell(TVuskGridInplaceEdit& editor, const TDefParameter& parameter);
    // The enumeration picker on the parameter's list, its items chosen as the parameter offers them.
    void PrepareEnumPicker(const TDefParameter& parameter, std::int32_t kind);
    // Marks the picker's items of the selection (the first of each id), or all of them.
    void SelectPickerItems(const std::vector<std::uint16_t>& selection, bool onlyThese);
    // A new type; the limits are kept where the new type can hold them, temperatures take their units.
    void CommitTypedef(TDefParameter& parameter, std::uint16_t typedefCode);
    void CommitListCell(TParRow& row, const TVuskGridInplaceEdit* editor);
    // The picker's enumeration and chosen items into the parameter; false (no enumeration) when
    // the picker shows none.
    bool TakePickedItems(TDefParameter& parameter) const;
    // The item model of one of the two item grids.
    TEnumItemsInfoList& ItemModelOf(const QWidget* grid) const;
    // Checks exactly the boxes of the mask's bits, then makes them one range.
    void SetMaskBits(std::uint16_t mask);
    // Greys the boxes between the lowest and the highest checked one and shows the mask's kind.
    void UpdateMaskBoxes();
    // The mask the boxes stand for: a bit for every box that is checked or greyed.
    std::uint16_t MaskOfBoxes() const;
    void cboSelMaskClick();
    void chkMaskBit0Click();
    // Points the parameter's enumeration picker at an enumeration and shows its usage count.
    void ShowParEnumList(TEnumRecord* enumeration);
    void lstEnumsClick();
    void lstOptionsClickCheck(QWidget* sender = nullptr);
    void cmdNewEnumClick();
    void cboEnumTypeClick();
    // An independent copy of an enumeration with its items and their texts, in one transaction;
    // null, said why, when it could not be made whole (then nothing of it remains).
    TEnumRecord* CopyEnumList(TEnumRecord* source);
    void Kopieerdezelijst1Click();
    void cboEnumItemsClick();
    void grdEnumItemsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdEnumItemsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdEnumItemsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                   rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdEnumItemsKeyPress(QWidget* sender, QChar& key);
    void grdEnumUsagesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdEnumUsagesTopLeftChanged(QWidget* sender);
    void grdEnumUsagesGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdEnumUsagesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    // A new parameter row after the rows of the PN of the row the edit menu was opened on.
    void mnuNewBitParClick();
    // ---- enumeration lists, unit merge, quantities and the quantity selector
    // (FormAppSetup2EnumLists.cpp, FormAppSetup2EnumPaste.cpp, FormAppSetup2EnumCommands.cpp,
    // FormAppSetup2UnitMerge.cpp, FormAppSetup2Quantities.cpp, FormAppSetup2QuantitySelector.cpp) ----
    void WireEnumListHandlers();
    void txtEnumSearchFieldChange(const QString& text);
    void mnuEnumClick();
    void grdEnumItemsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdParEnumItemsKeyPress(QWidget* sender, QChar& key);
    void mnuNewEnumClick();
    // Lists a list made for the chooser in the list box and the chooser's combo box, with an
    // empty line until the lists are refilled.
    void AddChooserList(TEnumRecord* list);
    void grdEnumItemsAfterEditPost(QWidget* sender, void* ptr);
    void txtEnumNameExit();
    void SaveEnumName();
    void mnuEnumFullPasteClick();
    // Posts one "id=text" entry of a full paste into the shown list; false when the grid refused it.
    bool PasteEnumEntry(const QString& entry, int slot);
    void Lijstensamenvoegen1Click();
    void btnDeleteEnumClick();
    void btnImportClick();
    void btnCleanUpClick();
    // Lets go of lists about to be deleted: both item models that show one show none, and the
    // chooser's combo box drops them. The list box is refilled once they are gone.
    void ForgetEnumLists(const std::vector<TEnumRecord*>& lists);
    // After the list box was refilled: the pane shows the list now current in it, or no list
    // (no name, id or count) when none is.
    void ShowCurrentEnumList();
    // After a merge or delete moved parameters between lists: the shown list's usage count and
    // the usage grid are counted again.
    void RecountEnumUsages();
    // After a bulk change the database rolled back: the lists are loaded again from the file,
    // the browser refilled and the user told `message`.
    void ReloadEnumListsAfterFailure(const QString& message);
    // Says that the definitions are read-only when they are; true then.
    bool RefuseReadOnlyDefinitions();
    // Shows panMergeUnits in a modal dialog captioned `captionTextID`; true for OK.
    bool ShowMergeDialog(std::int32_t captionTextID);
    void N7Click();
    void cboMergeOldChange();
    void cboMergeNewChange();
    void grdQuantitiesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdQuantitiesCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdQuantitiesGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdQuantitiesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdQuantitiesBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                    rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdQuantitiesKeyPress(QWidget* sender, QChar& key);
    void grdQuantitiesMouseDown(QWidget* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // Shows or hides the quantity of the grid's current row; stored when the grid posts the row.
    void ToggleQuantityVisible(void* ptr);
    void grdQuantitySelectorGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdQuantitySelectorCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdQuantitySelectorGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdQuantitySelectorSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdQuantitySelectorBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                          rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdQuantitySelectorKeyPress(QWidget* sender, QChar& key);
    void grdUnitsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    // ---- version chooser, info box and version menu (FormAppSetup2VersionChooser.cpp,
    // FormAppSetup2InfoBox.cpp, FormAppSetup2VersionMenu.cpp) ----
    static constexpr int InfoBoxTimer = 1;
    // The platform's timer message, which the window's timers send it.
    static constexpr unsigned WmTimer = 0x0113;
    // The chooser item under the mouse when its context menu was asked for.
    int FVersionMenuIndex = -1;
    void WireVersionChooser();
    void mnuVersionsClick(QWidget* sender);
    // Switches the application shown to `entry` (an entry of its versions list) and shows it.
    void ShowApplicationVersion(TVersionEntry* entry);
    // Makes `entry` the group view's version: chooser, parameter model and alarm model.
    void ShowGroupVersionEntry(TVersionEntry* entry);
    // Chooses the chooser's entry carrying `object`; none when no entry carries it (or it is null:
    // the new-version entry carries no version).
    void SelectChooserEntry(const void* object);
    // Makes the device show `version` (null: none) in its tree node and as the current one.
    void ShowDeviceVersion(TDeviceVersionRecord* version);
    // The rectangle of area `area` of the info box in view mode `viewMode`; empty when none.
    rtl::TRect GetInfoBoxAreaRect(std::int32_t viewMode, int area) const;
    int InfoBoxAreaAt(const QPoint& point) const;
    int CompatibleLabelLeft() const;
    void boxCustomMouseMove(QObject* sender, ui::TShiftState shift, int x, int y);
    void InfoBoxHoverTimer(sys::WParam timerID);
    void boxCustomPaint(QObject* sender);
    void boxCustomDblClick(QObject* sender);
    void boxCustomMouseUp(QObject* sender);
    // Where the floating memo covers the info box's memo area, in `Panel1`'s coordinates.
    rtl::TRect InfoBoxMemoEditorRect() const;
    // Stores `text` as the memo of the shown version (group, device or application, by view
    // mode) with its owner in one transaction; false, said why and nothing changed, when refused.
    bool StoreInfoBoxMemo(const QString& text);
    // The menu opens only on a chooser item with a version in view modes 3, 5 and 7.
    bool mnuVersionsContextPopup(const QPoint& at);
    void submnuVersionsPopup();
    void Revisietoevoegen1Click();
    void Versieverwijderen1Click();
    // Splits the row `grid` offered its context menu on at the selected version; `splitAfter`
    // also cuts off the versions after the selected one.
    void mnuVersionSplitClick(bool splitAfter, QObject* popupComponent);
    // Shows the group range of this workstation in the options panel the main window hosts.
    void Instellingen1Click();
    void txtGroupRangeBeginChange();
    void txtGroupRangeEndChange();

private:
    void UpdateInfoBoxHover(const QPoint& point);
    // Removes `entry` from `versions` and stores `owner` with it, in one transaction with the
    // entry's memo; false, with list, memo and file as they were, when that failed.
    bool RemoveVersionEntry(TVersionsList& versions, TVersionEntry* entry, TBaseRecordItem& owner,
                            TBaseTableList& table);
    void RemoveApplicationVersion(TVersionEntry* entry);
    void RemoveGroupVersion(TVersionEntry* entry);
    void RemoveDeviceVersion(TDeviceVersionRecord* version);
    // The entry to show after the item at `FVersionMenuIndex` went: the one now at that index of
    // `versions`, else the last, else null.
    TVersionEntry* EntryAfterRemoval(const TVersionsList& versions) const;
    // ---- devices grid, device version page, detail page menu and compatible version drop-down
    // (FormAppSetup2DeviceGrid.cpp, FormAppSetup2DevicePage.cpp, FormAppSetup2DetailMenu.cpp) ----
public:
    void WireDeviceHandlers();
    void WireDeviceGrid();
    void WireDevicePage();
    void WireDetailSelectors();
    // Whether the definitions database takes no writes: no cell of these grids opens an editor.
    bool DefinitionsReadOnly() const;
    void grdDevicesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdDevicesBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                                 TVuskGridDrawState state, bool& defaultDraw);
    void grdDevicesCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    // Puts the memo of the column's language into the memo editor.
    void grdDevicesEditButtonClick(QWidget* sender, TVuskColumn* column, void* ptr);
    // Takes the memo editor's text as the row's memo of the column's language (stored with the row).
    void StoreDeviceMemo(TVuskColumn* column, void* ptr);
    // A stored name of an existing device becomes its node's caption.
    void grdDevicesAfterEditPost(QWidget* sender, void* ptr);
    // Stores the nine boxes as the version's capabilities; a refused save puts box and version back.
    void lstDeviceCapabilitiesClickCheck(QWidget* sender);
    void grdFlashBanksGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdFlashBanksSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdFlashBanksCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    // A version has room for eight banks: a ninth row is refused and the user told why.
    void grdFlashBanksEditInsert(QWidget* sender, bool append, bool& canInsert);
    void grdDeviceManPagesGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdDeviceManPagesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdDeviceManPagesCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    // Lets the user choose a picture for the page; it is stored as PNG and taken when the row posts.
    void grdDeviceManPagesEditButtonClick(QWidget* sender, TVuskColumn* column, void* ptr);
    void grdDeviceManPagesSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    // Stores the pages in their new order at once; a refused store puts the rows back.
    void grdDeviceManPagesRowMoved(QWidget* sender, int fromIndex, int toIndex);
    // The preview shows the stored picture, or nothing when there is none.
    void ShowManualPagePicture(std::int32_t imageID);
    // The preview of the page row that is current (nothing without one): a newly shown version
    // shows no picture of the one before.
    void ShowSelectedPagePicture();
    void mnuDetailViewClick(QWidget* sender);
    // The chosen version becomes the shown group version's compatible version.
    void cboSelectorClick(QWidget* sender);
    void cboSelectorCloseUp(QWidget* sender);
    // ---- shared grid handlers, alarm, unit and device grids, memo editor (FormAppSetup2SharedGrids.cpp,
    // FormAppSetup2AlarmGrid.cpp, FormAppSetup2UnitGrid.cpp, FormAppSetup2MemoEditor.cpp) ----
    // Binds the handlers every grid shares, and those of the alarm, unit and device grids.
    void WireSharedGridHandlers();
    // The language button of a text column's header cell, and its drawing with the column's flag.
    static rtl::TRect LanguageButtonRect(const TVuskColumn& column, const rtl::TRect& cell);
    void DrawLanguageButton(TVuskDrawGrid& grid, const TVuskColumn& column, const rtl::TRect& cell);
    void grdAlarmsAfterColSizing(QWidget* sender);
    void grdAlarmsDrawCell(QWidget* sender, int col, int row, rtl::TRect& rect, TVuskGridDrawState state);
    void grdAlarmsMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void grdAlarmsBtnClick(QWidget* sender, void* ptr, int hitAction);
    void grdAlarmsEditButtonClick(QWidget* sender, TVuskColumn* column, void* ptr);
    // Toggles an item of the pick list beside the parameter grid; one item always stays chosen.
    void ToggleParEnumItem(TEnumItemRow* row);
    // Selects the tree node of a row's application, group or device; nothing when it has none.
    void SelectNodeOfRow(TVuskDrawGrid* grid, TRecordRow& row);
    void grdAlarmsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdAlarmsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdAlarmsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdAlarmsCanEdit(QWidget* sender, TVuskColumn* column, void* ptr, bool& allow);
    void grdAlarmsGetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdAlarmsStartDrag(QWidget* sender, sys::TDragObject*& dragObject);
    void grdAlarmsEndDrag(QWidget* sender, QObject* target, int x, int y);
    void grdUnitsGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& value);
    void grdUnitsSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    void grdUnitsBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                               rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw);
    void grdDevicesSetBoundEditText(QWidget* sender, TVuskColumn* column, void* ptr, const QString& value);
    // Shows txtAppMemo over `rect` (Panel1's coordinates) and handles the program's events until
    // the memo is hidden, the window or the memo goes, the main window is disabled or the program
    // ends; true when the memo's text was changed. The caller puts the text in and takes it out.
    bool RunInplaceMemo(const QRect& rect);
    // The memo over a grid; a change puts the grid's row into edit state and marks it modified.
    bool EditMemoOverGrid(TVuskDrawGrid* grid);
    void WireMemoEditor();
    void txtAppMemoExit();
    void txtAppMemoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void txtAppMemoKeyPress(QChar& key);
    void txtAppMemoKeyUp(std::uint16_t& key, ui::TShiftState shift);
    // The alarm row armed for a drag by the mouse, and the object of the running drag (the drag
    // owns it).
    TFlaggedRow* FDraggedAlarm = nullptr;
    TAlarmsInfoDragObject* FAlarmDragObject = nullptr;
    TGridDragSource* FAlarmDragSource = nullptr;
};
