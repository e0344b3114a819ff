#pragma once
#include "gfx/BrakvelControl.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <vector>

class TScadaAppBaseTR;
namespace bkv::controls {
class TBrakvelHeatmap;
class TBrakvelImgButton;
class TBrakvelLabel;
class TBrakvelWindow;
namespace grids {
class TBrakvelListGrid;
}
} // namespace bkv::controls

// The alarm page of a chamber's cell view: an alarm log window with its grid and search bar above
// a heat-map window. Its layout and captions are fixed; it loads no alarms, so the grid stays
// empty and the heat map shows zero everywhere. Main thread only.
class TScadaAppAlarm : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t ApplicationType = 100;

    // `parent` is the box the page lies in; `owner` the control that made it (the cell view).
    TScadaAppAlarm(TBox* parent, BrakvelControls::TBrakvelControl* owner, TScadaAppBaseTR* app);
    ~TScadaAppAlarm() override;

    TScadaAppBaseTR* App = nullptr;
    BrakvelControls::TBrakvelControl* Owner = nullptr;
    // The dates handed to the heat map: never filled.
    std::vector<rtl::TDateTime> AlarmDates;
    TBox* Layout = nullptr;
    bkv::controls::TBrakvelWindow* LogWindow = nullptr;
    bkv::controls::grids::TBrakvelListGrid* LogGrid = nullptr;
    TBox* LogBar = nullptr;
    bkv::controls::TBrakvelLabel* SearchLabel = nullptr;
    bkv::controls::TBrakvelImgButton* CollapseButton = nullptr;
    bkv::controls::TBrakvelWindow* HeatmapWindow = nullptr;
    bkv::controls::TBrakvelHeatmap* Heatmap = nullptr;

    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);
};

// Installs the cell view's alarm page and registers the alarm application as its type.
void RegisterCellAlarmPage();
