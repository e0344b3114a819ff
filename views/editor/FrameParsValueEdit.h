#pragma once
#include "client/ListItemRef.h"
#include "client/ParsValueEditHook.h"
#include "model/ParValue3.h"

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
class QTimeEdit;
class QComboBox;
class QButtonGroup;
class QFrame;
class THostedPanel;
class TfrmModal;
class TVuskComboBox;
class TVuskCheckListBox;
class TVuskSimpleMenu;
class TVuskCalendar;
class TVuskClient;
class TDefParameter;
class TDefUnit;
class TImplScadaGroupItem;
class TNotificationList;
class TParChangesList;
class TParameterInfoList;
struct TParameterInfo;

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
class TfrmParsValueEdit : public QWidget {
public:
    static constexpr std::int32_t FrameWidth = 721;
    static constexpr std::int32_t FrameHeight = 386;
    static constexpr std::int32_t EditorWidth = 353;
    static constexpr std::int32_t ReasonHeight = 81;
    static constexpr std::uint32_t RejectedColor = 0x8080FF; // light red, as a BGR colour word
    static constexpr std::int32_t UnknownTypeTextID = 2490;
    static constexpr std::int32_t ConfigAlertTextID = 2491;
    static constexpr std::int32_t NotWrittenTextID = 2492;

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
    // Built with those editors; until then their classes get an empty value panel and applying
    // builds nothing for them, which the run reports (`SetupByTypedefClass`, `BuildNewValue`).
    void SetupIOConfigEditor(const TParameterInfo& entry);
    void SetupEnumEditor(const TParameterInfo& entry);
    void SetupTimeDateEditor(const TParameterInfo& entry);
    void SetupBitListEditor(const TParameterInfo& entry);
    void SetupLinkEditor(const TParameterInfo& entry);
    void SetupReferenceEditor(const TParameterInfo& entry);
    void SetupRelTimeEditor(const TParameterInfo& entry);
    void SetupVariantEditor(const TParameterInfo& entry);
    void SetupColourEditor(const TParameterInfo& entry);

    // ---- the number editor ----
    void SetupNumericEditor(const TParameterInfo& entry);
    void FillUnitChoice(const TDefUnit* unit, const QString& unitText);
    void txtValueChange();
    void txtIncrChange();
    void cboQuantitiesClick();
    void NumberChoiceChange();
    void OnParChangesUpdate(TNotificationList* list);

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
    QWidget* boxHistory = nullptr;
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
    const void* FSelectedBoard = nullptr;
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
    double FRelTimeLimit = 0;
    std::unique_ptr<TParChangesList> FParChanges;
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
    void LayParCodeChoice(const TParameterInfo& entry);
    TPass BuildNewValue(std::int32_t index, const TParameterInfo& entry, const QString& valueText,
                        bkv::parvalue::TParValue3& value);
    TPass BuildNumericValue(std::int32_t index, const TParameterInfo& entry, const QString& valueText,
                            bkv::parvalue::TParValue3& value);
    std::uint32_t ChosenUserID() const;
    void MarkEntry(bool accepted);
    double ParseEnteredNumber(const QString& text, bool& ok) const;

    // Holds every selected group while the frame lives, so a group table update during the
    // dialog cannot free one that OK then writes through.
    std::vector<TListItemRef<TImplScadaGroupItem>> FHeldGroups;
    // The handlers the set-ups give the quantity and the value choice; none after the layout
    // starts.
    std::function<void()> FQuantitiesClick;
    std::function<void()> FValueChoiceChange;
    // The user id of each entry of `cboUsers`.
    std::vector<std::uint32_t> FUserIDs;
};
