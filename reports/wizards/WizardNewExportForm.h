#pragma once
#include "reports/wizards/WizardGroupChoices.h"
#include "reports/wizards/WizardPage.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;
class TExpDefsList;
class TLogExportDataExTask;
class TExpParEntry;
class TNodeRecord;
class TNotificationList;
class TScadaGroupItem;
class TTerminalListBox;
class TVuskButton;
class TVuskComboBox;
class TVuskListBox;
class TWizardPicker;

namespace BrakvelControls {
class TBrakvelUIHost;
}
namespace bkv::controls::grids {
class TBrakvelColumn;
class TBrakvelListGrid;
}
namespace rtl {
class TObject;
}

// The export page (view 12): logged values of parameters of one server's terminals, with the
// value columns chosen per parameter, over a period at an interval, handed to an export task that
// writes the file. The choice can be kept at the server as an export definition: a node of kind
// 14 carrying the period and interval, and one row per parameter. Opened for a definition it
// loads it and moves on to the scope step once the rows are in; opened to make one (new-definition
// mode) it stores the choice into the node the opener made.
class TwizNewExportForm : public TWizardPage {
public:
    static constexpr int ParametersStep = 1;
    static constexpr int ScopeStep = 2;
    static constexpr int FinishStep = 3;
    static constexpr std::int32_t PresetTag = 10070001;
    static constexpr std::int32_t TakesTimeTextID = 4073;
    static constexpr int ErrorPopup = 3;
    // The process-wide named value that names the installation the presets are made for.
    static const QString PresetsInstallationValue;

    explicit TwizNewExportForm(QObject* owner);
    ~TwizNewExportForm() override;

    // ---- the parameter step ----
    TWizardSheet* tabGraphs = nullptr;
    QLabel* lab4057 = nullptr;
    QLabel* lab4061 = nullptr;
    QLabel* labFilter = nullptr;
    QLabel* lab15111 = nullptr;
    QLabel* labMessageTab1 = nullptr;
    TTerminalListBox* lstTerminals = nullptr;
    TVuskComboBox* cboScadaGroups = nullptr;
    QFrame* ListBox1 = nullptr;
    TVuskListBox* lstParameters = nullptr;
    QLineEdit* txtFilter = nullptr;
    TVuskButton* cmdAddParameter = nullptr;
    TVuskButton* cmdAddAllParameters = nullptr;
    TVuskButton* cmdRemParameter = nullptr;
    TVuskButton* cmdRemAllParameters = nullptr;
    TVuskButton* VuskButton1 = nullptr;
    TVuskButton* VuskButton2 = nullptr;
    QWidget* panGrid = nullptr;
    bkv::controls::grids::TBrakvelListGrid* Grid = nullptr;
    BrakvelControls::TBrakvelUIHost* GridHost = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* mnuShowAllComponents = nullptr;
    QMenu* mnuPresets = nullptr;
    QAction* mnuShowHints = nullptr;

    // ---- the scope step ----
    TWizardSheet* tabExpName = nullptr;
    QWidget* panRequestData = nullptr;
    QDateEdit* dateFrom = nullptr;
    QDateEdit* dateTo = nullptr;
    QLineEdit* txtInterval = nullptr;
    QComboBox* cboInterval = nullptr;
    QLabel* labMessageTab2 = nullptr;
    QLabel* labMsgDuration = nullptr;
    QWidget* panExportDef = nullptr;
    QLineEdit* txtExpName = nullptr;
    QLabel* labExpDuration = nullptr;
    QComboBox* cboExpDuration = nullptr;
    QPushButton* btnExpSave = nullptr;

    // ---- the finish step (new definitions only) ----
    TWizardSheet* tabFinish = nullptr;
    QCheckBox* chkAutoOpen = nullptr;

    // ---- state ----
    bool NewDefinitionMode = false;
    TNodeRecord* DefinitionNode = nullptr;
    std::unique_ptr<TExpDefsList> DefinitionRows;
    // The chosen parameters in display order, owned; the grid's rows.
    std::vector<void*> SelectedEntries;
    std::int32_t IntervalMinutes = 0;
    bool ShowAllComponents = false;
    bool HintsOn = false;
    std::int32_t RangeSize = 16;
    TWizardPicker* Picker = nullptr;
    // The clock the page reads today and now from; tests set their own.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    TExpParEntry* Entry(int index) const;
    int EntryCount() const { return static_cast<int>(SelectedEntries.size()); }

    // ---- the definition ----
    void OpenDefinition(sys::WParam mode, TNodeRecord* node);
    void RowsChanged(TNotificationList* list);
    void GoNext();
    bool ValidateFilter();
    void SetDurationFromDates();
    // True when the server accepted the node and every row; refusals are reported and the grid
    // shows what the server holds.
    bool SaveDefinition(TNodeRecord* node);
    void btnExpSaveClick();
    // True when an opened definition the user may store differs from what it was when loaded or
    // last stored: its name, interval, duration or parameter rows.
    bool DefinitionChanged() const;
    // Leaving a changed definition asks whether to store it; false keeps the user on the page.
    bool MayLeave();
    void txtExpNameChange();
    void txtExpNameEnter();
    void txtExpNameExit();
    void txtIntervalEnter();
    void cboIntervalChange();
    void dateToChange();
    void FillChoiceCombos();

    // ---- the parameter step ----
    void SetClient(TVuskClient* session);
    void lstTerminalsClick();
    void FillGroupCombo();
    // Single choices of the groups the filters let through, each kind of several instances
    // first as ranges of `RangeSize`; the first choice is shown.
    void OfferGroupChoices(const std::vector<TScadaGroupItem*>& terminalGroups);
    void cboScadaGroupsClick();
    void AddParameterEntries(int index);
    bool IsParameterChosen(const TScadaGroupItem* group, std::uint32_t parID) const;
    void actAddParameterExecute();
    void actAddAllParametersExecute();
    void RemoveChosenEntry(int index);
    void actDelParameterExecute();
    void actDelAllParametersExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void UpdateActions();
    void mnuShowAllComponentsClick();
    void TntPopupMenu1Popup();
    void actShowHintsExecute();
    void GridCheckboxToggle(rtl::TObject* sender, int col, int row);
    void GridCanBoundEdit(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* entry, bool& allow);
    void GridGetBoundText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* entry,
                          QString& value, std::uint32_t& gradient);
    void GridGetHintText(rtl::TObject* sender, int col, int row, QString& value);
    void GridDblClick(rtl::TObject* sender);
    void GridRowMoved(rtl::TObject* sender, int from, int to);
    // The grid's rows follow the chosen entries.
    void RefreshGrid();

    // ---- the export ----
    void StartExport();
    // Period, interval and one column per value kind of each chosen entry, in order.
    void FillExportTask(TLogExportDataExTask& task) const;
    void PresetClick(QAction* item);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scope step's focus handlers; never consumes the event.
    bool ScopeEventFilter(QObject* watched, QEvent* event);
    void BuildParameterStep();
    void BuildGrid();
    void BuildScopeStep();
    void BuildFinishStep();
    void AttachToHost();
    void AddValueColumn(std::int32_t columnID, std::int32_t textID);
    void AddServerColumns();
    void ClearParameterList();
    bool IsChosenForWholeRange(const TWizardGroupChoice& choice, std::uint32_t parID) const;
    void MoveEntry(int step);
    int FirstSelectedDataRow() const;
    QString EntryName(const TExpParEntry* entry) const;
    void ClearSelectedEntries();
    void ShowNamePlaceholder();
    void ShowLoadedInterval(std::int32_t minutes, std::int32_t unit);
    void ShowLoadedPeriod(std::int32_t days);
    void SelectNumber(QComboBox* box, std::int32_t number);
    std::int32_t SelectedNumber(const QComboBox* box, std::int32_t none) const;
    bool CanEditDefinition() const;
    void ReportRefusal();
    // A changed definition left without a question is told, since its changes are gone.
    void TellDroppedChanges();
    void TakeStoredName();
    // What a save would store, comparable to an earlier look.
    QStringList DefinitionState() const;

    QPointer<TWizardSheet> ownSheet;
    std::unique_ptr<TWizardGroupChoices> groupChoices;
    std::vector<std::unique_ptr<TExpParEntry>> available;
    std::unique_ptr<bkv::controls::grids::TBrakvelListGrid> ownGrid;
    QPointer<QWidget> ownGridHost;
    std::int32_t columnsAdded = 0;
    std::int32_t definitionNodeID = 0;
    bool nameTyped = false;
    QString messageTexts[5];
    QString namePlaceholder;
    bool validating = false;
    QStringList storedState;
};
