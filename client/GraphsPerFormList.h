#pragma once
#include "client/DBNotificationList.h"

#include <functional>

class TFormsRecord;

// One line of a graph view (server table 13).
class TGraphPerFormRecord : public TDBRecord {
public:
    std::int32_t TerminalID = 0;
    std::uint16_t FormID = 0;
    std::uint32_t ScadaGroupID = 0;
    std::uint32_t ParID = 0;
    std::uint8_t Visible = 1;
    std::uint16_t Position = 0;
    double AxisMinimum = 0;
    double AxisMaximum = 0;
    std::uint32_t Color = 0;
    std::int32_t LineStyle = 0;
    std::int32_t LineWidth = 1;
    bool AxisRight = false;

    // Copies everything but `ID`, `Changed`, `FormID` and `AxisRight`.
    void Assign(const TGraphPerFormRecord& source);
};

// The lines of one graph form. Made for a form record, it takes the line order and the lines of
// the right axis from the form's "SortOrder" and "AxisRight" after every content.
class TGraphsPerFormList : public TDBNotificationList {
public:
    static constexpr std::uint16_t GraphsTableID = 13;
    static constexpr std::uint32_t LegacyRecordSize = 35;

    TGraphsPerFormList(TScadaConnection* connection, std::uint32_t formID);
    TGraphsPerFormList(TScadaConnection* connection, TFormsRecord* form);

    std::uint32_t FormID = 0;

    TGraphPerFormRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TGraphPerFormRecord*>(TDBNotificationList::FindByID(id));
    }
    TGraphPerFormRecord* LineAt(int index) const { return static_cast<TGraphPerFormRecord*>(RecordAt(index)); }
    bool DeleteGraph(TGraphPerFormRecord* line);
    void Unsubscribe() { SendRelease(FormID); }

    void RegisterHandlers() override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void LoadLegacy(TScadaConnection* connection, TScadaReply* reply) override;

protected:
    void OnLoaded(std::uint32_t headerA, std::uint32_t headerB) override;

private:
    void Setup(std::uint32_t formID);
    // Fills `line` from a received line, marking it changed when a shown field differs.
    static void StoreLine(TGraphPerFormRecord& line, const TGraphPerFormRecord& received);

    TFormsRecord* form = nullptr;
};

// Reads `count` legacy graph lines of 35 bytes; each goes to `sink` with its index (its
// `TerminalID` left 0). Returns the number read.
int ReadLegacyGraphs(const std::uint8_t* bytes, std::size_t length, std::uint32_t count,
                     const std::function<void(std::uint32_t index, const TGraphPerFormRecord& line)>& sink);
