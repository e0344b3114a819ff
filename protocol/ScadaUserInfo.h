#pragma once
#include <QString>
#include <cstdint>

// Who is logged in through a connection: made by the login sequence from the server's answers.
class TScadaUserInfo {
public:
    std::uint32_t UserID = 0;
    QString UserName;
    QString FullName;
    std::int32_t Level = 0;
    std::int32_t MaxLevel = 0;
    std::uint32_t Rights = 0;
    std::uint8_t AccountFlags = 0;
    std::uint32_t MinuteSetting = 0;
    std::uint32_t LastReadMessageID = 0;
    // Chat messages to this user that they have not read yet.
    std::int32_t UnreadCount = 0;
    std::uint32_t LimitWord = 0;
    std::uint32_t ChatInfoWord = 0;
    std::uint32_t SessionUserKey = 0;
    std::uint8_t OptionByte1 = 0;
    std::uint8_t OptionByte2 = 0;
    // 1 when the record came in on a connection that the automatic connect started.
    std::uint8_t AutoConnected = 0;

    // Values of 60 and more are not minutes of an hour and are ignored.
    void SetMinuteSetting(std::uint32_t value)
    {
        if (value < 60)
            MinuteSetting = value;
    }
};
