/*
 * Hands each replayed input to ZUR_FUZZ_ENTRY, returning its result unchanged, and supplies
 * ZUR_FUZZ_CORPUS.
 */
#include "tests/fuzz/CorpusReplay.h"

int ZUR_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

int ReplayedEntry(const std::uint8_t* data, std::size_t size)
{
    return ZUR_FUZZ_ENTRY(data, size);
}

const char* ReplayedCorpus()
{
    return ZUR_FUZZ_CORPUS;
}
