#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/store/RedisRanking.h"
#include "server/store/Store.h"

namespace server {

// Where the server keeps its data:
//   --store sqlite:PATH          the embedded store (the default, at DefaultDatabasePath())
//   --store postgres://USER@HOST:PORT/DATABASE   (or postgresql://...)
//   --ranking redis://HOST:PORT[/DB]             the weekly places from Redis (PostgreSQL only)
// each also from the environment (QUORVANE_STORE, QUORVANE_RANKING) when not given.
//
// Passwords never come from an address (a process's arguments are visible to every user of
// the machine, and addresses get logged): an address holding one is refused. The database
// password comes from QUORVANE_STORE_PASSWORD, else the file named by
// QUORVANE_STORE_PASSWORD_FILE, else libpq's own sources (PGPASSFILE, ~/.pgpass); the Redis
// password from QUORVANE_RANKING_PASSWORD or QUORVANE_RANKING_PASSWORD_FILE.
struct StoreSettings {
    std::string sqlitePath;   // the embedded store's file when postgresUrl is empty
    std::string postgresUrl;  // without a password
    std::string postgresPassword;
    std::optional<RedisTarget> ranking;
};

// "sqlite:PATH", "postgres://..." or "postgresql://..." into settings; false with *error.
bool ParseStoreAddress(const std::string& text, StoreSettings* settings, std::string* error);
// "redis://HOST[:PORT][/DB]"; nothing with *error.
std::optional<RedisTarget> ParseRankingAddress(const std::string& text, std::string* error);

// The settings from what the command line gave (empty: not given), the environment and the
// password sources; nothing with *error.
std::optional<StoreSettings> ResolveStoreSettings(const std::string& storeArgument,
                                                  const std::string& databaseArgument,
                                                  const std::string& rankingArgument,
                                                  std::string* error);

// What the log and the start line may show: the address without any secret.
std::string DescribeStore(const StoreSettings& settings);

// Opens the configured store (creating the embedded store's directories, migrating, and
// with Redis, checking that it answers); null with *error. connections: the PostgreSQL
// pool's size.
std::unique_ptr<Store> OpenConfiguredStore(const StoreSettings& settings, int connections,
                                           std::string* error);

}  // namespace server
