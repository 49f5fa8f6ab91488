#pragma once

#include <optional>
#include <string_view>

#include "server/Clock.h"
#include "server/store/Store.h"

namespace server {

// The longest statistics datagram kept; a longer one is malformed.
inline constexpr std::size_t kMaxStatisticBytes = 2048;

// Parses one usage-statistics datagram:
//   "8001".."8007": code&0000&user&fixed&value1&value2&items&YYYYMMDDhhmmss&os&osVersion&
//                   model&language&appVersion (no closing "&")
//   "8101":         code&0000&user&kind&text& (the text may itself hold "&")
// Nothing for anything else.
std::optional<StatisticRecord> ParseStatistic(std::string_view datagram, const CivilTime& now);

}  // namespace server
