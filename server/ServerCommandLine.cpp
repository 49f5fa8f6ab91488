/*
 * Turns the argument list into a ServerConfig and supplies the usage text, the default database
 * path and the creation of directories. Parsing starts from the defaults in ServerConfig,
 * overwrites one member per option and stops at the first bad argument. Conflicts between options,
 * such as --db with --store, are not judged here but when the store settings are resolved.
 */
#include "server/ServerCommandLine.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "server/Catalogue.h"
#include "util/LinkSettings.h"

namespace server {

namespace {

// Accepts digits only, so a sign or a space is refused, while leading zeros pass: "008" gives 8.
// The limit of 9 digits keeps the largest text, 999999999, within an int, so stoi cannot throw.
std::optional<int> ParsePositive(const std::string& text, int maximum) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    if (value < 1 || value > maximum) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// A variable that is set but empty counts as unset. The last fallback is relative to the working
// directory. The path is only composed here; its directories are made when the store is opened.
std::string DefaultDatabasePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != '\0') {
        return std::string(data) + "/quorvane/server.db";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/quorvane/server.db";
    }
    return "server.db";
}

// Makes each prefix that ends before a slash, outermost first, since mkdir creates one level at a
// time. For "/a/b/c.db" it makes "/a" and then "/a/b"; the last component is the file and is left
// alone. The search starts at 1 because the prefix before a leading slash would be empty. A bare
// file name has no slash and succeeds at once.
bool MakeParentDirectories(const std::string& filePath) {
    for (std::size_t at = filePath.find('/', 1); at != std::string::npos;
         at = filePath.find('/', at + 1)) {
        const std::string directory = filePath.substr(0, at);
        // EEXIST counts as success, as most levels usually exist and another process may make one
        // at the same moment. Mode 0700 gives new directories to the owner alone.
        if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Default values come from a fresh ServerConfig and the default path functions, so they follow a
// change there. The ranges, such as 1 to 256, are plain text and must be kept in step with the
// limits in ParseServerCommandLine by hand.
std::string ServerUsage() {
    const ServerConfig defaults;
    const std::string port = std::to_string(defaults.port);
    return "usage: quorvane-server [--listen HOST:PORT] [--db PATH | --store ADDRESS] "
           "[--ranking ADDRESS]\n"
           "                       [--share-port] [--key KEY] [--catalogue FILE] [--workers N]\n"
           "                       [--max-connections N] [--max-per-address N] [--quiet-ms N]\n"
           "                       [--silent-ms N]\n"
           "       quorvane-server admin [--db PATH | --store ADDRESS] [--ranking ADDRESS] "
           "COMMAND ...\n"
           "                       (quorvane-server admin help)\n"
           "Answers the game's requests (TCP) and takes its statistics (UDP) on one port.\n"
           "  --listen HOST:PORT     where to listen; port 0 takes a free port (default " +
           defaults.address + ":" + port +
           ")\n"
           "  --db PATH              the SQLite database, made when missing (default " +
           DefaultDatabasePath() +
           ")\n"
           "  --store ADDRESS        sqlite:PATH (the same as --db) or\n"
           "                         postgres://USER@HOST:PORT/DATABASE (default: "
           "$QUORVANE_STORE,\n"
           "                         else the SQLite database); the password never in the\n"
           "                         address: QUORVANE_STORE_PASSWORD, "
           "QUORVANE_STORE_PASSWORD_FILE\n"
           "                         or a PGPASSFILE\n"
           "  --ranking ADDRESS      redis://HOST:PORT[/DB]: the weekly rankings from Redis, with "
           "a\n"
           "                         PostgreSQL store only (default: $QUORVANE_RANKING; password:\n"
           "                         QUORVANE_RANKING_PASSWORD or QUORVANE_RANKING_PASSWORD_FILE)\n"
           "  --share-port           let several server processes listen on the same port\n"
           "                         (SO_REUSEPORT; the kernel spreads connections among them)\n"
           "  --key KEY              the 16-character field key (default: the "
           "QUORVANE_FIELD_KEY\n"
           "                         setting, else the built-in key)\n"
           "  --catalogue FILE       the catalogue seeded into a new database (default " +
           DefaultCataloguePath() +
           ")\n"
           "  --workers N            request threads, 1 to 256 (default " +
           std::to_string(defaults.workers) +
           ")\n"
           "  --max-connections N    open connections at once, 1 to 100000 (default " +
           std::to_string(defaults.maxConnections) +
           ")\n"
           "  --max-per-address N    open connections of one address (default: an eighth of\n"
           "                         --max-connections)\n"
           "  --quiet-ms N           how long an open last field may stay quiet, 1 to 2000 ms\n"
           "                         (default " +
           std::to_string(defaults.quietMs) +
           ")\n"
           "  --silent-ms N          how long a connection that has sent nothing is kept,\n"
           "                         1 to 600000 ms (default " +
           std::to_string(defaults.silentMs) + ")\n";
}

// Every option but --share-port takes the next argument as its value, whatever that looks like:
// "--db --key" sets the database path to "--key". When an option is repeated, the last one wins.
std::optional<ServerConfig> ParseServerCommandLine(const std::vector<std::string>& args,
                                                   std::string* error) {
    // The options that take a value. A new one needs an entry here and a branch below; with the
    // entry alone, it and its value would be accepted and dropped without an error.
    static const std::set<std::string> kOptions = {
        "--listen",          "--db",       "--key",
        "--catalogue",       "--workers",  "--max-connections",
        "--max-per-address", "--quiet-ms", "--silent-ms",
        "--store",           "--ranking"};
    ServerConfig config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--share-port") {
            config.sharePort = true;
            continue;
        }
        if (kOptions.count(option) == 0) {
            *error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            *error = option + " needs a value";
            return std::nullopt;
        }
        // Advancing the index here consumes the value, so the loop goes on with the next option.
        // The check above guarantees that the value exists.
        const std::string& value = args[++i];
        if (option == "--listen") {
            // Port 0 asks for a free port; the server prints the one it got.
            const bool anyPort = value.size() > 2 && value.compare(value.size() - 2, 2, ":0") == 0;
            std::string why;
            std::optional<game::ServerEndpoint> endpoint = game::ParseServerEndpoint(
                anyPort ? value.substr(0, value.size() - 1) + "1" : value, &why);
            if (endpoint && anyPort) {
                endpoint->port = 0;
            }
            if (!endpoint) {
                *error = "--listen \"" + value + "\": " + why;
                return std::nullopt;
            }
            config.address = endpoint->address;
            config.port = endpoint->port;
        } else if (option == "--db") {
            config.databasePath = value;
        } else if (option == "--store") {
            config.storeAddress = value;
        } else if (option == "--ranking") {
            config.rankingAddress = value;
        } else if (option == "--key") {
            // The length is counted in bytes, so a character outside ASCII counts as more than
            // one.
            if (value.size() != game::kFieldKeyLength) {
                *error = "--key needs exactly 16 characters";
                return std::nullopt;
            }
            config.key = value;
        } else if (option == "--catalogue") {
            config.cataloguePath = value;
        } else if (option == "--workers" || option == "--max-connections" ||
                   option == "--max-per-address" || option == "--quiet-ms" ||
                   option == "--silent-ms") {
            // The quiet window must stay well inside the client's 5 s wait for its reply.
            const int maximum = option == "--workers"     ? 256
                                : option == "--quiet-ms"  ? 2000
                                : option == "--silent-ms" ? 600000
                                                          : 100000;
            const std::optional<int> n = ParsePositive(value, maximum);
            if (!n) {
                *error = option + " needs a whole number from 1 to " + std::to_string(maximum);
                return std::nullopt;
            }
            // The last arm of this chain, and of the one for the maximum, stands for what remains,
            // so a new numeric option needs its own arm in both. Leaving out --max-per-address
            // keeps its 0, which cannot be given on the command line because ParsePositive starts
            // at 1.
            int& target = option == "--workers"           ? config.workers
                          : option == "--max-connections" ? config.maxConnections
                          : option == "--quiet-ms"        ? config.quietMs
                          : option == "--silent-ms"       ? config.silentMs
                                                          : config.maxConnectionsPerAddress;
            target = *n;
        }
    }
    return config;
}

}  // namespace server
