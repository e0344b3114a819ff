#ifdef ZUR_FUZZ_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

int ZUR_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

namespace {

// Flags of the fuzzer a target runs with unless the command line names them. The fuzzer reads its
// flags after this initialisation, so an added one counts like a typed one. A target may name its
// own (ZUR_FUZZ_FLAGS), such as a time-out and a memory limit that make cost a finding.
//
// For a widget target: the entropic schedule's bookkeeping grows with the features an input
// reaches: a target that builds and draws a whole view spent most of each run in it, at a third
// of the runs a second and less coverage in the same time. And Qt keeps what widgets, fonts and
// pictures first need for the rest of the process, so nearly every input ends holding more memory
// than it began with: the fuzzer then ran it again and searched the whole heap for leaks, most of
// each run and a tenth of the runs a second. Leaks still show when the corpus replays under the
// address sanitizer.
void PreferFlags(int* argc, char*** argv)
{
    static std::vector<std::string> flags;
#ifdef ZUR_FUZZ_GUI
    flags = {"-entropic=0", "-detect_leaks=0"};
#endif
#ifdef ZUR_FUZZ_FLAGS
    std::istringstream own(ZUR_FUZZ_FLAGS);
    for (std::string flag; own >> flag;)
        flags.push_back(flag);
#endif
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    for (std::string& preferred : flags) {
        char* flag = preferred.data();
        const std::size_t nameLength = std::strchr(flag, '=') - flag + 1;
        const bool named = std::any_of(arguments.begin() + 1, arguments.end(),
                                       [&](const char* given) { return std::strncmp(given, flag, nameLength) == 0; });
        if (!named)
            arguments.insert(arguments.begin() + 1, flag);
    }
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
}

} // namespace

// Code under test may expect a Qt application object, as it has in the program.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PreferFlags(argc, argv);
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
