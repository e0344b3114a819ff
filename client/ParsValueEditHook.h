#pragma once
#include "model/ParValue3.h"

#include <cstdint>
#include <functional>

class TParameterInfoList;
class TScadaConnection;

// How the value editor frame runs when a group implementation opens it with a value of its own.
struct TParsValueEditOptions {
    bool SendChanges = true;      // the apply step sends the change set
    bool ReasonAndHistory = true; // the frame asks for a reason and shows the change history
};

// The frame's answer: `Refusal` not 0 when it could not be prepared for the selection; `Applied`
// 0 nothing applied, 1 applied and sent, 2 applied and sent with the unit type or enumeration
// name changed.
struct TParsValueEditResult {
    std::int32_t Refusal = 0;
    std::int32_t Applied = 0;
    bool operator==(const TParsValueEditResult&) const = default;
};

// Prepares the frame for the selection, shows it modally and, when the user confirms, applies the
// entered value, which it also leaves in `value`.
using TParsValueEditRun = std::function<TParsValueEditResult(bkv::parvalue::TParValue3& value,
                                                             TParameterInfoList& selection,
                                                             TScadaConnection* connection,
                                                             const TParsValueEditOptions& options)>;

// The value editor installs its run at start-up; tests script one. Without one every run is
// refused (the frame cannot be prepared).
void SetParsValueEditRun(TParsValueEditRun run);
TParsValueEditResult ExecuteParsValueEdit(bkv::parvalue::TParValue3& value, TParameterInfoList& selection,
                                          TScadaConnection* connection, const TParsValueEditOptions& options);
