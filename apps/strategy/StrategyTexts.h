#pragma once
#include "model/ParValue3.h"

#include <QString>

class TEnumRecord;
class TStrategy;

// The enumeration a strategy's values name: the one called EnumName when UnitType is 1 or 2;
// none otherwise or when the definitions hold no such enumeration.
const TEnumRecord* GetStrategyEnum(const TStrategy& strategy);
// A number in the general floating-point form.
QString OnStrategyNumberText(double number);
// The name of the enumeration item whose id is the number truncated, when the strategy's values
// come from an enumeration that has it; otherwise the number in the general form.
QString StrategyValueText(const TStrategy& strategy, double number);
// The value formatted for the strategy's target in the unit of the value's quantity; with
// `joined` the unit follows the number.
QString FormatStrategyValue(const TStrategy& strategy, const bkv::parvalue::TParValue3& value, bool joined);
