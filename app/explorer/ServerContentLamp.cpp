/*
 * Puts the lamp application's forms into the system forms group of a server's first site. Nothing
 * happens without the local database, the application's layout or that group. The layout is built
 * first, because the forms are then made from the same layout object.
 */
#include "app/explorer/ServerContent.h"

#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/LampForms.h"
#include "app/explorer/LampLayout.h"
#include "app/explorer/NodeHost.h"
#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"

namespace {

constexpr std::int32_t FirstSite = 1;

} // namespace

void TServerContentBuilder::BuildLampApplication(TNodeServer& server, std::uint32_t terminal)
{
    if (!SysDB)
        return;
    TDefApplication* application = FindApplicationByType(LampApplicationType);
    TNodeHost* host = server.GetHostGroup(TNodeHost::SystemForms, FirstSite);
    if (!application || !application->Layout || !host)
        return;
    BuildLampLayout(*application->Layout);
    BuildLampForms(server, *application->Layout, host, terminal);
}
