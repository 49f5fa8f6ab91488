// The server environment record: the server table and pick built from the settings, the
// initial and cut device texts, the cipher keyed with the key setting, and the lock.
#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "cipher/AESEncrypt.h"
#include "net/ServerEnv.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

// Every record built here reads its settings from a private, empty settings directory and
// from the variables a test sets.
class ServerEnvTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared and destroyed in reverse, so the directory
    // exists before m_homeEnv takes its path and outlives the object that points the variable at
    // it.
    TempDir m_home;
    ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
    // Both settings start unset. A test that wants a value puts its own ScopedEnv on top, and must
    // do so before it builds a CServerEnv, since the record reads its settings while it is
    // constructed.
    ScopedEnv m_serverEnv{"QUORVANE_SERVER", std::nullopt};
    ScopedEnv m_keyEnv{"QUORVANE_FIELD_KEY", std::nullopt};
    quorvane::test::LogCapture m_log;
};

void ExpectWholeTable(const CServerEnv& env, const std::string& address, int port) {
    for (int entry = 0; entry < CServerEnv::kTableEntries; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(env.GetTableAddress(entry), address);
        EXPECT_EQ(env.GetTablePort(entry), port);
    }
}

// Each request server is paired with the statistics server three entries further on: a pick of 1
// uses entry 1 for requests and entry 4 for statistics, and a pick of 2 reaches the last entry, 5.
void ExpectPickAmongRequestServers(const CServerEnv& env) {
    const int index = env.GetServerIndex();
    // The range checks are fatal, so a bad index ends this helper before it is used to look up
    // table entries.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, CServerEnv::kServersPerKind);
    EXPECT_EQ(env.GetServerAddress(), env.GetTableAddress(index));
    EXPECT_EQ(env.GetServerPort(), env.GetTablePort(index));
    EXPECT_EQ(env.GetStatisServerAddress(), env.GetTableAddress(index + 3));
    EXPECT_EQ(env.GetStatisServerPort(), env.GetTablePort(index + 3));
}

TEST_F(ServerEnvTest, TableHoldsTheServerSettingInAllSixEntries) {
    struct Case {
        const char* setting;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {nullptr, "127.0.0.1", 7101},
        {"10.20.30.40:9000", "10.20.30.40", 9000},
        {"localhost:7200", "127.0.0.1", 7200},  // names are resolved once, here
        {"10.20.30.40:0", "127.0.0.1", 7101},   // rejected: the default stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        ScopedEnv server("QUORVANE_SERVER",
                         c.setting ? std::optional<std::string>(c.setting) : std::nullopt);
        CServerEnv env;
        ExpectWholeTable(env, c.address, c.port);
        ExpectPickAmongRequestServers(env);
    }
}

TEST_F(ServerEnvTest, InitialTextsAreEmptyExceptLanguageAndVersion) {
    CServerEnv env;
    EXPECT_EQ(env.GetOSName(), "");
    EXPECT_EQ(env.GetOSVersion(), "");
    EXPECT_EQ(env.GetDeviceModel(), "");
    EXPECT_EQ(env.GetLanguage(), "ko");
    EXPECT_EQ(env.GetAppVersion(), "20140926.1");
    EXPECT_EQ(env.GetGCMRegID(), "");
}

// Pointers to the setter and getter let one loop put the same lengths through all six text fields.
// A field of width 21 keeps at most 20 characters, and the push id of width 250 keeps 249.
TEST_F(ServerEnvTest, TextsLongerThanTheirFieldAreCutToTheWidthLessOne) {
    using Setter = void (CServerEnv::*)(const char*);
    using Getter = std::string (CServerEnv::*)() const;
    struct Field {
        const char* name;
        Setter set;
        Getter get;
        size_t width;
    };
    const Field fields[] = {
        {"OS name", &CServerEnv::SetOSName, &CServerEnv::GetOSName, 21},
        {"OS version", &CServerEnv::SetOSVersion, &CServerEnv::GetOSVersion, 21},
        {"device model", &CServerEnv::SetDeviceModel, &CServerEnv::GetDeviceModel, 21},
        {"language", &CServerEnv::SetLanguage, &CServerEnv::GetLanguage, 21},
        {"application version", &CServerEnv::SetAppVersion, &CServerEnv::GetAppVersion, 21},
        {"push id", &CServerEnv::SetGCMRegID, &CServerEnv::GetGCMRegID, 250},
    };
    // Longer than the widest field, so the same source text can overfill each of them.
    const std::string longText(300, 'q');
    CServerEnv env;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        struct Length {
            size_t given;
            size_t kept;
        };
        // The lengths sit on both sides of the cut. For width 21 they are 0, 1, 20 (the longest
        // that fits), 21 (the first that is cut, to 20) and 300 (also cut to 20).
        const Length lengths[] = {
            {0, 0}, {1, 1}, {f.width - 1, f.width - 1}, {f.width, f.width - 1}, {300, f.width - 1}};
        for (const Length& l : lengths) {
            SCOPED_TRACE(l.given);
            (env.*f.set)(longText.substr(0, l.given).c_str());
            EXPECT_EQ((env.*f.get)(), longText.substr(0, l.kept));
        }
        (env.*f.set)("abc");
        (env.*f.set)(nullptr);
        // A null text empties the field. The "abc" stored just before makes a setter that ignores
        // null fail here, because the old text would still be there.
        EXPECT_EQ((env.*f.get)(), "");
    }
}

TEST_F(ServerEnvTest, SetServerTableRefillsEveryEntryAndPicksAgain) {
    CServerEnv env;
    bool seen[CServerEnv::kServersPerKind] = {};
    // Each refill draws once more from the generator; the picks cover the three request
    // servers and never leave them.
    for (int round = 0; round < 300; ++round) {
        // The port differs in each round, 1000 up to 1299, so an entry left over from the previous
        // refill shows up as a wrong port.
        const int port = 1000 + round;
        env.SetServerTable("192.168.7.9", port);
        ExpectWholeTable(env, "192.168.7.9", port);
        ExpectPickAmongRequestServers(env);
        seen[env.GetServerIndex()] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

    env.SetServerTable("255.255.255.255.255.255.255", 7101);  // 27 characters
    // The address keeps 23 characters: the 27 given lose their last ".255" and six groups remain.
    EXPECT_EQ(env.GetServerAddress(), std::string("255.255.255.255.255.255.255").substr(0, 23));
}

TEST_F(ServerEnvTest, TheGlobalRecordIsReachedThroughItsPointer) {
    EXPECT_EQ(g_pSrvEnv, &g_SrvEnv);
    ASSERT_NE(g_pSrvEnv->GetAESEncrypt(), nullptr);
    // This record was built before the fixture set its variables, so only facts that hold for any
    // server setting are checked, not an address or port.
    EXPECT_GE(g_pSrvEnv->GetServerIndex(), 0);
    EXPECT_LT(g_pSrvEnv->GetServerIndex(), CServerEnv::kServersPerKind);
}

// AES-128-CBC of one block with a zero chain, as OpenSSL computes it.
std::string OpenSslBlockHex(const std::string& key, const std::string& block) {
    // The context is released by EVP_CIPHER_CTX_free when ctx goes out of scope. The caller must
    // pass a key of at least 16 bytes, because OpenSSL reads that many from the bare pointer
    // without knowing the string's length.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    const unsigned char iv[16] = {};
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.data()), iv);
    // Without padding, the update call alone delivers a 16-byte block, so no final call is needed.
    // The input must be a multiple of 16 bytes, or its tail would be missing from the result, and
    // no longer than the 32 bytes of out.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    unsigned char out[32];
    int written = 0;
    EVP_EncryptUpdate(ctx.get(), out, &written,
                      reinterpret_cast<const unsigned char*>(block.data()),
                      static_cast<int>(block.size()));
    std::string hex;
    // Two digits and the terminating null. The results are compared as text, so the upper case and
    // the leading zero matter: byte 10 must give "0A".
    char digits[3];
    for (int i = 0; i < written; ++i) {
        std::snprintf(digits, sizeof(digits), "%02X", out[i]);
        hex += digits;
    }
    return hex;
}

// A key setting of the wrong length, like the nine characters of "too-short", is not stretched or
// cut to fit: the default key is used whole.
TEST_F(ServerEnvTest, CipherIsKeyedWithTheKeySetting) {
    struct Case {
        const char* setting;
        const char* key;
    };
    const Case cases[] = {
        {nullptr, "2014092619870512"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"too-short", "2014092619870512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScopedEnv key("QUORVANE_FIELD_KEY",
                      c.setting ? std::optional<std::string>(c.setting) : std::nullopt);
        CServerEnv env;
        ASSERT_NE(env.GetAESEncrypt(), nullptr);
        // Encrypt gets 8 characters while the reference block has the same 8 followed by 8 spaces,
        // so this also pins down how a short text is filled up to 16 bytes.
        EXPECT_EQ(std::string(env.GetAESEncrypt()->Encrypt("0000&A1&")),
                  OpenSslBlockHex(c.key, "0000&A1&        "));
    }
}

// The global record is built during static initialisation, before main: its cipher must be
// keyed as well as that of a record built later (the key setting is read the same way).
TEST(ServerEnvGlobalTest, GlobalCipherIsKeyedAtStartUp) {
    // The test stands outside the ServerEnvTest fixture on purpose: the fixture changes the home
    // directory and unsets the key, so the setting read here could differ from the one the global
    // record saw at start-up.
    const std::string key = ReadFieldKeySetting();
    EXPECT_EQ(std::string(g_pSrvEnv->GetAESEncrypt()->Encrypt("0000&A1&")),
              OpenSslBlockHex(key, "0000&A1&        "));
}

TEST_F(ServerEnvTest, ReadersNeverSeeAHalfWrittenText) {
    CServerEnv env;
    // 249 characters is the most the push id keeps, so neither text is cut, and the two differ at
    // every position, so any mixture of them equals neither.
    const std::string first(249, 'a');
    const std::string second(249, 'b');
    // Stored before the writer starts; otherwise an early read could return the initial empty text
    // and be counted as torn.
    env.SetGCMRegID(first.c_str());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Round 0 writes the second text over the first, so every write changes the whole field.
        for (int i = 0; i < 20000; ++i) {
            env.SetGCMRegID((i % 2 == 0 ? second : first).c_str());
        }
        stop = true;
    });
    // Torn reads are counted and judged only after the join. A fatal check inside the loop could
    // return while the thread is still joinable, and destroying such a thread ends the program.
    int torn = 0;
    int reads = 0;
    // The second condition forces at least one read even if the writer has finished before this
    // loop begins.
    while (!stop || reads == 0) {
        const std::string seen = env.GetGCMRegID();
        torn += (seen != first && seen != second) ? 1 : 0;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
