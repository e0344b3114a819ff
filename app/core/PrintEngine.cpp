#include "app/core/PrintEngine.h"

namespace {

std::unique_ptr<IPrintEngine>& Engine()
{
    static std::unique_ptr<IPrintEngine> engine;
    return engine;
}

} // namespace

IPrintEngine* VuskPrinter()
{
    return Engine().get();
}

void SetVuskPrinter(std::unique_ptr<IPrintEngine> engine)
{
    Engine() = std::move(engine);
}
