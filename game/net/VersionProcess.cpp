#include "net/VersionProcess.h"

namespace game {

namespace {

constexpr std::size_t kVersionFlagField = 1;
// The version reply carries its flag in field 1, so its second status is field 2.
constexpr std::size_t kVersionSecondStatusField = 2;

}  // namespace

CVersionProcess::CVersionProcess() : CBaseProcess("CVersionProcess") {}

bool CVersionProcess::GetVersionInfo(const std::string& version) {
    SetRequest(Request::VersionCheck);
    m_info.SetVersion(version);
    return Exchange(m_info);
}

std::string CVersionProcess::SerializeResult() {
    return StoreRequestText({m_info.GetVersion()});
}

bool CVersionProcess::DoParse() {
    TakeStatus(m_info, kVersionSecondStatusField);
    m_info.SetVersionFlag(m_info.GetField(kVersionFlagField));
    return true;
}

}  // namespace game
