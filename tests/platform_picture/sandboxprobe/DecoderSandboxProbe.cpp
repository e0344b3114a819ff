// decoder_sandbox_probe <file> <port>: enters the decoder's sandbox, then tries to change the file
// and to connect to the port on 127.0.0.1, and prints one line per try: its name and "done" or
// "refused" with the error.
#include "platform/picture/DecoderSandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

void Try(const char* name, const std::function<int()>& attempt)
{
    errno = 0;
    if (attempt() >= 0)
        std::printf("%s: done\n", name);
    else
        std::printf("%s: refused (%s)\n", name, std::strerror(errno));
}

int ConnectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* file = argv[1];
    const int port = std::atoi(argv[2]);
    const picture::TDecoderSandbox sandbox = picture::EnterDecoderSandbox();
    std::printf("landlock %d, filter %s\n", sandbox.LandlockAbi, sandbox.Filtered ? "on" : "off");
    Try("truncate", [&] { return ::truncate(file, 0); });
    Try("open to truncate", [&] { return ::open(file, O_WRONLY | O_TRUNC | O_CLOEXEC); });
    Try("open to write", [&] { return ::open(file, O_WRONLY | O_CLOEXEC); });
    Try("chmod", [&] { return ::chmod(file, 0777); });
    Try("utime", [&] { return ::utimensat(AT_FDCWD, file, nullptr, 0); });
    Try("setxattr", [&] { return ::setxattr(file, "user.probe", "x", 1, 0); });
    Try("removexattr", [&] { return ::removexattr(file, "user.kept"); });
    Try("connect", [&] { return ConnectTo(port); });
    // What a decoder needs is still there.
    Try("thread", [] {
        std::thread([] {}).join();
        return 0;
    });
    std::fflush(stdout);
    return 0;
}
