#include "gfx/BrakvelGraphics.h"
#include "gfx/SharedFonts.h"

#include <gtest/gtest.h>

namespace {

// The graphics start-up and the shared fonts, as the program has them once its main window exists.
class GraphicsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        StartBrakvelGraphics();
        CreateSharedFonts();
    }
    void TearDown() override
    {
        FreeSharedFonts();
        StopBrakvelGraphics();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

} // namespace
