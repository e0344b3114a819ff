#pragma once
#include "devices/tools/BaseToolSubApp.h"

#include <cstdint>
#include <vector>

namespace rtl {
class TObject;
}
class TTaskGroup;

// One register of a Modbus master's map: the controller value a master finds at `Register`.
struct TQVRegisterEntry {
    std::uint16_t Register;
    bool Writable;
    std::uint16_t ParameterNumber;
    // The device that owns the parameter; 0 for a parameter of the controller itself.
    std::uint32_t Link;
};

// The work of a controller interface that serves a Modbus master (the slave protocol): two tasks
// each write one fixed register map into the controller's QV register groups (definition 761 on
// its terminal, one group per register) through the session's parameter handler. It has no
// control, paints nothing and has no cyclic work.
class TToolSubApp_QVBus : public TBaseToolSubApp {
public:
    static constexpr std::int32_t TaskGroupID = 2000;
    static constexpr std::int32_t TaskVKO = 3;
    static constexpr std::int32_t TaskVKR = 4;
    static constexpr std::uint32_t RegisterGroupDefinition = 761;
    static constexpr std::uint16_t RegisterSegmentFunction = 297;

    TToolSubApp_QVBus(TToolApp_Tarn* tool, TDeviceInterfaceItem* item);
    ~TToolSubApp_QVBus() override;

    void Step(bool& idle) override { idle = true; }
    void HeaderPaint(ui::TCanvas&, const rtl::TRect&) override {}

    void TaskClick(rtl::TObject* sender);
    // Writes the map's registers in order; the user is told of registers left out and of a
    // register that failed, which ends the map. True when every register was written.
    bool WriteMap(const std::vector<TQVRegisterEntry>& map);
    void WriteMapVKO() { WriteMap(MapVKO()); }
    void WriteMapVKR() { WriteMap(MapVKR()); }

    static std::vector<TQVRegisterEntry> MapVKO();
    static std::vector<TQVRegisterEntry> MapVKR();
    // The index word of a register's group: the segment function and (register - 100) mod 400.
    static std::uint32_t GroupIndexWord(std::uint16_t reg);

    TTaskGroup* TaskGroup = nullptr;

private:
    enum class TWriteResult { Written, Skipped, Failed };
    TWriteResult WriteRegister(const TQVRegisterEntry& entry);
};
