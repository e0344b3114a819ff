/*
 * Keeps one process-wide editor run that callers replace or execute without depending on the
 * editor itself.
 */
#include "client/ParsValueEditHook.h"

namespace {
TParsValueEditRun& InstalledRun()
{
    // Built on first use, so a run can be installed even during static initialization.
    static TParsValueEditRun run;
    return run;
}
} // namespace

void SetParsValueEditRun(TParsValueEditRun run)
{
    InstalledRun() = std::move(run);
}

TParsValueEditResult ExecuteParsValueEdit(bkv::parvalue::TParValue3& value, TParameterInfoList& selection,
                                          TScadaConnection* connection, const TParsValueEditOptions& options)
{
    const TParsValueEditRun& run = InstalledRun();
    if (!run)
        return {1, 0};
    return run(value, selection, connection, options);
}
