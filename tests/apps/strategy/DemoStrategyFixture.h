#pragma once
// A session on the demo installation whose strategy groups bind to the strategy implementations.
#include "tests/views/table/TableFixtures.h"

#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/GroupImplRegistry.h"

class DemoStrategy : public OperatorSessionFixture {
protected:
    void SetUp() override
    {
        ClearGroupImplRegistry();
        RegisterStrategyImpls();
        RegisterAlternativeClockImpl();
        OperatorSessionFixture::SetUp();
    }
    void TearDown() override
    {
        OperatorSessionFixture::TearDown();
        ClearGroupImplRegistry();
    }
    TImplScadaGroupItem* Group(std::uint32_t id) const
    {
        TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
        return list ? list->FindGroup(id) : nullptr;
    }
    // The day strategy of the lights.
    TZuzudEdirStrategy* Lights() const
    {
        TImplScadaGroupItem* group = Group(20);
        return group ? dynamic_cast<TZuzudEdirStrategy*>(group->Implementation) : nullptr;
    }
};
