#include "defeditor/model/ParameterWrites.h"

#include "defeditor/model/RecordUndo.h"
#include "localdb/DefParameter.h"
#include "localdb/TableParameters.h"

void VisitParametersInBracket(TTableParameters& parameters, const std::function<void(TDefParameter*)>& visit)
{
    parameters.BeginUpdate();
    struct TEnd {
        TTableParameters& list;
        ~TEnd() { list.EndUpdate(); }
    } end{parameters};
    for (int i = 0; i < parameters.Count(); ++i)
        visit(static_cast<TDefParameter*>(parameters.Get(i)));
}

void SaveParameterOrRaise(TTableParameters& parameters, TDefParameter* parameter)
{
    if (!parameters.SaveItem(parameter))
        TRecordUndo::Refused(QStringLiteral("parameter definition %1 (PN %2) not written").arg(parameter->ID).arg(parameter->PN));
}
