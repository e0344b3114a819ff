// Prints the stored form of a station password: the password is read from the first line of
// standard input (never from the command line, where other users could see it), without echo
// when typed at a terminal.
#include "foundation/PasswordHash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

std::string ReadLine()
{
    const bool typed = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (typed && tcgetattr(STDIN_FILENO, &saved) == 0) {
        std::cerr << "Password: " << std::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (typed) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    int iterations = DefaultPasswordHashIterations;
    if (argc == 3 && std::strcmp(argv[1], "--iterations") == 0) {
        iterations = std::atoi(argv[2]);
    } else if (argc != 1) {
        std::cerr << "usage: hashpassword [--iterations N] < password\n"
                     "Prints the value to store for a station password (pbkdf2-sha256, "
                  << DefaultPasswordHashIterations << " iterations unless told).\n";
        return 2;
    }
    if (iterations < 1 || iterations > MaxPasswordHashIterations) {
        std::cerr << "hashpassword: iterations must lie between 1 and " << MaxPasswordHashIterations << '\n';
        return 2;
    }
    const std::string password = ReadLine();
    if (password.empty()) {
        std::cerr << "hashpassword: an empty password is not stored\n";
        return 1;
    }
    const QString hash = MakePasswordHash(QString::fromStdString(password), iterations);
    if (hash.isEmpty()) {
        std::cerr << "hashpassword: no random salt could be made\n";
        return 1;
    }
    std::cout << hash.toStdString() << '\n';
    return 0;
}
