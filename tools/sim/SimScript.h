#pragma once

#include <iosfwd>
#include <string>

#include "tools/sim/SimCommand.h"

class GameDriver;

// Runs quorvane-sim commands (SimCommand.h) against a GameDriver, one line at a time, in
// order. Each `state` prints one JSON line on `out` and flushes it at once, so that another
// program can drive the simulator interactively; each failure prints one line
// "error: line N: ..." on `err` and the script goes on with the next line.
class SimScript {
public:
    SimScript(GameDriver& driver, std::ostream& out, std::ostream& err)
        : m_driver(driver), m_out(out), m_err(err) {}

    // False when the line was refused (and reported).
    bool RunLine(const std::string& line);
    // Every line of `in`; returns the number of refused lines.
    int Run(std::istream& in);

private:
    bool Execute(const SimCommand& command, std::string& error);
    void Report(const std::string& error);

    GameDriver& m_driver;
    std::ostream& m_out;
    std::ostream& m_err;
    int m_lineNumber = 0;
};
