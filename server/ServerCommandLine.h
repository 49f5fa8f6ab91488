#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

// The server's command line:
//   quorvane-server [--listen HOST:PORT] [--db PATH | --store ADDRESS] [--ranking ADDRESS]
//                   [--share-port] [--key KEY] [--catalogue FILE] [--workers N]
//                   [--max-connections N] [--max-per-address N] [--quiet-ms N]
//   quorvane-server admin [--db PATH] COMMAND ...
struct ServerConfig {
    std::string address = "127.0.0.1";
    int port = 7101;
    std::string databasePath;        // --db: the same as --store sqlite:PATH
    std::string storeAddress;        // --store (StoreSettings.h); empty: QUORVANE_STORE
    std::string rankingAddress;      // --ranking; empty: QUORVANE_RANKING
    bool sharePort = false;          // several processes listen on one port (SO_REUSEPORT)
    std::optional<std::string> key;  // default: the field key setting
    std::string cataloguePath;       // default: DefaultCataloguePath()
    int workers = 8;
    int maxConnections = 512;
    int maxConnectionsPerAddress = 0;  // 0: an eighth of the bound
    int quietMs = 300;                 // the quiet window of an open last field
    int silentMs = 2000;               // how long a connection that sent nothing is kept
};

// $XDG_DATA_HOME/quorvane/server.db, else $HOME/.local/share/quorvane/server.db, else
// ./server.db.
std::string DefaultDatabasePath();
// Creates the missing directories above a file path; false when that fails.
bool MakeParentDirectories(const std::string& filePath);

// The configuration, or nothing with *error describing the first bad argument.
std::optional<ServerConfig> ParseServerCommandLine(const std::vector<std::string>& args,
                                                   std::string* error);

std::string ServerUsage();

}  // namespace server
