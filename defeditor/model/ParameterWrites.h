#pragma once
#include <functional>

class TBaseTableList;
class TDefParameter;
class TTableParameters;

// Holds a table list's change signal for as long as it lives: its observers are told once, when
// it ends, also after an error.
class TTableUpdate {
public:
    explicit TTableUpdate(TBaseTableList& table);
    ~TTableUpdate();
    TTableUpdate(const TTableUpdate&) = delete;
    TTableUpdate& operator=(const TTableUpdate&) = delete;

private:
    TBaseTableList& table;
};

// Calls `visit` for every parameter definition in table order inside one update bracket of the
// table: its observers are told once, when the bracket closes, also after an error.
void VisitParametersInBracket(TTableParameters& parameters, const std::function<void(TDefParameter*)>& visit);
// Writes the definition; raises std::runtime_error when the database refused it.
void SaveParameterOrRaise(TTableParameters& parameters, TDefParameter* parameter);
