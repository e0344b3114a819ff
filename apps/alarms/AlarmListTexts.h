#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The texts every alarm list shares, rebuilt when the language changes: the address prefix, the
// two button hints and the five status labels with their pixel widths (measured on the next paint
// after a rebuild).
class TAlarmListTexts {
public:
    static constexpr std::int32_t NoAlarmRightTextID = 99300;
    static constexpr std::int32_t AlarmIDTextID = 99301;
    static constexpr std::int32_t RowChangedTextID = 141810;

    QString AddressPrefix;
    QString ConfirmHint;
    QString ResetHint;
    QString AlarmIDCaption;
    std::array<QString, 5> StatusTexts;
    std::array<int, 5> StatusWidths{};

    void RebuildWhenLanguageChanged();
    void Rebuild();

private:
    std::int32_t builtFor = -1;
};

TAlarmListTexts& AlarmListTexts();
