#pragma once
#include <functional>

class TDefParameter;
class TTableParameters;

// Calls `visit` for every parameter definition in table order inside one update bracket of the
// table: its observers are told once, when the bracket closes, also after an error.
void VisitParametersInBracket(TTableParameters& parameters, const std::function<void(TDefParameter*)>& visit);
// Writes the definition; raises std::runtime_error when the database refused it.
void SaveParameterOrRaise(TTableParameters& parameters, TDefParameter* parameter);
