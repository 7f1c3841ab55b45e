// programs.h - whether the outside programs that a test runs are installed,
// so that a machine without one skips that test and names the program
// instead of failing it.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

// The first of the programs that the shell cannot find; empty when all are
// there. The tests run them through the shell, so the shell is asked.
inline std::string missing_program(std::initializer_list<const char *> programs)
{
    for (const char *p : programs)
        if (std::system(("command -v " + std::string(p) + " >/dev/null 2>&1").c_str()) != 0) return p;
    return "";
}

// The message a skipped test gives.
inline std::string not_installed(const std::string &program)
{
    return program + " is not installed: the test needs it (make test installs it; tools/prereqs lists it)";
}
