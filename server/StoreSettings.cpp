/*
 * Decides where the server keeps its data, then opens it. ResolveStoreSettings merges arguments,
 * environment and passwords into one StoreSettings, which OpenConfiguredStore and DescribeStore
 * read. An empty postgresUrl means SQLite throughout, and a ranking is set only beside a
 * PostgreSQL address. Passwords are read into fields of their own, apart from the addresses.
 */
#include "server/StoreSettings.h"

#include <cstdlib>
#include <fstream>

#include "base/Log.h"
#include "server/ServerCommandLine.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace server {

namespace {

// Unset and empty look the same to callers, so an empty variable falls through to the next source.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A secret from the variable, else from the first line of the file the _FILE variable
// names; false when that file cannot be read.
bool ReadSecret(const char* variable, std::string* secret, std::string* error) {
    *secret = Environment(variable);
    if (!secret->empty()) {
        return true;
    }
    const std::string fileVariable = std::string(variable) + "_FILE";
    const std::string path = Environment(fileVariable.c_str());
    // Neither variable being set is a success with an empty secret, as a password is optional.
    if (path.empty()) {
        return true;
    }
    std::ifstream file(path);
    // An empty file fails here because getline reads nothing, while a file whose first line is
    // blank gives an empty secret.
    if (!file || !std::getline(file, *secret)) {
        *error = "cannot read the password file named by " + fileVariable + " (" + path + ")";
        return false;
    }
    // getline removes only the line feed, so a file with CRLF line ends would leave a carriage
    // return as part of the password.
    if (!secret->empty() && secret->back() == '\r') {
        secret->pop_back();
    }
    return true;
}

// The user-information part of scheme://[userinfo@]host...: empty when there is none.
std::string UserInformation(const std::string& url, std::size_t afterScheme) {
    const std::size_t end = url.find_first_of("/?#", afterScheme);
    const std::string authority =
        url.substr(afterScheme, end == std::string::npos ? end : end - afterScheme);
    const std::size_t at = authority.rfind('@');
    return at == std::string::npos ? std::string() : authority.substr(0, at);
}

}  // namespace

// Settings change only on success. A SQLite address clears postgresUrl, since that member decides
// which store is opened; a PostgreSQL address can leave sqlitePath as it was.
bool ParseStoreAddress(const std::string& text, StoreSettings* settings, std::string* error) {
    if (text.rfind("sqlite:", 0) == 0) {
        const std::string path = text.substr(7);
        if (path.empty()) {
            *error = "the store sqlite:PATH needs a path";
            return false;
        }
        settings->sqlitePath = path;
        settings->postgresUrl.clear();
        return true;
    }
    for (const char* scheme : {"postgres://", "postgresql://"}) {
        const std::size_t length = std::string(scheme).size();
        if (text.compare(0, length, scheme) != 0) {
            continue;
        }
        // A password can stand after a colon in the user information or as a query parameter,
        // first or later. Only the user part is searched for the colon, because the one before the
        // port is allowed.
        const std::string user = UserInformation(text, length);
        const std::size_t query = text.find('?');
        const bool passwordInQuery =
            query != std::string::npos && (text.find("?password=", query) != std::string::npos ||
                                           text.find("&password=", query) != std::string::npos);
        if (user.find(':') != std::string::npos || passwordInQuery) {
            *error =
                "the PostgreSQL address must not hold the password (process arguments are "
                "visible to every user): give it in QUORVANE_STORE_PASSWORD, "
                "QUORVANE_STORE_PASSWORD_FILE or a PGPASSFILE";
            return false;
        }
        if (text.size() == length) {
            *error = "the PostgreSQL address needs a host";
            return false;
        }
        settings->postgresUrl = text;
        return true;
    }
    *error =
        "the store must be sqlite:PATH or postgres://USER@HOST:PORT/DATABASE, not \"" + text + "\"";
    return false;
}

std::optional<RedisTarget> ParseRankingAddress(const std::string& text, std::string* error) {
    const std::string scheme = "redis://";
    if (text.compare(0, scheme.size(), scheme) != 0) {
        *error = "the ranking must be redis://HOST:PORT[/DB]";
        return std::nullopt;
    }
    if (!UserInformation(text, scheme.size()).empty()) {
        *error =
            "the Redis address must not hold a user or password: give the password in "
            "QUORVANE_RANKING_PASSWORD or QUORVANE_RANKING_PASSWORD_FILE";
        return std::nullopt;
    }
    std::string rest = text.substr(scheme.size());
    RedisTarget target;
    const std::size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        const std::string database = rest.substr(slash + 1);
        if (database.empty() || database.size() > 4 ||
            database.find_first_not_of("0123456789") != std::string::npos) {
            *error = "the Redis database must be a number";
            return std::nullopt;
        }
        target.database = std::stoi(database);
        rest = rest.substr(0, slash);
    }
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        // The order matters: stoi throws on an empty text, on one that does not start with a
        // number and on one too large for an int, and the earlier tests stop those first.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
            std::stoi(port) > 65535) {
            *error = "the Redis port must be a number from 1 to 65535";
            return std::nullopt;
        }
        target.port = std::stoi(port);
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) {
        *error = "the Redis address needs a host";
        return std::nullopt;
    }
    target.host = rest;
    return target;
}

std::optional<StoreSettings> ResolveStoreSettings(const std::string& storeArgument,
                                                  const std::string& databaseArgument,
                                                  const std::string& rankingArgument,
                                                  std::string* error) {
    StoreSettings settings;
    // Set before anything is parsed, so it stays in force when no argument or variable names a
    // store.
    settings.sqlitePath = DefaultDatabasePath();
    if (!storeArgument.empty() && !databaseArgument.empty()) {
        *error = "--db and --store name the store twice: give one";
        return std::nullopt;
    }
    // An argument hides the environment variable. The --db path gets the sqlite: prefix so that
    // both options go through the same parser.
    const std::string store = !storeArgument.empty()      ? storeArgument
                              : !databaseArgument.empty() ? "sqlite:" + databaseArgument
                                                          : Environment("QUORVANE_STORE");
    if (!store.empty() && !ParseStoreAddress(store, &settings, error)) {
        return std::nullopt;
    }
    const std::string ranking =
        !rankingArgument.empty() ? rankingArgument : Environment("QUORVANE_RANKING");
    if (!ranking.empty()) {
        // Needs the store address parsed above. The test also applies to a ranking that comes from
        // the environment: with a SQLite store it stops the start instead of being ignored.
        if (settings.postgresUrl.empty()) {
            *error =
                "--ranking needs a PostgreSQL store (--store postgres://...): the embedded "
                "store ranks in its own process";
            return std::nullopt;
        }
        settings.ranking = ParseRankingAddress(ranking, error);
        // The first test guards the dereference in the second, and whichever fails has already
        // filled in the error.
        if (!settings.ranking ||
            !ReadSecret("QUORVANE_RANKING_PASSWORD", &settings.ranking->password, error)) {
            return std::nullopt;
        }
    }
    // Read only for PostgreSQL, so an unreadable password file does not stop a server that uses
    // SQLite.
    if (!settings.postgresUrl.empty() &&
        !ReadSecret("QUORVANE_STORE_PASSWORD", &settings.postgresPassword, error)) {
        return std::nullopt;
    }
    return settings;
}

std::string DescribeStore(const StoreSettings& settings) {
    if (settings.postgresUrl.empty()) {
        return settings.sqlitePath;
    }
    std::string text = settings.postgresUrl;
    if (settings.ranking) {
        text += " ranking redis://" + settings.ranking->host + ":" +
                std::to_string(settings.ranking->port) + "/" +
                std::to_string(settings.ranking->database);
    }
    return text;
}

// Returns null with the error set when the store cannot be opened. The connection count goes to
// PostgreSQL and Redis alike; SQLite does not take it.
std::unique_ptr<Store> OpenConfiguredStore(const StoreSettings& settings, int connections,
                                           std::string* error) {
    if (settings.postgresUrl.empty()) {
        // SQLite can create a missing database file but not the directories above it, so they must
        // exist before the open.
        if (!MakeParentDirectories(settings.sqlitePath)) {
            *error = "cannot create the directory of " + settings.sqlitePath;
            return nullptr;
        }
        return SqliteStore::Open(settings.sqlitePath, error);
    }
    std::unique_ptr<PostgresStore> store = PostgresStore::Open(
        PgTarget{settings.postgresUrl, settings.postgresPassword}, connections, error);
    if (!store || !settings.ranking) {
        return store;
    }
    auto ranking = std::make_unique<RedisRanking>(*settings.ranking, connections);
    std::string why;
    if (!ranking->Check(&why)) {
        // The table answers meanwhile; the weeks are rebuilt when Redis answers again.
        base::log("quorvane-server: %s; the rankings come from PostgreSQL until it answers",
                  why.c_str());
    }
    // The store takes ownership of the ranking. It is handed over even after a failed check,
    // because nothing here would attach it later.
    store->UseRanking(std::move(ranking));
    return store;
}

}  // namespace server
