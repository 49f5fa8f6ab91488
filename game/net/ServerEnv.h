#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace game {

class CAESEncrypt;

// The process-wide server environment record: where the servers are, what the device is,
// and the one field cipher. One object, g_SrvEnv, exists for the life of the process and is
// reached through g_pSrvEnv. It is constructed during static initialisation, so its
// constructor reads its settings itself and touches no other global of the system.
//
// Thread safety: the host callbacks write the device texts while request threads read them,
// and SetServerTable may re-point the record, so every text and the server choice sit behind
// one mutex; getters return copies taken under it. The cipher keeps per-call state and is
// used by the request thread only (one request at a time).
class CServerEnv {
public:
    static constexpr int kServersPerKind = 3;  // request servers, then statistics servers
    static constexpr int kTableEntries = 2 * kServersPerKind;
    // Field widths including the terminating zero; a longer value is cut to width - 1 bytes.
    static constexpr size_t kAddressBytes = 24;
    static constexpr size_t kDeviceTextBytes = 21;
    static constexpr size_t kPushIdBytes = 250;

    static constexpr const char* kInitialLanguage = "ko";
    static constexpr const char* kInitialAppVersion = "20140926.1";

    CServerEnv();
    ~CServerEnv();
    CServerEnv(const CServerEnv&) = delete;
    CServerEnv& operator=(const CServerEnv&) = delete;

    // The chosen request server (TCP) and statistics server (UDP).
    std::string GetServerAddress() const;
    int GetServerPort() const;
    std::string GetStatisServerAddress() const;
    int GetStatisServerPort() const;
    // Index of the chosen request server in the table, 0..2 (its statistics server is +3).
    int GetServerIndex() const;
    // One entry of the six-entry table: 0..2 request servers, 3..5 statistics servers.
    // An index outside 0..5 gives an empty address and port 0.
    std::string GetTableAddress(int entry) const;
    int GetTablePort(int entry) const;

    // Refills all six table entries with one dotted IPv4 address and port and picks a request
    // server again. Used by tests and by the CLI's --server option, which run after the
    // record was built from the settings. The address is cut to 23 bytes like every field.
    void SetServerTable(const char* address, int port);

    // Device facts from the host, language, application version and push registration id.
    // A null pointer stores an empty text.
    void SetOSName(const char* text);
    std::string GetOSName() const;
    void SetOSVersion(const char* text);
    std::string GetOSVersion() const;
    void SetDeviceModel(const char* text);
    std::string GetDeviceModel() const;
    void SetLanguage(const char* text);
    std::string GetLanguage() const;
    void SetAppVersion(const char* text);
    std::string GetAppVersion() const;
    void SetGCMRegID(const char* text);
    std::string GetGCMRegID() const;

    // The field cipher, keyed once at construction with the field key setting.
    CAESEncrypt* GetAESEncrypt() const { return m_pAESEncrypt.get(); }

private:
    struct TableEntry {
        char address[kAddressBytes];
        int port;
    };

    void FillTable(const char* address, int port);
    void PickServer();

    mutable std::mutex m_mutex;  // guards every field below except the cipher

    TableEntry m_table[kTableEntries] = {};
    int m_nServerIndex = 0;
    char m_szServerAddress[kAddressBytes] = {};
    int m_nServerPort = 0;
    char m_szStatisServerAddress[kAddressBytes] = {};
    int m_nStatisServerPort = 0;
    char m_szOSName[kDeviceTextBytes] = {};
    char m_szOSVersion[kDeviceTextBytes] = {};
    char m_szDeviceModel[kDeviceTextBytes] = {};
    char m_szLanguage[kDeviceTextBytes] = {};
    char m_szAppVersion[kDeviceTextBytes] = {};
    char m_szGCMRegID[kPushIdBytes] = {};

    std::unique_ptr<CAESEncrypt> m_pAESEncrypt;
};

extern CServerEnv g_SrvEnv;
extern CServerEnv* g_pSrvEnv;

}  // namespace game
