/*
 * Owns one control and does nothing on Execute; the destructor stands here, where the control's
 * type is complete.
 */
#include "apps/base/ControlAppSingleton.h"

#include "gfx/BrakvelControl.h"

TControlAppSingleton::TControlAppSingleton(std::unique_ptr<BrakvelControls::TBrakvelControl> control)
    : control(std::move(control))
{
}

TControlAppSingleton::~TControlAppSingleton() = default;

void TControlAppSingleton::Execute(TVuskClient*)
{
}
