/*
 * Finds the strategy interface behind a group implementation with a run-time cast and turns a
 * strategy's problem flags into short words.
 */
#include "client/StrategyGroupImpl.h"

#include "client/ScadaGroupImpl.h"

IStrategyGroupImpl* AsStrategyImpl(TScadaGroupImpl* impl)
{
    return dynamic_cast<IStrategyGroupImpl*>(impl);
}

QString StrategyProblemsText(std::uint32_t flags)
{
    QString text;
    if (flags & IStrategyGroupImpl::ProblemOff)
        text += QStringLiteral("Off,");
    if (flags & IStrategyGroupImpl::ProblemReferenceOrValue)
        text += QStringLiteral("ref/value,");
    if (flags & IStrategyGroupImpl::ProblemNotSupported)
        text += QStringLiteral("not sup,");
    // The last word takes no comma: flags 0x09 give "Off,SF", while 0x05 give "Off,not sup,".
    if (flags & IStrategyGroupImpl::ProblemSegmentFunction)
        text += QStringLiteral("SF");
    return text;
}
