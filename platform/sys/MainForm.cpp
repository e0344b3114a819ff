#include "platform/sys/MainForm.h"

#include <atomic>

namespace sys {

namespace {
std::atomic<MessageTarget*> mainForm{nullptr};
}

MessageTarget* MainFormTarget()
{
    return mainForm.load();
}

void SetMainFormTarget(MessageTarget* target)
{
    mainForm.store(target);
}

} // namespace sys
