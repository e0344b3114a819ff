#pragma once
#include <QString>

#include <QStringList>
#include <memory>
#include <mutex>

// The lines a demo installation (or the demo's stations) logs, kept for a test. Shared with the
// server's threads, which may still log after the test has ended.
class DemoLogLines {
public:
    template <class Demo>
    static std::shared_ptr<DemoLogLines> Attach(Demo& plant)
    {
        auto log = std::make_shared<DemoLogLines>();
        plant.SetLog([log](const QString& line) {
            std::lock_guard lock(log->guard);
            log->lines << line;
        });
        return log;
    }
    QStringList Lines() const
    {
        std::lock_guard lock(guard);
        return lines;
    }
    void Clear()
    {
        std::lock_guard lock(guard);
        lines.clear();
    }

private:
    mutable std::mutex guard;
    QStringList lines;
};
