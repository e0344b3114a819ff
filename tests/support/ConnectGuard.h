#pragma once
#include <cstdint>

// Every test program refuses a TCP connect to a port that no socket of its own holds (a fake
// server listening, or holding its port while it does not) and that no test allowed, and fails
// the running test at once, naming it and the port: a session left on the default host and port
// would otherwise reach whatever server listens there.
void GuardConnects();

// A server the test started in another process listens on `port`.
void AllowConnectsTo(std::uint16_t port);
