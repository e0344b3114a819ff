#pragma once
#include "platform/rtl/DateTime.h"

#include <QString>

#include <array>

class TBaseListItem;

// The captions and memos of one editor row in the five language slots, with their stamps.
struct TLanguageTexts {
    static constexpr int Slots = 5;

    std::array<QString, Slots> Text;
    std::array<rtl::TDateTime, Slots> TextModified{};
    std::array<QString, Slots> Memo;
    std::array<rtl::TDateTime, Slots> MemoModified{};
};

// A grid row that shows one definition record; models with more to show derive from it.
struct TRecordRow : TLanguageTexts {
    virtual ~TRecordRow() = default;

    TBaseListItem* Record = nullptr; // counted
};
