#pragma once
#include "app/core/MessageForm.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/VclTypes.h"

#include <QWidget>

#include <QImage>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;
class QTabWidget;
class TFormsRecord;
class TNotificationList;
class TObjectPerFormRecord;
class TBox;
class TVisuParControl;
class TVisuCanPN;
struct TLayoutPass;
class TRemoteBlobObject;
class TVisuBase;
class TVisuImage;
class TVisuResizer;
class TVisuControlDragObject;
class TVisuPropItem;
class TVuskDrawGrid;
class TParameterDragObject;
class TParameterInfoList;
class TScadaGroupDragObject;
class TVisuParCell;
class QPainter;
struct TPrintSource;
class TImplScadaGroupItem;
class TDefParameter;
class TVisuResizers;
class TVisualControl;
class TVisualViewInfoItem;
class TVuskClient;
class TRemoteGdiImageObject;
struct TVisuPropInfo;
struct TViewOpenRecord;
namespace rtl {
class TObject;
}
namespace picture {
class TPictureDecoding;
struct TDecodedPicture;
}
namespace BrakvelControls {
class TBrakvelUIHost;
class TBrakvelControl;
}
namespace sys {
class TDragObject;
}
namespace ui {
class TCanvas;
class TComboBox;
}
class IParameterSelector;

// The process-wide Name=Value list of the property values last chosen in the editor; new
// controls start from it.
rtl::TStringList& LastUsedPropertyValues();

// The synoptic view (view 204): a background picture of an installation with live controls
// placed on it, bound to parameters. It builds one control per object record of its form,
// fetches the background as a server blob and tells its host when the first layout is shown.
class TFrameVisual : public QWidget, public IMessageForm {
public:
    static constexpr std::int32_t ViewID = 204;
    static constexpr std::int32_t DesignLevel = 20;

    explicit TFrameVisual(QObject* owner);
    ~TFrameVisual() override;

    sys::MessageTarget& Messages() override { return messages; }
    // True while a picture picked from a file is being decoded.
    bool DecodingPickedPicture() const;

    // ---- the view record and its information item ----
    void SetViewRecord(const TViewOpenRecord& record);
    void SetViewInfo(TVisualViewInfoItem* item);
    TVisualViewInfoItem* ViewInfo() const { return viewInfo; }

    // ---- the layout ----
    // The object list's observer: makes, updates and frees the controls of its records.
    void LayoutChanged(TNotificationList* list);
    // A new control of a stored kind under the background, hidden, hooked to the frame; none for
    // a kind without a control class.
    TVisuBase* CreateVisuControl(std::int32_t type, std::int32_t left, std::int32_t top);
    // The control of a record: over the background's children and their inner controls.
    TVisuBase* FindControl(std::int32_t objectID) const;
    const std::vector<std::int32_t>& BoundRecords() const { return boundRecords; }
    void BuildPalette();
    void FreePalette();
    const rtl::TStringList& ControlTypes() const { return controlTypes; }

    // ---- the background ----
    void RequestBackground();
    void BackgroundChanged(TRemoteBlobObject* blob);
    // Sets the key in `lines` to the value, or removes it from the form record (on the server
    // and here) when the value equals the reference.
    void WriteOrRemoveFormKey(rtl::TStringList& lines, const QString& name, std::int32_t reference,
                              std::int32_t value);
    void RequestHostSize();
    // A background that cannot be shown: the form keeps the size its keys give (or the room its
    // controls take), its controls on a plain area, and the bar above it says why.
    void ShowBackgroundMissing(std::int32_t reasonTextID);
    // Grows a form without a size of its own to take in every control placed on it, once its
    // picture came or was refused; true when it grew. A smaller picture never hides a control.
    bool GrowToControls();
    // The same for a layout that changed, with the host asked to fit the form.
    void FitBackgroundToControls();
    // Says why the background is missing; hidden while there is nothing to say.
    QLabel* lblBackgroundMissing = nullptr;
    // Renders the loaded picture, cropped and drawn at the picture box's size on the canvas, into
    // the rendered-background blob; a stored picture becomes the form's background.
    void RenderBackground();
    // Writes the canvas size, drawn size, crop and blob ids into the form record's lines and sends
    // them to the server.
    void SaveFormProperties(TVisuImage* canvas);
    void ShowImageSize();
    // The frame's one-shot timers: 1 repaints the picture after a new background arrived, 2 checks
    // the original-image id typed in, 3 lets the scroll bars rest after the pointer left.
    void FrameTimer(std::int32_t timerID, std::int32_t value, std::int32_t flags);

    // ---- the pointer, the selection and the design surface ----
    void ControlMouseDown(rtl::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // A move of the pointer over the picture, in host coordinates: starts a view drag of the
    // pressed parameter control, or pans a picture larger than its window.
    void PictureMouseMove(ui::TShiftState shift, int x, int y);
    void PictureMouseLeave();
    // Adds the control to the selection, or takes it out when it is in.
    void ToggleSelection(TVisuBase* control);
    // Detaches every selection frame whose target the test names (freeing all but the first).
    void ReleaseSelectionOf(const std::function<bool(const TBox*)>& names);
    // Lets go of a control about to be freed and of the controls inside it.
    void ForgetControl(TBox* dying);
    // The layout pass running, if any, lets go of them too.
    void ForgetInLayoutPass(const TBox* dying);
    // Writes the geometry of a moved or resized control into its record.
    void ControlResized(TVisuBase* control);
    // The drag object of a view-mode drag of the pressed parameter control.
    sys::TDragObject* StartViewDrag();
    // Editing keys of the design surface: Esc, Delete, Ctrl+C, Ctrl+V and Ctrl+Z.
    void GeneralKeyDown(std::uint16_t& key, ui::TShiftState shift);
    void DesignMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);

    // ---- delete, copy, paste and undo ----
    void mnuDeleteControlClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void mnuUndoClick();
    // The control the next paste copies, or none; forgotten when it is freed.
    TVisuBase* CopySource() const { return copySource; }

    // ---- the background tools ----
    // The resize and canvas modes put the current selection frame on the picture box or the
    // canvas; off, both let go of it.
    void SetResizeMode(bool on);
    void SetCanvasMode(bool on);
    void SetCropGlyph(bool on);
    // Puts the crop margins of the form record back while the picture box is being edited.
    void RestoreStoredCrop();
    void ShowSizeEdits();
    // Makes the id the form's background, without a source picture, also in the form record.
    void SetBackgroundID(std::int32_t id);
    // Asks for a picture file and makes it the background; a file that is no picture changes
    // nothing.
    void LoadBackgroundFromFile();
    void imgOpenFileClick();
    void mnuLoadBackgroundClick();
    void imgFromClipboardClick();
    void imgCropClick();
    void imgResizeClick();
    void imgCanvasClick();
    void edtImgSizeChange(QLineEdit* edit);
    void edtSizeExit(QLineEdit* edit);
    void edtBlobOrigIDChange();
    void edtBlobOrigIDKeyDown(std::uint16_t key);
    static const QString PictureFilter;
    QString MinimumSizeMessage;

    // ---- rights, design mode and the drawing order ----
    void ApplyUserLevel();
    void SetDesignMode(bool on);
    void actZoom100Click();
    void actCopyToClipBoardClick();
    // Moves the control of an order-list entry: 0 to the top, 1 up, 2 down, 3 to the bottom.
    void MoveZOrder(int index, int direction);
    // The order list of the picture's controls, topmost first.
    void RebuildZOrderList();

    // ---- the design panel and the host's messages ----
    void ShowDebugInfo();
    void ToggleSection(QWidget* body, QLabel* arrow);
    void FitPropertyGrid();
    // Shows the configuration panel in the main window and enters design mode; no page closes
    // the main window's panel instead.
    void ShowDesignPanel(QWidget* page);
    void LeaveDesignMode();
    void PrepareParameterSelector();
    void BindSelectedParameter();
    void ckbShowGridClick();
    void ckbSnapToGridClick();
    void ckbKeepRatioClick();
    void imgDebugArrowClick();
    void imgNewArrowClick();
    void imgParArrowClick();
    void imgPropArrowClick();
    void imgZOrderArrowClick();
    void imgMoveTopClick();
    void imgMoveUpClick();
    void imgMoveDownClick();
    void imgMoveBottomClick();
    bool ResetOnClose() const { return resetOnClose; }

    // ---- the frame's menus ----
    void PopupMenuFramePopup();
    void mnuBewerken1Click();
    void mnuCloseAllButThisClick();
    void mnuDesignModeClick();
    void mnuMoveTopClick();
    void mnuMoveUpClick();
    void mnuMoveDownClick();
    void mnuMoveBottomClick();
    void mnuMoveHoriFirstClick();
    void mnuMoveHoriLeftClick();
    void mnuMoveHoriRightClick();
    void mnuMoveHoriLastClick();
    void mnuShowGraphClick();
    void mnuShowScadaGroupClick();
    void lstZOrderClick();
    void panAreaResize();
    // The parameters the last "Show graph" handed to the host; none before.
    TParameterInfoList* GraphParameters() const { return graphParameters.get(); }

    // ---- printing ----
    void PrintPrepare();
    void PrintPage(int page, QPainter& canvas);
    static int PrintPageCount() { return 1; }
    // ---- the property list of the selection ----
    void BuildPropertyList();
    static bool SamePropertyValue(TVisuBase* first, TVisuBase* second, const TVisuPropItem* row);
    rtl::TStringList PropertyList;

    // ---- the property grid and its list editors ----
    // A row's property on a control: a dotted row name walks the control's object properties.
    struct TResolvedRow {
        TVisuBase* Object = nullptr;
        const TVisuPropInfo* Info = nullptr;
    };
    TResolvedRow ResolveRow(TVisuBase* control, int index) const;
    TVisuPropItem* PropertyRow(int index) const;
    void grdPropertiesDrawCell(int col, int row, const rtl::TRect& rect, bool selected);
    void grdPropertiesGetEditText(QWidget* sender, int col, int row, QString& value);
    void grdPropertiesSetEditText(QWidget* sender, int col, int row, const QString& value);
    void grdPropertiesMouseMove(QWidget* sender, ui::TShiftState shift, int x, int y);
    void grdPropertiesSelectCell(QWidget* sender, int col, int row, bool& canSelect);
    void grdPropertiesEdit(QWidget* sender, void* row);
    void grdPropertiesEditInsert(QWidget* sender, bool append, bool& canInsert);
    void grdPropertiesKeyPress(QWidget* sender, QChar& key);
    // The text a value cell shows for the row on its control.
    QString ValueText(const TResolvedRow& resolved) const;
    // Writes a text typed for a row to every selected control and its record.
    void WritePropertyText(int index, const QString& text);
    void ShowAlignEditor(const QString& value, const rtl::TRect& cell);
    void ShowColorEditor(const QString& value, const rtl::TRect& cell);
    void ShowFalseTrueEditor(const QString& value, const rtl::TRect& cell);
    void ShowFontEditor(const QString& value, const rtl::TRect& cell);
    void ShowFontStyleEditor(const QString& value, const rtl::TRect& cell);
    void ShowSwitchTypeEditor(const QString& value, const rtl::TRect& cell);
    void ShowChildTypeEditor(const QString& value, const rtl::TRect& cell);
    void cboAlignClick();
    void cboColorPropClick();
    void cboFalseTrueClick();
    void cboFontsClick();
    void cboFontStyleClick();
    void cboSwitchTypeClick();
    void cboChildTypeClick();
    void cboColorPropDrawItem(QWidget* sender, int index, const rtl::TRect& rect, unsigned state);
    void cboSwitchTypeDrawItem(QWidget* sender, int index, const rtl::TRect& rect, unsigned state);
    void HideListEditors();
    std::vector<ui::TComboBox*> ListEditors() const;

    // ---- the undo journal ----
    // What a change is about to overwrite: a control added (0), a record changed (1), the form's
    // properties changed (2), the background replaced (3), a control deleted (4).
    struct TUndoEntry {
        std::int32_t Kind = 0;
        std::int32_t RecordID = 0;
        std::uint8_t ObjectType = 0;
        QString CommaText;
    };
    static constexpr int UndoLimit = 50;
    void PushUndo(std::int32_t kind, TObjectPerFormRecord* record);
    void PushBackgroundUndo();
    const std::deque<TUndoEntry>& UndoList() const { return undoList; }
    QImage BackgroundSnapshot;

    // ---- new controls ----
    // Adds a record for a new control of that type at (x, y) of the picture, with its binding and
    // the last-used property values; the id the server gave it, 0 when refused.
    std::int32_t CreateControlRecord(std::int32_t type, std::int32_t x, std::int32_t y, bool recordUndo,
                                     const QString& properties, std::int32_t formID, TImplScadaGroupItem* group,
                                     const TDefParameter* parameter);
    static void WriteParameterBinding(TObjectPerFormRecord* record, TImplScadaGroupItem* group);
    // The first place of the diagonals from (20, 20) that no control takes.
    QPoint NextFreePlace() const;
    void lstVisuControlsDblClick();
    sys::TDragObject* lstVisuControlsStartDrag();
    // Parameters dropped on the picture: one on a parameter control binds it, others make new
    // controls near the drop point (picture pixels).
    void DropParameters(TVisuBase* target, TParameterDragObject* drag, int x, int y);
    // A control type dropped on the picture (a new control) or on a balloon (its inner control).
    void AddControlFromDrag(BrakvelControls::TBrakvelControl* target, TVisuControlDragObject* drag, int x, int y);

    // ---- frame services ----
    void QueryDesignMode(bool& designMode) const { designMode = DesignMode; }
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t param);
    // Puts the frame into the current language and refills the editors' fixed choice lists.
    void TranslateFrame();
    // The installed font families, for the font editor.
    void FillFontNames(QStringList& names) const;

    TVisualControl* RootControl = nullptr;
    BrakvelControls::TBrakvelUIHost* UIHost = nullptr;
    TVisuImage* Background = nullptr;
    bool DesignMode = false;
    bool Closing = false;
    bool KeepListOpen = false;
    bool FirstLoadPending = false;
    std::int32_t BackgroundID = -1;
    std::int32_t BGOrigID = -1;
    bool BackgroundShown = false;
    bool BackgroundMissing = false;
    bool OrigRequested = false;
    TVisuBase* PressedControl = nullptr;
    rtl::TStringList FormProperties;
    std::int32_t PictureTimer = 0;
    std::int32_t OrigIdTimer = 0;
    TVisuResizers* Resizers = nullptr;
    TVisuResizer* CurrentResizer = nullptr;
    ui::TCursor SavedCursor = ui::crDefault;
    IParameterSelector* ParSelector = nullptr;

    // ---- components of the form ----
    QScrollArea* panArea = nullptr;
    QWidget* panConfigPanel = nullptr;
    QTabWidget* ConfigSheets = nullptr;
    QWidget* tabBackground = nullptr;
    QWidget* panBGProp = nullptr;
    QWidget* panParameters = nullptr;
    QWidget* panNew = nullptr;
    QWidget* panZOrder = nullptr;
    QWidget* panProp = nullptr;
    QWidget* panPropDetails = nullptr;
    TVuskDrawGrid* grdProperties = nullptr;
    QWidget* panDebugInfo = nullptr;
    QLabel* labParTitle = nullptr;
    QLabel* labTitleNew = nullptr;
    QLabel* labZorderTitle = nullptr;
    QLabel* labTitlePropElement = nullptr;
    QLabel* labTitleDebug = nullptr;
    QLabel* labObjectType = nullptr;
    QListWidget* lstVisuControls = nullptr;
    QLineEdit* edtBlobOrigID = nullptr;
    QLineEdit* edtCanvasWidth = nullptr;
    QLineEdit* edtCanvasHeight = nullptr;
    QLineEdit* edtImgWidth = nullptr;
    QLineEdit* edtImgHeight = nullptr;
    QCheckBox* ckbKeepRatio = nullptr;
    QCheckBox* ckbSnapToGrid = nullptr;
    QLabel* imgOpenFile = nullptr;
    QLabel* imgCrop = nullptr;
    QLabel* imgResize = nullptr;
    QLabel* imgFromClipboard = nullptr;
    QLabel* imgCanvas = nullptr;
    QLabel* imgMoveTop = nullptr;
    QLabel* imgMoveUp = nullptr;
    QLabel* imgMoveDown = nullptr;
    QLabel* imgMoveBottom = nullptr;
    QLabel* imgParArrow = nullptr;
    QLabel* imgZOrderArrow = nullptr;
    QLabel* imgPropArrow = nullptr;
    QLabel* imgDebugArrow = nullptr;
    QLabel* imgNewArrow = nullptr;
    ui::TComboBox* cboAlign = nullptr;
    ui::TComboBox* cboFalseTrue = nullptr;
    ui::TComboBox* cboSwitchType = nullptr;
    ui::TComboBox* cboFonts = nullptr;
    ui::TComboBox* cboFontStyle = nullptr;
    ui::TComboBox* cboColorProp = nullptr;
    ui::TComboBox* cboChildType = nullptr;
    QListWidget* lstZOrder = nullptr;
    QAction* mnuLoadBackground = nullptr;
    QAction* mnuDesignMode = nullptr;
    QAction* actOntwerpweergave1 = nullptr;
    QAction* actZoom100 = nullptr;
    QAction* actCopyToClipBoard = nullptr;
    QMenu* PopupMenuFrame = nullptr;
    QMenu* mnuControl = nullptr;
    QMenu* MainMenu1 = nullptr;
    QMenu* mnuBewerken1 = nullptr;
    QAction* mnuCloseAllButThis = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuDeleteControl = nullptr;
    QAction* mnuMoveZOrder = nullptr;
    QAction* mnuMoveTop = nullptr;
    QAction* mnuMoveUp = nullptr;
    QAction* mnuMoveDown = nullptr;
    QAction* mnuMoveBottom = nullptr;
    QAction* mnuMoveHori = nullptr;
    QAction* mnuMoveHoriFirst = nullptr;
    QAction* mnuMoveHoriLeft = nullptr;
    QAction* mnuMoveHoriRight = nullptr;
    QAction* mnuMoveHoriLast = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuShowScadaGroup = nullptr;
    QAction* mnuShowGraph = nullptr;
    QWidget* panNewDetails = nullptr;
    QWidget* panZOrderDetails = nullptr;
    QWidget* panDebugDetails = nullptr;
    QLabel* labDebug = nullptr;
    QLabel* labDebugValue = nullptr;
    QCheckBox* ckbShowGrid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void CreateComponents();
    void FillEditorLists();
    void LoadGlyphs();
    void Loaded();
    void LetGoOf(TVisualViewInfoItem* item);
    void ReleaseViewInfo();
    TFormsRecord* FormRecord() const;
    TVuskClient* Session() const;
    std::int32_t SessionLevel() const;
    // Reads a whole-number form key; the default when it is missing or no number.
    std::int32_t FormKey(const QString& name, std::int32_t fallback) const;
    void OpenWithoutPicture();
    // The level that decides the design commands: 10 without a logged-in user.
    std::int32_t UserLevel() const;
    TVisuBase* PrimaryControl() const;
    void AttachEditingFrame(bool on, TVisuBase* target, QLabel* button, const char* onGlyph, const char* offGlyph);
    void ShowNewPicture(TRemoteGdiImageObject& blob);
    // Tells the blob the size the form shows its picture at, before it comes.
    void ShowBackgroundAt(TRemoteGdiImageObject& blob);
    // Stores a picked file's picture as the background once it is decoded; says so when it is none.
    void PickedPictureDecoded(const QByteArray& bytes, const QString& shownName, const picture::TDecodedPicture& decoded);
    // Stores the clipboard's picture as the background once it is decoded; says why when it is
    // refused or its store fails.
    void ClipboardPictureDecoded(const QByteArray& png, const picture::TDecodedPicture& decoded);
    // Writes a value into a size edit without it counting as typed.
    void ShowSizeText(QLineEdit* edit, std::int32_t value);
    // Binds the property grid and its list editors, and the background tools, to the frame.
    void WireEditors();
    void WireBackgroundTools();
    void DrawValue(ui::TCanvas& canvas, const TResolvedRow& resolved, const rtl::TRect& rect, bool selected);
    static void DrawSwatch(ui::TCanvas& canvas, const rtl::TRect& rect, rtl::TColor colour, bool selected);
    static void DrawSwitchPicture(ui::TCanvas& canvas, std::int32_t type, const rtl::TRect& square);
    bool WriteTypedValue(TVisuBase& object, const TVisuPropInfo& info, const QString& text, int index);
    void StoreEditedLine(TVisuBase* target, int index, const QString& name, const QString& text);
    void PlaceListEditor(ui::TComboBox* list, const rtl::TRect& cell, bool dropFirst);
    void ShowNumberedEditor(ui::TComboBox* list, const QString& value, const rtl::TRect& cell);
    void WriteChosenValue(const QString& valueText);
    void FirstSizeRequest();
    void RefreshTerminal(std::uint32_t terminal);
    // The bindings of every parameter control on the picture, gathered again only when a control
    // joins or leaves it: a value packet then visits the bindings without walking every box.
    const std::vector<TVisuCanPN*>& PictureBindings();
    // Runs `apply` on every parameter control from `root` down: inner controls of balloons and
    // the cells of lists included.
    static void ForEachParControl(TBox* root, const std::function<void(TVisuParControl&)>& apply);
    // Shows the values from `root` down as current or not, as the session's usability says.
    void ShowValuesCurrent(TBox* root);
    void PictureDragDrop(TVisuBase* target, QObject* source, int x, int y);
    // The palette entry of the click regions, or the last entry's when it has none.
    std::int32_t ClickRegionType() const;
    void RootResized(rtl::TObject* sender);
    void HostMouseMove(rtl::TObject* sender, ui::TShiftState shift, int x, int y);
    void HostMouseLeave(rtl::TObject* sender);
    void HostKeyDown(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState shift);
    void CheckOrigID();
    void RestScrollBars();
    // One record of a layout pass; `parent` is the record's parent control or none. The pass
    // keeps the controls and bound records by id, so that a picture of many controls loads in
    // time that grows with their number, not its square.
    void LoadRecord(std::int32_t recordIndex, bool asChild, TVisuBase* parent, TLayoutPass& pass);
    void ReportBadValue(std::int32_t recordID, const QString& key);

    sys::MessageTarget messages;
    TVisualViewInfoItem* viewInfo = nullptr;
    std::unique_ptr<TVisualViewInfoItem> ownedViewInfo;
    // The decode of a background picked from a file.
    std::unique_ptr<picture::TPictureDecoding> PickedPicture;
    std::vector<std::int32_t> boundRecords;
    // While LayoutChanged runs: its pass, which holds controls by id.
    TLayoutPass* runningPass = nullptr;
    struct TBindingsOnPicture {
        std::uint64_t Revision = 0;
        bool Gathered = false;
        std::vector<TVisuCanPN*> Bindings;
    } bindingsOnPicture;
    std::deque<TUndoEntry> undoList;
    std::unique_ptr<TVisuControlDragObject> paletteDrag;
    rtl::TStringList controlTypes;
    bool firstSizeRequest = true;
    // Records whose unreadable value was already reported.
    std::set<std::int32_t> reportedRecords;
    TVisuBase* copySource = nullptr;
    bool resetOnClose = false;
    // Whether the session's values are current: a lost link greys every value of the picture.
    bool sessionUsable = true;
    std::unique_ptr<TParameterInfoList> graphParameters;
    std::unique_ptr<TScadaGroupDragObject> groupDrag;
    // The cell commands' move of the selected cell inside its list: one place back or on, or
    // to the first or last place.
    void MoveSelectedCell(int step);
    // The selected control when it is a cell of a parameter list.
    TVisuParCell* SelectedListCell() const;
    // The z-order list's move of the selected entry, selecting the moved entry after.
    void MoveSelectedEntry(int direction);
    void DetachSelection();
    bool UndoEntry(const TUndoEntry& entry);
    void UndoFormProperties(const TUndoEntry& entry);
    bool UndoDeletion(const TUndoEntry& entry);
    void PrintHooks(TPrintSource& source);
    void WireMenus();
    void WirePanel();
};

// Registers the synoptic view (204) in the view registry; `main` calls it before the viewer runs.
void RegisterSynopticView();
