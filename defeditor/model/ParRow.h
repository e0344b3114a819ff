#pragma once
#include "defeditor/model/LanguageTexts.h"
#include "localdb/DefParameter.h"

#include <QString>

#include <cstdint>

// A row of the parameter grid: one parameter record with its warnings, fold and tick state.
struct TParRow : TRecordRow {
    static constexpr std::uint8_t OverlapMark = 0x04;
    static constexpr std::uint8_t VersionOrderCheck = 0x01;
    static constexpr std::uint8_t LimitsCheck = 0x02;
    static constexpr std::uint8_t IoUnitCheck = 0x04;

    std::uint8_t Marks = 0;
    std::uint8_t Checks = 0;
    // Scratch copies of Marks and Checks while the overlaps are worked out.
    std::uint8_t WorkMarks = 0;
    std::uint8_t WorkChecks = 0;
    // 0: a stored record; 1: a parameter not stored yet (posting adds it).
    std::int32_t Kind = 0;
    // False while the other rows of its PN are folded under it.
    bool Expanded = false;
    // The ParID belongs to the application group's selection.
    bool Ticked = false;
    // The Lijst column of enumeration parameters.
    QString ListText;

    TDefParameter& Parameter() const { return *static_cast<TDefParameter*>(Record); }
};
