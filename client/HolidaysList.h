#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/DateTime.h"

#include <QString>

// A named day or period of server table 24, optionally repeating every year.
class THolidayRecord : public TDBRecord {
public:
    std::uint32_t SelectorID = 0;
    QString Name;
    rtl::TDateTime Date = 0;
    rtl::TDateTime EndDate = 0;
    std::uint8_t Yearly = 0;

    void Assign(const THolidayRecord& source);
    // The name; a yearly holiday adds a space and the year of its date.
    QString GetCaption() const;
};

// The next occurrence of a yearly date that lies before `now`: the same day in the year after
// now's year, or for 29 February the next leap day counted in four-year steps from its own year.
rtl::TDateTime NextYearlyOccurrence(rtl::TDateTime date, rtl::TDateTime now);

// The replica of server table 24, kept in date order.
class THolidaysList : public TDBNotificationList {
public:
    static constexpr std::uint16_t HolidaysTableID = 24;

    explicit THolidaysList(TScadaConnection* connection);

    THolidayRecord* FindByID(std::int32_t id) const
    {
        return static_cast<THolidayRecord*>(TDBNotificationList::FindByID(id));
    }
    THolidayRecord* HolidayAt(int index) const { return static_cast<THolidayRecord*>(RecordAt(index)); }
    // Deletes a holiday; a yearly one takes every yearly holiday of the same day and month with it.
    bool DeleteHoliday(THolidayRecord* holiday);

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void OnResubscribe(TScadaConnection* connection, TScadaReply* reply) override;

protected:
    void BeforeNotify() override;

private:
    bool DeleteOne(THolidayRecord* holiday);
};
