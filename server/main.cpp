// quorvane-server: the reference game server, and its admin commands.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/SettingsFile.h"
#include "server/Admin.h"
#include "server/Catalogue.h"
#include "server/CatalogueSeed.h"
#include "server/Clock.h"
#include "server/ServerCommandLine.h"
#include "server/StoreSettings.h"
#include "server/net/GameServer.h"
#include "util/LinkSettings.h"

namespace server {
namespace {

// SIGINT and SIGTERM end the server within this time, whatever it is doing.
constexpr int kStopDeadlineMs = 900;

int Serve(const ServerConfig& config) {
    std::string error;
    const std::string cataloguePath =
        config.cataloguePath.empty() ? DefaultCataloguePath() : config.cataloguePath;
    const std::optional<Catalogue> catalogue = LoadCatalogueFile(cataloguePath, &error);
    if (!catalogue) {
        std::cerr << "quorvane-server: " << error << "\n";
        return 1;
    }
    const std::optional<StoreSettings> settings = ResolveStoreSettings(
        config.storeAddress, config.databasePath, config.rankingAddress, &error);
    if (!settings) {
        std::cerr << "quorvane-server: " << error << "\n";
        return 2;
    }
    if (config.sharePort && settings->postgresUrl.empty()) {
        // The embedded store ranks in its own process: a second one would rank apart.
        std::cerr << "quorvane-server: --share-port needs a PostgreSQL store (--store "
                     "postgres://...)\n";
        return 2;
    }
    // A session per worker and two for the background work (the rankings' upkeep).
    std::unique_ptr<Store> store = OpenConfiguredStore(*settings, config.workers + 2, &error);
    if (!store || !SeedStoreFromCatalogue(*store, *catalogue, &error)) {
        std::cerr << "quorvane-server: " << error << "\n";
        return 1;
    }

    // SIGINT and SIGTERM end the server through sigwait below; block them before the
    // server's threads start so that none of them takes the signal.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    ServerOptions options;
    options.address = config.address;
    options.port = config.port;
    options.workerThreads = config.workers;
    options.maxConnections = config.maxConnections;
    options.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    options.timing.quietMs = config.quietMs;
    options.timing.silentMs = config.silentMs;
    options.sharePort = config.sharePort;
    SystemClock clock;
    GameServer server(options, *store, clock, *catalogue,
                      config.key ? *config.key : game::ReadFieldKeySetting());
    if (!server.Start(&error)) {
        std::cerr << "quorvane-server: " << error << "\n";
        return 1;
    }
    // The one line a supervisor or a test reads to learn the port (0 picks a free one).
    std::printf("quorvane-server listening on %s:%d database %s\n", config.address.c_str(),
                server.Port(), DescribeStore(*settings).c_str());
    std::fflush(stdout);

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    // Every acknowledged change is committed before its reply goes out, so a stop that takes
    // too long (a handler stuck on the disk) may end the process: nothing answered is lost.
    std::thread watchdog([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopDeadlineMs));
        std::fprintf(stderr, "quorvane-server: the stop took longer than %d ms; ending now\n",
                     kStopDeadlineMs);
        _exit(1);
    });
    watchdog.detach();
    server.Stop();
    return 0;
}

// The program: the admin commands, the usage text or the server itself.
int Main(const std::vector<std::string>& args) {
    base::SettingSources settings;
    base::applyLogLevelSetting(settings);
    if (!args.empty() && args[0] == "admin") {
        SystemClock clock;
        return RunAdmin(std::vector<std::string>(args.begin() + 1, args.end()), clock, std::cout,
                        std::cerr);
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "help")) {
        std::cout << ServerUsage();
        return 0;
    }
    std::string error;
    const std::optional<ServerConfig> config = ParseServerCommandLine(args, &error);
    if (!config) {
        std::cerr << "quorvane-server: " << error << "\n" << ServerUsage();
        return 2;
    }
    return Serve(*config);
}

}  // namespace
}  // namespace server

int main(int argc, char** argv) {
    return server::Main(std::vector<std::string>(argv + 1, argv + argc));
}
