#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreUnderTest.h"
#include "cipher/AESEncrypt.h"
#include "server/Catalogue.h"
#include "server/CatalogueSeed.h"
#include "server/Clock.h"
#include "server/RequestDispatcher.h"
#include "server/RequestFraming.h"
#include "server/store/SqliteStore.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace server_test {

inline constexpr const char* kTestKey = "5647382910192837";

// 2014-10-01 09:30:00, a Wednesday.
inline server::CivilTime Wednesday() {
    return server::CivilTime{2014, 10, 1, 9, 30, 0};
}

// Splits a reply at every "&" as the client does, without trimming.
inline std::vector<std::string> Fields(const std::string& reply) {
    // Empty pieces are kept: "0000&0" gives two fields, "a&" gives "a" and an empty one, and an
    // empty reply gives one empty field, so index 0 can be read in each case.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = reply.find('&', start);
        fields.push_back(reply.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) {
            return fields;
        }
        start = at + 1;
    }
}

// The same cut at "^", so "^^" gives three empty pieces.
inline std::vector<std::string> SubFields(const std::string& entry) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = entry.find('^', start);
        pieces.push_back(entry.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) {
            return pieces;
        }
        start = at + 1;
    }
}

// The upper-case hexadecimal of text's bytes, as the client sends names.
inline std::string Hex(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // The bytes are read as unsigned, because a negative char would index before the start of
    // digits. 'K' is 0x4B and gives "4B".
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Drops the tables of the database at path behind the back of a store that has it open, so
// that every later statement of that store fails the way a broken disk makes it fail.
inline void BreakTheStore(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db,
                           "DROP TABLE players; DROP TABLE week_scores; DROP TABLE versions; "
                           "DROP TABLE settings; DROP TABLE notices; DROP TABLE rewards; "
                           "DROP TABLE achievements; DROP TABLE counters;",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store of the test's kind (SQLite, PostgreSQL, PostgreSQL with Redis), the shipped
// catalogue, a manual clock and the dispatcher: requests go in as the client's bytes,
// replies come back as text. Every fixture derived from it runs on each kind of store.
class HandlerFixture : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        backing = std::make_unique<StoreUnderTest>(GetParam());
        QUORVANE_SKIP_WITHOUT_SERVERS(*backing);
        std::string error;
        store = backing->Open(&error);
        ASSERT_TRUE(store) << error;
        std::optional<server::Catalogue> loaded =
            server::LoadCatalogueFile(server::DefaultCataloguePath(), &error);
        ASSERT_TRUE(loaded) << error;
        catalogue = std::move(*loaded);
        ASSERT_TRUE(server::SeedStoreFromCatalogue(*store, catalogue, &error)) << error;
        ASSERT_TRUE(cipher.Initialize(kTestKey));
    }
    void TearDown() override {
        // The store closes before its servers stop.
        store.reset();
        backing.reset();
    }

    std::string Send(const std::string& request) {
        server::HandlerContext context{*store, clock, catalogue};
        return server::DispatchRequest(request, decoder, context).reply;
    }
    std::vector<std::string> SendFields(const std::string& request) {
        return Fields(Send(request));
    }
    // code "&" and the cipher text of payload, as the client builds enciphered requests.
    std::string Enciphered(const std::string& code, const std::string& payload) {
        return code + "&" + cipher.Encrypt(payload.c_str());
    }
    std::string Insert(const std::string& id, const std::string& name = "4B696D") {
        return Send(Enciphered("0202", "0000&" + id + "&" + name + "&ko&&"));
    }
    std::string Change(const std::string& id, const std::string& keys) {
        return Send(Enciphered("0203", "0000&" + id + "&" + keys));
    }
    std::vector<std::string> Query(const std::string& id) {
        return SendFields("0204&0000&" + id + "&");
    }
    std::string Submit(const std::string& id, const std::string& name, int score) {
        return Send(Enciphered(
            "0199", "0000&" + id + "&" + name + "&00000000&" + std::to_string(score) + "&"));
    }

    std::unique_ptr<StoreUnderTest> backing;
    std::unique_ptr<server::Store> store;
    server::ManualClock clock{Wednesday()};
    server::Catalogue catalogue;
    server::RequestDecoder decoder{kTestKey};
    game::CAESEncrypt cipher;
};

}  // namespace server_test

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server_test {

// A raw loopback client: connects, sends each piece with its own send call, then reads until
// the server closes. Nothing when the connection fails.
inline std::optional<std::string> Exchange(int port, const std::vector<std::string>& pieces) {
    const int fd = quorvane::test::ConnectToLoopback(port);
    if (fd < 0) {
        return std::nullopt;
    }
    for (const std::string& piece : pieces) {
        if (send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(piece.size())) {
            break;
        }
    }
    std::string reply;
    char buffer[4096];
    while (true) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return reply;
}

// A connection to 127.0.0.1:port from the loopback address source ("127.0.0.2": another
// host as far as the server can tell); -1 when it fails.
inline int ConnectFrom(const char* source, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline std::optional<std::string> ExchangeOne(int port, const std::string& request) {
    return Exchange(port, std::vector<std::string>{request});
}

}  // namespace server_test
