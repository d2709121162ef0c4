/*
 * Gets a password from a named file or, failing that, from the terminal, where a scoped guard
 * holds echo off while the line is typed.
 */
#include "cli/PasswordReader.h"

#include "cli/CliError.h"
#include "core/FileText.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace inkvane {
namespace {

std::string firstLine(const std::string& text)
{
    // Either character ends the line, so a file saved with "\r\n" leaves no stray "\r" in the
    // password.
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// Switches terminal echo off while it lives.
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // active_ becomes true only if the settings were read and changed, so the destructor
            // does not write back settings it never saved.
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (active_) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

std::string PasswordReader::read(const std::optional<std::string>& passwordFile)
{
    if (passwordFile) {
        return firstLine(FileText::read(*passwordFile));
    }
    if (!isatty(STDIN_FILENO)) {
        throw CliError("no terminal to read the password from; use --password-file FILE (or - for standard input)", 2);
    }
    return readFromTerminal();
}

std::string PasswordReader::readFromTerminal()
{
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    std::string password;
    {
        // The scope ends right after the line is read, which restores echo before anything else
        // happens. The typed Enter was not echoed, hence the newline written below.
        EchoOff echoOff;
        std::getline(std::cin, password);
    }
    std::fputc('\n', stderr);
    return password;
}

}  // namespace inkvane
