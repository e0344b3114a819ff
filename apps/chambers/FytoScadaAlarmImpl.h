#pragma once
#include "apps/chambers/FytoBaseControl.h"
#include "controls/BrakvelCustomGrid.h"

#include <cstdint>
#include <vector>

class QImage;
class TAlarmItem;
class TNotificationList;
class TScadaGroupImpl;
class TZuzudEdirDidevoru;
namespace bkv::controls::grids {
class TBrakvelListGrid;
}

// The climate-chamber application's one alarm panel: a green rounded tile titled "Alarms" with
// the current alarms of every watched chamber's terminal, newest first. It observes the alarm
// replica of every session involved and rebuilds its rows on each change.
class TFytoScadaAlarmImpl : public TFytoBaseControl {
public:
    struct TWatchRecord {
        std::int32_t ChamberNumber = -1;
        TScadaGroupImpl* Implementation = nullptr;
        std::int32_t TerminalID = 0;
        TVuskClient* Session = nullptr;
    };

    explicit TFytoScadaAlarmImpl(TScadaAppDidevoru* app);
    ~TFytoScadaAlarmImpl() override;

    // The rows: alarms of the replicas, which own them.
    std::vector<void*> Alarms;
    std::vector<TWatchRecord> WatchList;
    const QImage* CheckGlyph = nullptr;
    bkv::controls::grids::TBrakvelListGrid* Grid = nullptr;
    // The distinct sessions of the watch records, in watch-list order.
    std::vector<TVuskClient*> Sessions;
    // The room of the widest terminal name among the rows, measured when they are rebuilt.
    double TerminalNamesWidth = 0;
    // The watched terminals are known to have no alarm: only then the empty list says so.
    bool KnownWithoutAlarms = false;

    void AddChamber(TZuzudEdirDidevoru* impl, TVuskClient* session, std::int32_t terminalId);
    // Forgets the chamber's records, and the session's replica when no record uses it any more.
    void RemoveChamber(TScadaGroupImpl* impl);

    void Realign() override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void Build(BrakvelControls::TBrakvelControl* parent) override;
    void Refresh() override;

    void OnAlarmsChanged(TNotificationList* list);
    // Where the alarm text of a row `width` wide begins: after the terminal names, which take at
    // most a third of the row.
    double AlarmTextLeft(double width) const;
    void AlarmDrawCell(rtl::TObject* sender, QPainter& g, bkv::controls::grids::TBrakvelColumn* column, void* item,
                       rtl::TRect& rect, QColor& textColor, bkv::controls::grids::TGridDrawState2 state,
                       bool& defaultDraw);

private:
    // A terminal's alarm summary changed: what the server says of it may change the claim of none.
    static void OnClientEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                              std::intptr_t argument);
    bool Watches(TVuskClient* session) const;
    void PaintNoAlarms(QPainter& g) const;
};
