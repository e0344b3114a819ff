#include "localdb/DefApplication.h"

#include "localdb/SysDB.h"
#include "model/KPTObject.h"

TDefApplication::TDefApplication() : Layout(std::make_unique<TKPTObject>()) {}
TDefApplication::~TDefApplication() = default;


void TDefApplication::UpdateLastUpdate(rtl::TDateTime time)
{
    if (time > LastUpdate)
        LastUpdate = time;
}

TVersionEntry* TDefApplication::FindVersion(const TDefApplication* application, std::uint32_t version)
{
    TVersionEntry* found = application ? application->Versions.FindAtMost(version) : nullptr;
    return found ? found : SysDB->FallbackVersionEntry.get();
}

void TDefApplication::AssignTo(rtl::TObject* destination) const
{
    TDefApplication* target = &AssignRecordBase(*this, destination);
    target->Caption = Caption;
    target->InternalName = InternalName;
    target->Manager = Manager;
    target->AlarmIdent = AlarmIdent;
    target->ExportedDate = ExportedDate;
    Versions.AssignTo(&target->Versions);
    target->GroupOrder = GroupOrder;
}

TDefApplication* FindApplicationByType(std::int32_t at)
{
    TDefApplication* found = nullptr;
    if (static_cast<std::int16_t>(at) != 0) {
        for (int i = 0; i < SysDB->Applications->Count(); ++i) {
            auto* application = static_cast<TDefApplication*>(SysDB->Applications->Get(i));
            if (static_cast<std::int16_t>(application->AT) == static_cast<std::int16_t>(at))
                found = application;
        }
    }
    return found ? found : SysDB->InvalidApplication;
}
