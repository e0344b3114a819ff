#include "localdb/DefAlarm.h"

#include "localdb/SysDB.h"

namespace {

constexpr std::uint32_t AlarmCodeMask = 0x3FFF;

bool SameCode(const TDefAlarm& alarm, std::uint32_t code)
{
    return alarm.AlarmCode == (code & AlarmCodeMask);
}

} // namespace

QString TDefAlarm::FormatAlarmText(std::uint16_t info) const
{
    QString text = Text;
    text.replace(QStringLiteral("%a"), QString::number(info), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%l"), QString::number(info & 0xFF), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%h"), QString::number(info >> 8), Qt::CaseInsensitive);
    if (info != 0 && text == Text)
        text += QStringLiteral(" (Info=%1)").arg(info);
    return text;
}

void TDefAlarm::AssignTo(rtl::TObject* destination) const
{
    TDefAlarm* target = &AssignRecordBase(*this, destination);
    target->FK_AppID = FK_AppID;
    target->SetLink(Link());
    target->AlarmCode = AlarmCode;
    target->FK_TextID = FK_TextID;
    target->FK_MemoID = FK_MemoID;
    target->VersionBegin = VersionBegin;
    target->VersionEnd = VersionEnd;
    target->Text = Text;
    target->MemoText = MemoText;
}

TDefAlarm* FindAlarmDefForApp(const rtl::TList& alarms, std::int32_t appID, std::uint32_t code, std::uint32_t version,
                              bool generic)
{
    TDefAlarm* candidate = nullptr;
    for (int i = 0; i < alarms.Count(); ++i) {
        auto* alarm = static_cast<TDefAlarm*>(alarms.Get(i));
        if (!SameCode(*alarm, code))
            continue;
        if (alarm->FK_AppID == appID && alarm->IsForVersion(version))
            return alarm;
        if (generic && alarm->FK_AppID == 0)
            candidate = alarm;
    }
    return candidate ? candidate : SysDB->UnknownAlarm;
}

TDefAlarm* FindAlarmDefForGroup(const rtl::TList& alarms, std::int32_t groupID, std::uint32_t code,
                                std::uint32_t version)
{
    for (int i = 0; i < alarms.Count(); ++i) {
        auto* alarm = static_cast<TDefAlarm*>(alarms.Get(i));
        if (alarm->FK_GroupID == groupID && SameCode(*alarm, code) && alarm->IsForVersion(version))
            return alarm;
    }
    return SysDB->UnknownAlarm;
}
