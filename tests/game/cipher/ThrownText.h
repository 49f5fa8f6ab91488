#pragma once

#include <functional>
#include <string>

#include "cipher/Rijndael.h"

namespace game_test {

// The text of the cipher error the action throws; "(nothing thrown)" when it throws none.
inline std::string ThrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const game::CCipherError& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

}  // namespace game_test
