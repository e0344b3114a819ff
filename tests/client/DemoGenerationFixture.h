#pragma once
#include "demo/plant/DemoInstallation.h"
#include "tests/client/SessionFixtures.h"
#include "tests/protocol/LoginFixtures.h"

// A session on the demo installation at the protocol generation the test is given, with what
// reaches the main form recorded; a session still online goes offline before it is freed.
class DemoGenerationFixture : public SessionFixture, public ::testing::WithParamInterface<std::uint16_t> {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;
    fake::DemoInstallation plant{server, GetParam()};

    void TearDown() override
    {
        if (session)
            session->SetOnline(false);
    }
};
