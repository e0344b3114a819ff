#pragma once
#include <cstddef>
#include <cstdint>

// The corpus replay is compiled once for every replay program; each program supplies its fuzz
// entry function and its seed corpus folder (ReplayTarget.cpp).
int ReplayedEntry(const std::uint8_t* data, std::size_t size);
const char* ReplayedCorpus();
