#pragma once
#include <QString>

#include <cstdint>

// What the parameter groups and the client extensions use of the application core: its event
// channels, its texts and its popup messages. The core implements it and installs itself at
// start-up; tests install a fake. Main thread only.
class IClientCore {
public:
    // (data, source id, channel, code, argument); the argument is a number or an address.
    using TEventCallback = void (*)(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                    std::intptr_t argument);

    // Popup kinds.
    static constexpr int PopupPlain = 0;
    static constexpr int PopupInformation = 1;
    static constexpr int PopupWarning = 2;
    static constexpr int PopupError = 3;

    // The channel on which the user's rights change.
    static constexpr std::uint8_t RightsChannel = 1;
    // Channels and codes the groups raise.
    static constexpr std::uint8_t ServerChannel = 2;
    static constexpr std::uint8_t GroupsChangedCode = 1;
    // The session's values may have been lost on the way (a frame was dropped), and are proved
    // again by values that came whole.
    static constexpr std::uint8_t ValuesUnsureCode = 8;
    static constexpr std::uint8_t ValuesProvenCode = 9;

    virtual ~IClientCore() = default;

    virtual void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) = 0;
    // Removes every subscription with that data pointer.
    virtual void UnsubscribeEvents(void* data) = 0;
    // Calls every subscriber of the channel before it returns.
    virtual void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                             std::intptr_t argument) = 0;
    // The text in the current language (else language 2, else 1); empty when none has it.
    virtual QString GetText(std::int32_t textId) const = 0;
    virtual void ShowPopupMessage(const QString& text, int kind, const QString& caption) = 0;

    // A local date-time as the views show it: the time alone for today, a word for the days
    // around today with the time, else date and time.
    virtual QString RelativeDateTimeText(double dateTime) const;
    // The user's per-form settings (form 0: the program's own); reading gives false when the
    // setting does not exist.
    virtual bool ReadFormSetting(std::int32_t /*formId*/, const QString& /*name*/, QString& /*value*/) const
    {
        return false;
    }
    virtual void WriteFormSetting(std::int32_t /*formId*/, const QString& /*name*/, const QString& /*value*/) {}
};

// The installed core, or null (then events go nowhere, texts are empty and popups are not shown).
IClientCore* ClientCore();
void SetClientCore(IClientCore* core);

// The same through the installed core.
void NotifyClientEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument);
QString ClientText(std::int32_t textId);
void ShowClientPopup(const QString& text, int kind, const QString& caption = {});
// The core's relative date-time text; without a core the plain date-time text.
QString ClientRelativeDateTimeText(double dateTime);
