#pragma once
#include <cstdint>

class TVisuParControl;
class TImplScadaGroupItem;
class TDefParameter;

// The bound group and definition of a control, as its writes find them.
struct TVisuWriteTarget {
    TImplScadaGroupItem* Group = nullptr;
    const TDefParameter* Definition = nullptr;
};

TVisuWriteTarget FindWriteTarget(const TVisuParControl& control);
// Whether the control's terminal is known, has device data and is online.
bool TerminalActive(const TVisuParControl& control);
// Shows the number as the control's new value at once and sends it to the server through the
// session's change set; sends nothing without a group and definition.
void WriteParValue(TVisuParControl& control, const TVisuWriteTarget& target, double number);
