#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// What another program a test ran wrote on its standard output, whether it ended in time, and its
// exit code (-1 when a signal ended it).
struct TProgramRun {
    bool Ended = false;
    int ExitCode = -1;
    QByteArray Output;
};

// Runs `program` (looked up on the path when it names no folder) to its end, reading its standard
// output; one not ended after `limitMs` is killed. It gets `environment` ("NAME=value" each), or
// the test's own environment when that is empty. Started with posix_spawn, not QProcess: QProcess
// starts its child with a clone that shares the test's memory until the exec, and the thread
// checker then does its bookkeeping for a fork on the test's own main thread, which from then on
// it no longer sees take a lock: it reports races that are none and misses real ones.
inline TProgramRun RunProgram(const QString& program, const QStringList& arguments, int limitMs,
                              const QStringList& environment = {})
{
    TProgramRun run;
    const auto terminated = [](std::vector<std::string>& words) {
        std::vector<char*> pointers;
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        return pointers;
    };
    std::vector<std::string> words{QFile::encodeName(program).toStdString()};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument).toStdString());
    std::vector<char*> argv = terminated(words);
    std::vector<std::string> variables;
    for (const QString& variable : environment)
        variables.push_back(variable.toLocal8Bit().toStdString());
    std::vector<char*> envp = terminated(variables);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t child = -1;
    const int started = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(),
                                      environment.isEmpty() ? environ : envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (started != 0) {
        ::close(output[0]);
        return run;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point givenUp = Clock::now() + std::chrono::milliseconds(limitMs);
    const auto leftMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(givenUp - Clock::now()).count();
    };
    bool closed = false;
    char buffer[4096];
    while (!closed && leftMs() > 0) {
        pollfd readable{output[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(leftMs())) <= 0)
            continue;
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got > 0)
            run.Output.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            closed = true;
    }
    ::close(output[0]);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && leftMs() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return run;
    }
    // Ended in time however it ended, as what it wrote is what a test reads: a sanitized probe
    // whose leak check cannot run inside its sandbox still told what it was refused.
    run.Ended = ended == child;
    run.ExitCode = run.Ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
