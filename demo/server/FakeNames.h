#pragma once
#include "demo/server/FakeTables.h"

// The fake server's names that the tests write unqualified.
using fake::FakeServer;
using fake::FakeTables;
using fake::Frame;
using fake::Message;
using fake::U16;
using fake::U32;
