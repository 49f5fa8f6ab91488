#pragma once

#include <string>
#include <string_view>

namespace server {

// The profile's columns as a table definition adds them to the players table, from the key
// table: ", column TYPE NOT NULL DEFAULT ..." for each key with a column; numbers (level 1,
// everything else 0) take the store's integer type.
std::string ProfileColumnsSql(std::string_view integerType);

}  // namespace server
