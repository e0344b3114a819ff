#include "localdb/BaseVersionedItem.h"

#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"

#include <algorithm>

TBaseVersionedItem::~TBaseVersionedItem()
{
    SetLink(nullptr);
}

rtl::TDateTime TBaseAppChildItem::GetLastChange() const
{
    return std::max(Modified, ChildChangeStamp);
}

void TBaseAppChildItem::SetAppID(std::int32_t id)
{
    if (id == FK_AppID && Link())
        return;
    FK_AppID = id;
    SetLink(SysDB && SysDB->Applications ? SysDB->Applications->FindByID(id) : nullptr);
}

TDefApplication* TBaseAppChildItem::Application() const
{
    return static_cast<TDefApplication*>(Link());
}
