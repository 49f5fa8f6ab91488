#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "server/Clock.h"

namespace server {

// `quorvane-server admin ...`: operator commands on the server's database, safe to run while
// the server runs (the database is in write-ahead-log mode).
//   notice set --id ID --ko TEXT --en TEXT [--type T] [--amount N] [--item N] [--lang L]
//              [--from YYYYMMDD] [--until YYYYMMDD]
//   notice clear [--lang L]          notice show
//   reward grant PLAYER --money N [--message TEXT]
//   reward grant PLAYER --item N --count N [--message TEXT]
//   version accept V | version refuse V | version unlisted accept|refuse | version list
//   player show PLAYER
//   ranking show [this|last|YYYYMMDD]
//   stats show
// args are the words after "admin". Returns the process exit code: 0 done, 1 the command
// failed (no such player, storage error), 2 bad arguments (with the usage on err).
int RunAdmin(const std::vector<std::string>& args, const Clock& clock, std::ostream& out,
             std::ostream& err);

}  // namespace server
