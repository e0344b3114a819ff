#pragma once
#include "controls/GridVariants.h"
#include "gfx/BrakvelControl.h"
#include "model/ParValue3.h"
#include "platform/rtl/List.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class THostedPanel;
class QAction;
class QWidget;
namespace ui {
struct THintInfo;
}
class TDefParameter;
class TExTerminalDevice;
class TScadaGroupItem;
class TScadaGroupsList;
class TVuskClient;
class TAlarmItem;
namespace BrakvelControls {
class TBrakvelTabSet;
class TBrakvelTimeSelector;
} // namespace BrakvelControls
namespace bkv::controls {
class TBrakvelLabel;
}

// One alarm line of a terminal's alarm configuration: a group of segment function 302 naming a
// monitored object (its target) and an alarm code, with the alarm's settings as the group's values.
struct TAlarmConfigItem {
    TScadaGroupItem* Group = nullptr;
    bkv::parvalue::TParValue3 Target;
    std::int32_t Code = 0;
    QString Caption;
    QString ObjectText;
    std::int32_t CaptionWidth = 0;
    QString Memo;
    std::int32_t SortValue = 0;
    bool TargetPresent = false;

    void ResolveTexts(TVuskClient* client, TExTerminalDevice* terminal, TScadaGroupsList* groups);
    std::uint16_t TargetSegmentFunction() const;
    std::uint16_t TargetInstance() const;
};

using TAlarmConfigItems = std::vector<std::unique_ptr<TAlarmConfigItem>>;

// The rows the grid shows; owns nothing.
class TAlarmConfigList : public std::vector<void*> {
public:
    bool RelevantOnly = true;
    TAlarmConfigItem* Item(int index) const { return static_cast<TAlarmConfigItem*>((*this)[static_cast<std::size_t>(index)]); }
};

// One selected grid cell handed to the value editor.
struct TAlarmCfgSelectedCell {
    TScadaGroupItem* Group = nullptr;
    const TDefParameter* Parameter = nullptr;
    std::int32_t SelectionIndex = 0;
};

constexpr std::uint16_t AlarmConfigSegmentFunction = 302;

// The parameters of an alarm-configuration group by number.
namespace alarmcfgparameters {
constexpr int TargetParameter = 1;
constexpr int CodeParameter = 2;
constexpr int LevelParameter = 3;
constexpr int RegisteredParameter = 4;
constexpr int ReferenceParameter = 5;
constexpr int DelayParameter = 6;
constexpr int CycleCountParameter = 7;
constexpr int CyclePeriodParameter = 8;
} // namespace alarmcfgparameters

// Rebuilds `items` from the terminal's alarm-configuration groups (filter 0: every target).
void BuildAlarmConfigItems(TAlarmConfigItems& items, TScadaGroupsList* groups, std::uint16_t filter,
                           TExTerminalDevice* terminal, TVuskClient* client);
// The last item of that target number and code; null when none.
TAlarmConfigItem* FindAlarmConfigItem(const TAlarmConfigItems& items, std::uint32_t number, std::uint16_t code);
// The grid's parameter numbers by column id (0 for the columns without one).
int AlarmConfigColumnParameter(int columnId);

// The owner-drawn control that shows and edits the alarm configuration of one terminal: a general
// page (the window in which non-urgent alarms are signalled and the minutes after which
// acknowledged alarms are removed) and a grid with one row per alarm line.
class TKPTObject;

class TAlarmCfgControl : public BrakvelControls::TBrakvelControl {
public:
    explicit TAlarmCfgControl(TBox* owner = nullptr);
    ~TAlarmCfgControl() override;

    TAlarmConfigItems Items;
    TAlarmConfigList Rows;
    TBox* GeneralPage = nullptr;
    QAction* RelevantOnlyItem = nullptr;
    TVuskClient* Client = nullptr;
    bkv::controls::grids::TBrakvelListGrid* Grid = nullptr;
    QWidget* HostForm = nullptr;
    std::int32_t TerminalID = -1;
    BrakvelControls::TBrakvelTabSet* TabSet = nullptr;
    TBox* SignalBox = nullptr;
    TBox* AutoRemoveBox = nullptr;
    bkv::controls::TBrakvelLabel* AutoRemoveMinutes = nullptr;
    BrakvelControls::TBrakvelTimeSelector* SignalSince = nullptr;
    BrakvelControls::TBrakvelTimeSelector* SignalTill = nullptr;
    QMenu* PopupMenu() const { return popupMenu.get(); }

    void BuildLayout();
    void TranslateTexts();
    void BuildGrid(std::int32_t userLevel);
    void SelectTab(int index);
    void TabSetChange();
    void RelevantOnlyClick();
    void RemoveItemClick();
    void ExportExcelClick();
    // The default alarm configuration file and the copy from another terminal; each sends what
    // differs as one change set, from session level 11 on.
    void ExportToFile();
    void ImportFromFile();
    // Each value of the file that its setting cannot hold (below or above the limits the value
    // editor applies at the session's level), one line each; empty when all can be sent.
    QString SettingsOutOfLimits(const TKPTObject& tree, std::uint16_t version) const;
    void CopyFromTerminal();
    // Whether the session may change alarm settings; says why not when it may not.
    bool SettingsWritable() const;
    // Refills `Rows` from `Items` by the relevant-only rule.
    void FillRows();
    const TDefParameter* GetCellParameter(int column, int row) const;
    void GetSelectedParameters(std::vector<TAlarmCfgSelectedCell>& list) const;
    void LocateAlarm(const TAlarmItem* alarm);
    QString CellText(int columnId, const TAlarmConfigItem* item) const;
    void SortRows(int columnId, bool descending);

    // ---- grid events ----
    void GridGetBoundText(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* ptr,
                          QString& value, rtl::TColor& gradient);
    void GridBoundDrawCell(rtl::TObject* sender, QPainter& g, bkv::controls::grids::TBrakvelColumn* column, void* ptr,
                           rtl::TRect& rect, QColor& brushText, bkv::controls::grids::TGridDrawState2 state,
                           bool& defaultDraw);
    void GridCanBoundEdit(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* ptr, bool& allow);
    void GridCanEditModify(rtl::TObject* sender, bkv::controls::grids::TBrakvelColumn* column, void* ptr, bool& allow);
    void GridGetHintText(rtl::TObject* sender, int col, int row, QString& value);
    void GridDblClick(rtl::TObject* sender);
    void GridColumnSort(rtl::TObject* sender);
    void GridKeyDown(std::uint16_t key);
    void GridShowHint(QString& hint, bool& canShow, ui::THintInfo& info);
    // The hint a cell gives and how long it stays; false when it gives none.
    bool CellHint(int col, int row, QString& text, int& hideAfterMs) const;

    static constexpr std::int32_t AlarmCfgLevelTextID = 99303;
    static constexpr std::int32_t AlarmCfgRegisteredTextID = 99304;
    static constexpr std::int32_t AlarmCfgCloneTextID = 99305;
    static constexpr std::int32_t SettingsLevelTextID = 99309;
    static constexpr std::int32_t SettingsLevel = 11;

private:
    void TabSetChanged(BrakvelControls::TBrakvelControl* sender, bool interactive);
    void GridKeyEvent(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState shift);
    void EditSelectedCells();
    // Sends the pending change set when something was added to it and repaints, else drops it.
    void FinishChangeSet(bool changed);
    std::vector<std::pair<bkv::controls::TBrakvelLabel*, int>> translatedLabels;
    std::unique_ptr<QMenu> popupMenu;
};

// Binds the control to a terminal: its lines, its grid and the page shown.
void LoadAlarmConfiguration(TAlarmCfgControl* control, std::int32_t terminalId, bool hideTabs, std::uint16_t filter);
// The modal alarm configuration window of one terminal; nothing for terminal -1.
void ShowAlarmConfiguration(TVuskClient* session, std::int32_t terminalId, std::uint16_t filter);
// A dialog panel holding the control in a UI host of its own (object name "hostAlarmSettings").
THostedPanel* NewAlarmCfgPanel(TAlarmCfgControl& control);
// Writes every line to a new workbook with one sheet "Alarmen", which the desktop opens.
void ExportAlarmConfigToExcel(const TAlarmConfigItems& items);
