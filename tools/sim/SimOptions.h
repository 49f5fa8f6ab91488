#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The command line of quorvane-sim:
//   quorvane-sim [FILE | -]      commands from FILE, or from standard input
//   quorvane-sim --bot [--games N] [--seed N] [--items A,B,C] [--levels T,S,C]
//                                the bot plays N games (default 1) and prints each game's
//                                counters; game k (from 0) is seeded with N + k, by default
//                                with the current time + k
struct SimOptions {
    std::string scriptPath;  // empty or "-": standard input
    bool bot = false;
    int games = 1;
    std::optional<std::int64_t> seed;
    std::array<int, 3> items = {-1, -1, -1};
    std::array<int, 3> levels = {0, 0, 0};
    bool help = false;
};

class SimUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SimUsageError naming the first wrong argument.
SimOptions ParseSimOptions(const std::vector<std::string>& arguments);

// "A,B,C": three whole numbers within [least, most]; throws SimUsageError naming `option`.
std::array<int, 3> ParseTriple(const std::string& option, const std::string& text, int least,
                               int most);

const char* SimUsage();
