// The server's side of a request on any bytes, over a store of its own in a temporary
// folder: framing of every prefix as the bytes arrive, then the dispatch of the whole, in
// the plain form or (first byte odd) enciphered with the server's key. Whatever comes in,
// the answer is a reply whose first field is a four-digit result code and which fits the
// client's 8,191-byte reply buffer, or no reply at all; and the statistics datagram reader
// takes the same bytes.
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/AESEncrypt.h"
#include "server/Catalogue.h"
#include "server/CatalogueSeed.h"
#include "server/Clock.h"
#include "server/RequestDispatcher.h"
#include "server/RequestFraming.h"
#include "server/ResultCodes.h"
#include "server/Statistics.h"
#include "server/store/SqliteStore.h"

namespace {

constexpr const char* kKey = "5647382910192837";
constexpr std::size_t kReplyLimit = 8191;
// 2014-10-01 09:30:00, a Wednesday.
const server::CivilTime kNow{2014, 10, 1, 9, 30, 0};

struct Server {
    std::unique_ptr<server::SqliteStore> store;
    server::Catalogue catalogue;
    server::ManualClock clock{kNow};
    server::RequestDecoder decoder{kKey};
    game::CAESEncrypt cipher;
};

Server& TheServer() {
    static Server* server = [] {
        auto* made = new Server();
        char folder[] = "/tmp/fuzz-server-XXXXXX";
        std::string error;
        if (mkdtemp(folder) == nullptr || !(made->store = server::SqliteStore::Open(
                                                std::string(folder) + "/server.db", &error))) {
            std::abort();
        }
        std::optional<server::Catalogue> catalogue =
            server::LoadCatalogueFile(server::DefaultCataloguePath(), &error);
        if (!catalogue || !server::SeedStoreFromCatalogue(*made->store, *catalogue, &error) ||
            !made->cipher.Initialize(kKey)) {
            std::abort();
        }
        made->catalogue = std::move(*catalogue);
        return made;
    }();
    return *server;
}

bool IsResultCode(std::string_view reply) {
    if (reply.size() < 4 || (reply.size() > 4 && reply[4] != '&')) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(reply[static_cast<std::size_t>(i)]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > server::kMaxRequestBytes) {
        return 0;
    }
    Server& s = TheServer();
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0 && bytes.size() > 4 && bytes.find('\0') == std::string::npos &&
        bytes.size() - 4 <= game::CAESEncrypt::kMaxPlainBytes) {
        // The client's enciphered form: the code, "&", the cipher text of the payload.
        bytes = bytes.substr(0, 4) + "&" + s.cipher.Encrypt(bytes.c_str() + 4);
    }
    for (std::size_t prefix = 1; prefix < bytes.size() && prefix <= 64; ++prefix) {
        s.decoder.Assess(std::string_view(bytes).substr(0, prefix));
    }
    server::HandlerContext context{*s.store, s.clock, s.catalogue};
    const server::DispatchOutcome outcome =
        s.decoder.Assess(bytes) == server::Framing::Malformed
            ? server::RejectRequest(bytes, server::kResultMalformed)
            : server::DispatchRequest(bytes, s.decoder, context);
    if (!outcome.reply.empty() &&
        (!IsResultCode(outcome.reply) || outcome.reply.size() > kReplyLimit)) {
        std::abort();
    }
    server::ParseStatistic(std::string_view(reinterpret_cast<const char*>(data), size), kNow);
    return 0;
}
