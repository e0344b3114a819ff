#include "devices/tools/RequestPacer.h"

#include "platform/sys/TickCount.h"

#include <algorithm>

void TRequestPacer::NewStep()
{
    std::erase_if(line, [](const TAsker& a) { return !a.askedThisStep; });
    for (TAsker& a : line)
        a.askedThisStep = false;
}

bool TRequestPacer::MayGo(std::uint64_t asker)
{
    const std::uint32_t now = sys::GetTickCount();
    std::erase_if(line, [&](const TAsker& a) { return a.key != asker && now - a.askedTick > GoneMs; });
    const auto found = std::find_if(line.begin(), line.end(), [&](const TAsker& a) { return a.key == asker; });
    if (found == line.end())
        line.push_back({asker, true, now});
    else
        *found = {asker, true, now};
    return line.front().key == asker && interval.Check();
}

void TRequestPacer::Went(std::uint64_t asker)
{
    Left(asker);
    interval.Restart();
}

void TRequestPacer::Left(std::uint64_t asker)
{
    std::erase_if(line, [&](const TAsker& a) { return a.key == asker; });
}
