#pragma once
#include "devices/tools/TickTimer.h"
#include "foundation/OrderedIDList.h"

#include <cstdint>

class TBaseToolApp;
class TTool_FanItem;

// The fans on a controller's RS-485 buses: read from its fan table field by field, one request
// per step, then their status words polled in rounds every 5000 ms. From firmware 4.20 the table
// is flat (each index names its bus and bus address); before, each bus has a group of 8192
// indexes that starts with its fan count.
class TTool_FansList : public TOrderedIDList {
public:
    static constexpr std::uint32_t PollInterval = 5000;
    static constexpr std::uint32_t GroupCountProperty = 0x15000000;
    static constexpr std::uint32_t FanNrProperty = 0x15010001;
    static constexpr std::uint32_t SegmentProperty = 0x15010003;
    static constexpr std::uint32_t CoolerProperty = 0x15010004;
    static constexpr std::uint32_t StatusProperty = 0x15010005;
    static constexpr std::uint32_t BusProperty = 0x15010011;
    static constexpr std::uint16_t GroupSize = 8192;
    // `State` values besides the reading states.
    static constexpr int StateIdle = 0;
    static constexpr int StateStart = 1;
    static constexpr int StateEnumerated = -1;
    static constexpr int StateRound = 100;
    static constexpr int StateStatus = 101;

    explicit TTool_FansList(TBaseToolApp* owner);
    ~TTool_FansList() override;

    void Step(bool& idle);
    TTool_FanItem* AddFan(std::uint16_t fanNr, std::uint16_t index);
    // Forgets the fans; a pass under way goes on from where it is.
    void Clear() override;
    // Forgets the fans and counts them again from the start, as on a new session.
    void Restart();
    TTool_FanItem* Item(int index) const;

    TTickTimer PollTimer{PollInterval};
    std::uint16_t Cursor = 0;
    std::uint16_t GroupCount = 0;
    std::uint8_t ReadAddress = 0;
    std::uint8_t ReadInterface = 0;
    std::uint16_t ReadSegment = 0;
    std::uint16_t ReadCoolerPos = 0;
    std::uint16_t ReadCoolerNr = 0;
    int State = StateStart;
    TBaseToolApp* const ToolApp;
    bool Enumerated = false;

private:
    int Read(std::uint32_t property, std::uint16_t& value);
    void ReadField(std::uint32_t property, int next);
    void StoreFan(std::uint16_t fanNr, bool bracket);
    void ReadStatus();
    TTool_FanItem* FindByIndex(std::uint16_t index) const;
};
