#pragma once
#include "apps/base/ScadaAppBase.h"

#include <cstdint>

class TAppHolidayControl;
class TfrmModal;

// The holiday application: a modal dialog per server in which an operator edits the weekend
// days of each site and the server's holidays. One instance, made on first use.
class TScadaAppHolidays : public TScadaAppBaseTR {
public:
    static constexpr std::int32_t ApplicationType = 2;
    // Holidays are written from this user level.
    static constexpr std::int32_t WriteLevel = 20;

    // Shows the dialog for the session and returns when it is closed; nothing without a session.
    void Execute(TVuskClient* session) override;
    // Applies the weekend days and posts the holidays; closes the dialog only when the server
    // took every change.
    void OkClick();
    void CloseRequested();

    // Set while the dialog is open.
    TAppHolidayControl* Control = nullptr;
    TfrmModal* Form = nullptr;

private:
    TVuskClient* session = nullptr;
};

void RegisterHolidaysApp();
