/*
 * Brackets bulk work on the parameter table and turns a refused write into an error. The bracket
 * is a scope object: its constructor begins the update and its destructor ends it.
 */
#include "defeditor/model/ParameterWrites.h"

#include "defeditor/model/RecordUndo.h"
#include "localdb/DefParameter.h"
#include "localdb/TableParameters.h"

// Keeps a reference, so the table has to outlive the bracket.
TTableUpdate::TTableUpdate(TBaseTableList& table) : table(table)
{
    table.BeginUpdate();
}

TTableUpdate::~TTableUpdate()
{
    table.EndUpdate();
}

void VisitParametersInBracket(TTableParameters& parameters, const std::function<void(TDefParameter*)>& visit)
{
    const TTableUpdate update(parameters);
    for (int i = 0; i < parameters.Count(); ++i)
        visit(static_cast<TDefParameter*>(parameters.Get(i)));
}

void SaveParameterOrRaise(TTableParameters& parameters, TDefParameter* parameter)
{
    if (!parameters.SaveItem(parameter))
        TRecordUndo::Refused(QStringLiteral("parameter definition %1 (PN %2) not written").arg(parameter->ID).arg(parameter->PN));
}
