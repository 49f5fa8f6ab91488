/*
 * Turns script text into calls on the game driver. Run feeds each line to RunLine, which parses it
 * and hands a valid command to Execute; a parse error and a driver refusal both end in Report. The
 * driver keeps its state between lines, so a command acts on whatever the earlier ones left
 * behind.
 */
#include "tools/sim/SimScript.h"

#include <istream>
#include <ostream>

#include "tools/sim/GameDriver.h"
#include "tools/sim/SimState.h"

void SimScript::Report(const std::string& error) {
    m_err << "error: line " << m_lineNumber << ": " << error << '\n' << std::flush;
}

bool SimScript::RunLine(const std::string& line) {
    // Counted before parsing, so blank lines count too and the number in an error matches the line
    // in the input.
    ++m_lineNumber;
    const SimParse parse = ParseSimCommand(line);
    if (parse.IsBlank()) {
        return true;
    }
    // Starts as the parser's message and is passed to Execute to fill in, so one Report call
    // serves both kinds of failure.
    std::string error = parse.error;
    if (parse.command && Execute(*parse.command, error)) {
        return true;
    }
    Report(error);
    return false;
}

int SimScript::Run(std::istream& in) {
    int refused = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!RunLine(line)) {
            ++refused;
        }
    }
    return refused;
}

bool SimScript::Execute(const SimCommand& command, std::string& error) {
    // The indexing below is unchecked: a command must carry as many numbers as its case reads,
    // three for kItems, two for kDown, one for kTap.
    const std::vector<int>& n = command.numbers;
    switch (command.kind) {
        case SimCommand::Kind::kSeed:
            m_driver.SetSeed(command.seedSeconds);
            return true;
        case SimCommand::Kind::kItems:
            m_driver.SetItems({n[0], n[1], n[2]});
            return true;
        case SimCommand::Kind::kLevels:
            m_driver.SetLevels(n[0], n[1], n[2]);
            return true;
        case SimCommand::Kind::kStart:
            return m_driver.Start(error);
        case SimCommand::Kind::kDown:
            return m_driver.Down(n[0], n[1], error);
        case SimCommand::Kind::kMove:
            return m_driver.Move(n[0], n[1], error);
        case SimCommand::Kind::kUp:
            return m_driver.Up(error);
        case SimCommand::Kind::kPress:
            return m_driver.Press(n[0], n[1], error);
        case SimCommand::Kind::kTap:
            return m_driver.TapSlot(n[0], error);
        case SimCommand::Kind::kMenu:
            return m_driver.TapMenu(error);
        case SimCommand::Kind::kBack:
            m_driver.Back();
            return true;
        case SimCommand::Kind::kTapWidget:
            return m_driver.TapWidget(command.widgetName, error);
        case SimCommand::Kind::kWait:
            m_driver.Advance(command.seconds);
            return true;
        case SimCommand::Kind::kSettle:
            return m_driver.Settle(error);
        case SimCommand::Kind::kFinish:
            return m_driver.Finish(error);
        case SimCommand::Kind::kState:
            m_out << FormatStateJson(m_driver.State()) << '\n' << std::flush;
            return true;
    }
    // Reached only by a kind with no case above; the line then counts as refused.
    error = "unhandled command";
    return false;
}
