#pragma once
#include "demo/plant/DemoPlant.h"

#include <QByteArray>

#include <cstdint>

namespace fake {

// The demo's answer to a period table ('L'17): each requested row's series sampled hourly from
// the plant and aggregated per interval as the row asks: average, total, minimum or maximum.
class DemoReportSeries {
public:
    explicit DemoReportSeries(const DemoPlant& plant) : plant(plant) {}

    // The tree of the answer to a request payload; empty for a request that cannot be read.
    QByteArray Answer(const QByteArray& payload, double nowLocal) const;

private:
    const DemoPlant& plant;
};

} // namespace fake
