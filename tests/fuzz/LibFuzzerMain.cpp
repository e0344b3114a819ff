#ifdef ZUR_FUZZ_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <cstddef>
#include <cstdint>

int ZUR_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

// Code under test may expect a Qt application object, as it has in the program.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
#ifdef ZUR_FUZZ_GUI
    // Widgets draw offscreen: the fuzzer never opens a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
#else
    static QCoreApplication app(*argc, *argv);
#endif
    return 0;
}

#ifdef ZUR_FUZZ_GUI
// The font library keeps the caches it makes on first use until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return ZUR_FUZZ_ENTRY(data, size);
}
