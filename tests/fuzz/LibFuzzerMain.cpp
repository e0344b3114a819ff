#ifdef ZUR_FUZZ_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

int ZUR_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

#ifdef ZUR_FUZZ_GUI
namespace {

// The entropic schedule's bookkeeping grows with the features an input reaches: a target that
// builds and draws a whole view spent most of each run in it, at a third of the runs a second and
// less coverage in the same time. A schedule named on the command line wins. The fuzzer reads its
// flags after this initialisation, so an added one counts like a typed one.
void PreferPlainSchedule(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-entropic=", 10) == 0)
            return;
    static char plain[] = "-entropic=0";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, plain);
    arguments.push_back(nullptr);
    *argv = arguments.data();
    ++*argc;
}

} // namespace
#endif

// Code under test may expect a Qt application object, as it has in the program.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
#ifdef ZUR_FUZZ_GUI
    PreferPlainSchedule(argc, argv);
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
