/*
 * Keeps one program-wide editor function in a function-local static, created on first use, so it
 * can be installed even during static initialisation.
 */
#include "app/core/ParMetaDataEditHook.h"

namespace {

TParMetaDataEditHook& InstalledMetaDataEditor()
{
    static TParMetaDataEditHook hook;
    return hook;
}

} // namespace

void SetParMetaDataEditHook(TParMetaDataEditHook hook)
{
    InstalledMetaDataEditor() = std::move(hook);
}

void EditParMetaData(TVuskClient* session, TParameterInfoList& selection)
{
    if (const TParMetaDataEditHook& hook = InstalledMetaDataEditor())
        hook(session, selection);
}
