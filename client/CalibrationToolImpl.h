#pragma once
#include "client/ScadaGroupImpl.h"

// The implementation of the calibration tool's groups: the default behaviour of its base.
class TZuzudEdirCalibrationTool : public TScadaGroupImpl {
public:
    using TScadaGroupImpl::TScadaGroupImpl;
};

// Registers the calibration tool for group definition 2044; called once at start-up.
void RegisterCalibrationToolImpl();
