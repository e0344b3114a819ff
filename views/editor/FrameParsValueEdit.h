#pragma once
#include "client/ListItemRef.h"
#include "client/ParsValueEditHook.h"
#include "model/ParValue3.h"
#include "platform/rtl/Rect.h"
#include "views/editor/ParChangesItem.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class TPaintBox;
class QTimeEdit;
class QComboBox;
class QKeyEvent;
class QButtonGroup;
class QFrame;
class THostedPanel;
class TfrmModal;
class TVuskComboBox;
class TVuskCheckListBox;
class TVuskSimpleMenu;
class TVuskCalendar;
class TVuskClient;
class TScadaUserInfo;
class TDefParameter;
class TDefUnit;
class TImplScadaGroupItem;
class TBaseDeviceData;
class TBaseListItem;
class TNotificationList;
class TParChangesList;
class TParameterInfoList;
class QPainter;
struct TParameterInfo;
namespace ui {
struct THintInfo;
}

// The answer of the selection check: a refusal code (0 accepted) and the text id of its message.
struct TSelectionCheck {
    std::int32_t Refusal = 0;
    std::int32_t TextID = 0;
    bool operator==(const TSelectionCheck&) const = default;
};

// The value editor: one frame per edit of the selected parameters. It checks that they can take
// one entered value, lays out the controls of their typedef class, asks for confirmation with a
// reason (and the user in whose name the change is made) and sends one new value per parameter
// as one change set. Made, run once (`Execute`) and freed by whoever opens it. Main thread only.
// The choice lists offer special values as NaN codes counted down from this one.
constexpr std::int32_t HighestNanCode = 34;

class TfrmParsValueEdit : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int32_t FrameWidth = 721;
    static constexpr std::int32_t FrameHeight = 386;
    static constexpr std::int32_t EditorWidth = 353;
    static constexpr std::int32_t ReasonHeight = 81;
    static constexpr std::uint32_t RejectedColor = 0x8080FF; // light red, as a BGR colour word
    static constexpr std::int32_t UnknownTypeTextID = 2490;
    static constexpr std::int32_t ConfigAlertTextID = 2491;
    static constexpr std::int32_t NotWrittenTextID = 2492;
    // Bits of `FEditorFlags`: the group list leaves segment functions out, the board list leaves
    // sub-devices out, the group list is the definition's target list.
    static constexpr std::uint32_t PlainGroupsOnly = 0x01;
    static constexpr std::uint32_t NoSubDevices = 0x02;
    static constexpr std::uint32_t TargetGroupsOnly = 0x04;
    // Segment 1 with function 34 addresses a plain parameter number: index = PN >> 8.
    static constexpr std::uint8_t PlainParameterSegment = 1;
    static constexpr std::uint8_t PlainParameterFunction = 34;
    // The position buttons stand in a grid of 16 columns under their numbers.
    static constexpr int PositionColumns = 16;
    static constexpr int PositionPitch = 17;

    // The road of `ShowParsValueEditor`: the frame sends the change set itself.
    TfrmParsValueEdit(QWidget* owner, TParameterInfoList* selection, TVuskClient* session);
    // The road of a group implementation: the frame starts from `givenValue` and writes every
    // applied value into it; it sends nothing unless the caller sets `FSendChanges`.
    TfrmParsValueEdit(QWidget* owner, bkv::parvalue::TParValue3& givenValue, TParameterInfoList* selection,
                      TVuskClient* session);
    ~TfrmParsValueEdit() override;

    // ---- the run ----
    TParsValueEditResult Execute();
    TSelectionCheck CheckSelection(TParameterInfoList* selection);
    void ShowRefusalMessage(std::int32_t textID, bool show);
    void LayoutEditor();
    void OpenChangeHistory();
    void ShowConfigAlert();
    void FitValuePanelHeight();
    std::int32_t ConfirmAndApply();
    std::int32_t ApplyEnteredValue(const QString& valueText);
    bool MustClampToLimits() const;
    // False, keeping the dialog open, when an entry outside the limits is about to be sent as
    // the nearest limit and the operator has not seen that yet: the entry then shows the limit
    // and the message line names the limits. Asked when OK is pressed.
    bool ConfirmEntryWithinLimits();
    // A limit (in the system unit) as shown in the display unit, with the unit.
    QString LimitInUnitText(double systemValue) const;
    void SetMetaDataUnitAndEnum(TImplScadaGroupItem* group, const TDefParameter* definition);

    // ---- meta-data of a selected parameter ----
    std::int32_t GetMetaDataInt(const TParameterInfo* entry, const QString& name, std::int32_t defaultValue) const;
    QString GetMetaDataText(const TParameterInfo* entry, const QString& name, const QString& defaultValue) const;
    QString GetParMetaText(const TParameterInfo* entry, const QString& name) const;

    // ---- frame services ----
    void SetupUserSelector();
    bool AllSameDefinition() const;
    // Value and limit texts in the display unit.
    QString GetValueText(const bkv::parvalue::TParValue3& value, const TParameterInfo& entry) const;
    QString GetValueAndUnitText(const bkv::parvalue::TParValue3& value, const TParameterInfo& entry,
                                QString& unitText) const;
    void ShowLimitsInUnit();
    void ShowValueInTemperatureUnit(double value);

    // ---- the editors of the other typedef classes ----
    void SetupIOConfigEditor(const TParameterInfo& entry);
    void SetupEnumEditor(const TParameterInfo& entry);
    void SetupTimeDateEditor(const TParameterInfo& entry);
    void SetupBitListEditor(const TParameterInfo& entry);
    void SetupLinkEditor(const TParameterInfo& entry);
    void SetupReferenceEditor(const TParameterInfo& entry);
    void SetupRelTimeEditor(const TParameterInfo& entry);
    void SetupVariantEditor(const TParameterInfo& entry);
    void SetupColourEditor(const TParameterInfo& entry);

    // ---- IO boards and their position buttons ----
    void FillBoardList(std::uint32_t terminal, bool allowAll);
    void SelectBoardByAddress(std::uint8_t node, std::uint8_t subAddress);
    void SetSelectedBoard(const TBaseDeviceData* board);
    void RebuildPositionButtons(int count);
    void ShowIOTypeAddress();
    void LayoutLinkControls();
    void cboIOBoard01Change();
    void radIOBoard01Click();
    void txtIOIndexChange();
    void txtIOIndexExit();
    // False when the key is swallowed; a keypad letter is typed as its digit.
    bool txtIOIndexKeyPress(QKeyEvent* event);
    void cboIOTypeClick();
    // The zero-based position of the chosen button; -1 when none is chosen.
    int SelectedPosition() const;

    // ---- links and references: the group and parameter pickers and the two pages ----
    void FillGroupList();
    void FillParameterList();
    void cboScadaGroupsChange();
    void cboParametersChange();
    void cboScadaGroupsDropDown();
    void LayoutReferenceControls();
    void mnuInputSelectionClick();
    void txtPNChange();
    void ShowReferencePN(std::uint16_t pn);

    // ---- enumerations, bit lists and the value choice ----
    void lstBinairyClickCheck();
    void cboValueChange();
    void cboValueDropDown();
    void RelTimeChoiceClick();
    void VariantChoiceClick();
    void FillEnumChoice(std::int32_t itemCount);
    void cboEnumsClick();
    void UpdateEnumChoice();
    void FillVariantChoices(const QString& enumName);
    // The units of the value's quantity and of the quantities the definition offers, each with
    // the prefixes its unit allows; the entry of the value's own unit is chosen.
    void FillQuantities(const TParameterInfo& entry, const QString& unitText);
    // Appends the entries of one quantity; the entry of the parameter's own representation of
    // quantity 59, or -1.
    int AddQuantityItems(std::uint16_t quantity);

    // ---- colours ----
    static constexpr std::int32_t OtherColourTextID = 2493;
    static constexpr std::int32_t ColourTextID = 2494;
    static constexpr std::int32_t ChooseColourTextID = 2495;
    static constexpr std::int32_t WaveLengthPromptTextID = 2496;
    void FillColorList(bool valid, std::int32_t code);
    void SelectColorItem();
    void ColourChoiceChange();
    void ColourChoiceDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);
    void ChooseColorByDialog();
    void ChooseColorByWaveLength();
    void btnMoreClick();
    void btnSelectWaveColorClick();

    // ---- times of day, dates and durations ----
    void txtTimeChange();
    void cboDateDropDown();
    void DateCalendarClick(QWidget* sender);
    void DrawDateText(QPainter& painter, const QRect& itemRect) const;
    void txtValueTimeRelChange();
    bool CheckRelTimeField(QLineEdit* field, std::int64_t minimum, std::int64_t maximum);
    std::int64_t GetRelTimeTotal(bool inSeconds) const;

    // ---- a strategy from the editor ----
    // The strategy editor for the selection, loaded with the first parameter's value; when it is
    // confirmed the dialog closes as cancelled. The button that runs it stays hidden.
    void MakeStrategy();
    void btnMaakStrategyClick();

    // ---- the value control's hint ----
    // Answers the value control's hint event: the memo hint window for one parameter with a memo.
    void FillHintInfo(ui::THintInfo& info) const;

    // ---- the number editor ----
    void SetupNumericEditor(const TParameterInfo& entry);
    void FillUnitChoice(const TDefUnit* unit, const QString& unitText);
    void txtValueChange();
    void txtIncrChange();
    void cboQuantitiesClick();
    // The quantity choice of a variant value: its quantity, its kind and the enumeration chooser.
    void VariantQuantitiesClick();
    void NumberChoiceChange();
    // ---- the change history ----
    static constexpr std::int32_t MaxHistoryEntries = 1000;
    // Rebuilds the history from the change list: texts composed and measured once, the scroll
    // range set, the box repainted.
    void OnParChangesUpdate(TNotificationList* list);
    void boxHistoryPaint(QPainter& painter);
    void ScrollBar1Change();
    void boxHistoryDblClick() {}
    // A value of the edited parameter as the history shows it; empty without a definition.
    QString ParValueText(const TDefParameter* definition, const bkv::parvalue::TParValue3& value,
                         bool withUnit) const;
    const TParChangesItemsList& ChangeItems() const { return FChangeItems; }

    // ---- controls (the form's names) ----
    QWidget* panClient = nullptr;
    THostedPanel* panEditor = nullptr;
    QWidget* panValue = nullptr;
    QWidget* panUserSelector = nullptr;
    QWidget* panConfigAlert = nullptr;
    QWidget* panReason = nullptr;
    QWidget* panHistory = nullptr;
    QLabel* LabUser = nullptr;
    TVuskComboBox* cboUsers = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* labReason = nullptr;
    QPlainTextEdit* txtReason = nullptr;
    QPushButton* btnMaakStrategy = nullptr;
    TPaintBox* boxHistory = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    TVuskComboBox* cboEnums = nullptr;
    QLabel* labWaarde = nullptr;
    QLineEdit* txtValue = nullptr;
    TVuskComboBox* cboValue = nullptr;
    TVuskComboBox* cboQuantities = nullptr;
    QLabel* labUnit = nullptr;
    QLabel* labMinMax = nullptr;
    QLabel* labMinMaxValue = nullptr;
    QLabel* labMessage = nullptr;
    QLineEdit* txtValueHours = nullptr;
    QLineEdit* txtValueMinutes = nullptr;
    QLineEdit* txtValueSeconds = nullptr;
    QLabel* labDay = nullptr;
    QLabel* labHour = nullptr;
    QLabel* labMinute = nullptr;
    QLabel* labSeconds = nullptr;
    QTimeEdit* txtTime = nullptr;
    QComboBox* cboDate = nullptr;
    TVuskCheckListBox* lstBinairy = nullptr;
    TVuskComboBox* cboIOBoard01 = nullptr;
    QWidget* radIOBoard01 = nullptr;
    QButtonGroup* radIOBoard01Items = nullptr;
    QLineEdit* txtIOIndex = nullptr;
    QLabel* labIOIndex = nullptr;
    QLineEdit* txtIncr = nullptr;
    QLabel* labIncr = nullptr;
    TVuskComboBox* cboIOType = nullptr;
    TVuskSimpleMenu* mnuInputSelection = nullptr;
    QLabel* labScadaGroup = nullptr;
    TVuskComboBox* cboScadaGroups = nullptr;
    QLabel* labParameter = nullptr;
    TVuskComboBox* cboParameters = nullptr;
    QLabel* labDevice = nullptr;
    QLabel* labLinkPN = nullptr;
    QLineEdit* txtPN = nullptr;
    QLineEdit* txtSegment = nullptr;
    QLineEdit* txtFunction = nullptr;
    QPushButton* btnMore = nullptr;
    QPushButton* btnSelectWaveColor = nullptr;

    // ---- fields ----
    TVuskCalendar* FDateCalendar = nullptr;
    bool FSendChanges = true;
    TParameterInfoList* FParameters = nullptr;
    TVuskClient* FSession = nullptr;
    const TBaseDeviceData* FSelectedBoard = nullptr;
    std::uint8_t FLinkEditFlags = 0;
    QString FEnumName;
    QWidget* FInputControl = nullptr;
    bool FMetaDataChanged = false;
    bkv::parvalue::TParValue3* FGivenValue = nullptr;
    bkv::parvalue::TParValue3 FValue{};
    bkv::parvalue::TParValue3 FChoiceValue{};
    double FDateTime = 0;
    std::uint16_t FLinkPN = 0;
    TImplScadaGroupItem* FLinkGroup = nullptr;
    bool FShowRefusal = false;
    bool FRestrictGroupDef = false;
    std::uint32_t FGroupDefFilter = 0;
    TfrmModal* FModalHost = nullptr;
    std::int32_t FUnitType = 0;
    std::uint16_t FQuantity = 0;
    std::uint32_t FEditorFlags = 0;
    const TDefUnit* FUnit = nullptr;
    double FMinimum = -1.0;
    double FMaximum = -1.0;
    // The plain-number editor is laid out: its entry is held to the limits.
    bool FNumberEntry = false;
    // The entry and increment for which the clamped value was shown.
    QString FClampShownFor;
    double FRelTimeLimit = 0;
    std::unique_ptr<TParChangesList> FParChanges;
    TParChangesItemsList FChangeItems;
    QString FInvalidValueText;
    QString FOutOfRangeText;
    bool FShowReasonAndHistory = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One new value per selected parameter, or why there is none.
    // A stop ends the run; the case has told why, or (silently) leaves it to the run.
    enum class TPass { Built, Skipped, Failed, Stopped, StoppedSilently };

    void CreateControls();
    void CreateValueControls();
    void CreateEditorPanels();
    void ConnectHandlers();
    void HoldSelectedGroups();
    bool GroupStillListed(std::int32_t index) const;
    void HookValueHint();
    // The reason panel and the alert lie at the bottom of the editor panel, the alert lowest.
    void PlaceBottomPanels();
    void SetupByTypedefClass(const TParameterInfo& entry, std::uint8_t typedefClass);
    void PlaceLimitsLabels(int left);
    void ShowLimitMessage(const QString& text);
    void LayParCodeChoice(const TParameterInfo& entry);
    TPass BuildNewValue(std::int32_t index, const TParameterInfo& entry, const QString& valueText,
                        bkv::parvalue::TParValue3& value);
    TPass BuildIOAddressValue(std::int32_t index, const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildEnumItemValue(const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildBitListValue(const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildRelTimeValue(const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildCanAddressValue(const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildLinkValue(const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildReferenceValue(std::int32_t index, const TParameterInfo& entry, bkv::parvalue::TParValue3& value);
    TPass BuildVariantValue(const TParameterInfo& entry, const QString& valueText, bkv::parvalue::TParValue3& value);
    std::uint8_t FirstTypedefClass() const;
    std::uint8_t FirstTypeSpecifier() const;
    void SelectPosition(int position);
    // The increment stands right of the index field, starting at 0.
    void PlaceIncrementBesideIndex(bool shown);
    void OnGroupsDropDown(QWidget*) { cboScadaGroupsDropDown(); }
    void OnInputSelectionClick(QWidget*) { mnuInputSelectionClick(); }
    void PlaceUnitLabel(const TParameterInfo& entry, QWidget* control);
    void ShowColourChoice();
    bool DateBoxEvent(QEvent* event);
    void OnBitListCheck(QWidget*) { lstBinairyClickCheck(); }
    void OnValueChoiceDropDown(QWidget*) { cboValueDropDown(); }
    bool ValueControlEvent(QEvent* event);
    TPass BuildNumericValue(std::int32_t index, const TParameterInfo& entry, const QString& valueText,
                            bkv::parvalue::TParValue3& value);
    std::uint32_t ChosenUserID() const;
    // The session entries a change may be recorded under: none with more rights than the user at
    // the keyboard (the session's current entry) proved.
    std::vector<const TScadaUserInfo*> OfferedUsers() const;
    void MarkEntry(bool accepted);
    double ParseEnteredNumber(const QString& text, bool& ok) const;

    // Holds every selected group while the frame lives, so a group table update during the
    // dialog cannot free one that OK then writes through.
    std::vector<TListItemRef<TImplScadaGroupItem>> FHeldGroups;
    // The handlers the set-ups give the quantity and the value choice; none after the layout
    // starts.
    std::function<void()> FQuantitiesClick;
    std::function<void()> FValueChoiceChange;
    // The change handler of the value choice: the colour editor's replaces the form's.
    std::function<void()> FValueChange;
    // Whether `txtValue` holds the days of a duration rather than a number.
    bool FRelTimeEntry = false;
    // Widening the value choice's list to its widest item is done at its first drop-down only.
    bool FDropDownMeasured = false;
    // The hint hook's control: the value control of the layout.
    QWidget* FHintedControl = nullptr;
    // The boards and groups the pickers list, held while the frame lives so a replica update
    // during the dialog cannot free an entry's object.
    std::vector<TListItemRef<TBaseListItem>> FHeldEntries;
    // The user id of each entry of `cboUsers`.
    std::vector<std::uint32_t> FUserIDs;
};
