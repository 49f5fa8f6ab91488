#pragma once

#include <string>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// The version check's fields: the application version sent and the flag of the reply.
class CVersionInfo : public CBasicInfo {
public:
    const std::string& GetVersion() const { return m_strVersion; }
    void SetVersion(const std::string& version) { m_strVersion = version; }
    // Field 1 of the reply: "0" when this version is no longer accepted.
    const std::string& GetVersionFlag() const { return m_strVersionFlag; }
    void SetVersionFlag(const std::string& flag) { m_strVersionFlag = flag; }

private:
    std::string m_strVersion;
    std::string m_strVersionFlag;
};

// Whether this application version is still accepted ("0001"). The reply is field 0 the
// result code (not checked by the title screen), field 1 the version flag and field 2 the
// second status.
class CVersionProcess : public CBaseProcess {
public:
    static constexpr const char* kUpdateRequiredFlag = "0";

    CVersionProcess();

    bool GetVersionInfo(const std::string& version);

    std::string SerializeResult() override;
    bool DoParse() override;

    // True when the flag is "0": the version must be updated. Any other flag accepts it.
    bool IsUpdateRequired() const { return m_info.GetVersionFlag() == kUpdateRequiredFlag; }
    const std::string& GetVersionFlag() const { return m_info.GetVersionFlag(); }
    CVersionInfo& GetVersionInfo() { return m_info; }
    const CVersionInfo& GetVersionInfo() const { return m_info; }

private:
    CVersionInfo m_info;
};

}  // namespace game
