// quorvane-assetgen: generates the game's asset tree from the recipes, checks a tree for
// missing referenced files, and draws a contact sheet of a tree.
#include <iostream>
#include <string>
#include <vector>

#include "tools/assetgen/CommandLine.h"

int main(int argc, char** argv) {
    return quorvane::assetgen::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                              std::cout, std::cerr);
}
