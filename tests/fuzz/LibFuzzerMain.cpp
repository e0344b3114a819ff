#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

int ZUR_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

// Code under test may expect a Qt application object, as it has in the program.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return ZUR_FUZZ_ENTRY(data, size);
}
