#include "net/ServerEnv.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/Log.h"
#include "cipher/AESEncrypt.h"
#include "util/LinkSettings.h"

namespace game {

CServerEnv g_SrvEnv;
CServerEnv* g_pSrvEnv = &g_SrvEnv;

namespace {

// Copies text into a field of `width` bytes, cutting it to width - 1 bytes so that the field
// always ends with its zero. A null text stores an empty one.
template <size_t width>
void CopyCut(char (&field)[width], const char* text) {
    const size_t length = text == nullptr ? 0 : ::strnlen(text, width - 1);
    if (length > 0) {
        std::memcpy(field, text, length);
    }
    std::memset(field + length, 0, width - length);
}

}  // namespace

// Runs during static initialisation: everything it needs it reads itself (the settings from
// the environment and the settings file), nothing from another translation unit's globals.
CServerEnv::CServerEnv() : m_pAESEncrypt(std::make_unique<CAESEncrypt>()) {
    const LinkSettings settings = ReadLinkSettings();
    const ServerEndpoint& server = settings.server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        FillTable(server.address.c_str(), server.port);
        ::srand48(static_cast<long>(std::time(nullptr)));
        PickServer();
        CopyCut(m_szOSName, "");
        CopyCut(m_szOSVersion, "");
        CopyCut(m_szDeviceModel, "");
        CopyCut(m_szLanguage, kInitialLanguage);
        CopyCut(m_szAppVersion, kInitialAppVersion);
        CopyCut(m_szGCMRegID, "");
    }
    if (!m_pAESEncrypt->Initialize(settings.fieldKey.c_str())) {
        // The settings reader only hands out 16-character keys, so this cannot happen; say so
        // loudly rather than encipher with an unkeyed cipher.
        base::log("CServerEnv::CServerEnv field cipher could not be keyed");
    }
}

CServerEnv::~CServerEnv() = default;

void CServerEnv::FillTable(const char* address, int port) {
    for (TableEntry& entry : m_table) {
        CopyCut(entry.address, address);
        entry.port = port;
    }
}

// One draw from the process-wide generator picks the request server among the first three
// entries; its statistics server is the entry three further on.
void CServerEnv::PickServer() {
    m_nServerIndex = static_cast<int>(::lrand48() % kServersPerKind);
    const TableEntry& request = m_table[m_nServerIndex];
    const TableEntry& statis = m_table[m_nServerIndex + kServersPerKind];
    CopyCut(m_szServerAddress, request.address);
    m_nServerPort = request.port;
    CopyCut(m_szStatisServerAddress, statis.address);
    m_nStatisServerPort = statis.port;
}

void CServerEnv::SetServerTable(const char* address, int port) {
    std::lock_guard<std::mutex> lock(m_mutex);
    FillTable(address, port);
    PickServer();
}

std::string CServerEnv::GetServerAddress() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szServerAddress;
}

int CServerEnv::GetServerPort() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nServerPort;
}

std::string CServerEnv::GetStatisServerAddress() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szStatisServerAddress;
}

int CServerEnv::GetStatisServerPort() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStatisServerPort;
}

int CServerEnv::GetServerIndex() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nServerIndex;
}

std::string CServerEnv::GetTableAddress(int entry) const {
    if (entry < 0 || entry >= kTableEntries) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_table[entry].address;
}

int CServerEnv::GetTablePort(int entry) const {
    if (entry < 0 || entry >= kTableEntries) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_table[entry].port;
}

void CServerEnv::SetOSName(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyCut(m_szOSName, text);
}

std::string CServerEnv::GetOSName() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szOSName;
}

void CServerEnv::SetOSVersion(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyCut(m_szOSVersion, text);
}

std::string CServerEnv::GetOSVersion() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szOSVersion;
}

void CServerEnv::SetDeviceModel(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyCut(m_szDeviceModel, text);
}

std::string CServerEnv::GetDeviceModel() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szDeviceModel;
}

void CServerEnv::SetLanguage(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyCut(m_szLanguage, text);
}

std::string CServerEnv::GetLanguage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szLanguage;
}

void CServerEnv::SetAppVersion(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyCut(m_szAppVersion, text);
}

std::string CServerEnv::GetAppVersion() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szAppVersion;
}

void CServerEnv::SetGCMRegID(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyCut(m_szGCMRegID, text);
}

std::string CServerEnv::GetGCMRegID() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_szGCMRegID;
}

}  // namespace game
