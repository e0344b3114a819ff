#pragma once
#include <bitset>
#include <cstdint>

class TBaseNode;
class TBaseToolApp;

// A part of a tool that belongs to one function of the device's function table, made by the
// factory registered for that function id. The tool resets it once, steps it until it is ready
// and then runs it on every poll.
class TBaseToolAppModule {
public:
    TBaseToolAppModule(TBaseToolApp* toolApp, std::uint16_t id) : ToolApp(toolApp), Id(id) {}
    virtual ~TBaseToolAppModule() = default;

    virtual void Reset() {}
    virtual void Step(bool& idle) { static_cast<void>(idle); }
    virtual void Run() {}
    virtual void NodeSelected(TBaseNode* node) { static_cast<void>(node); }

    TBaseToolApp* const ToolApp;
    const std::uint16_t Id;
    bool Ready = true;
    std::bitset<256> NodeKinds;
};
