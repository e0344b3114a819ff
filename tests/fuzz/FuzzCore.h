#pragma once
// The program's core for targets whose readers show texts: the application database with the
// texts, in English, and settings and user data in the run's scratch folder.
#include "app/core/CoreGlobals.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "tests/fuzz/FuzzScratch.h"

// Made on the first call, for the whole run.
inline TVuskCore& FuzzCore()
{
    static TVuskCore* core = [] {
        SetXmlSettingsFolder(FuzzScratchFolder().path());
        StartCoreUnit();
        auto* made = new TVuskCore(TVuskCoreSetup{{}, FuzzScratchFolder().filePath(QStringLiteral("userdata"))});
        made->SetLanguage(2);
        return made;
    }();
    return *core;
}
