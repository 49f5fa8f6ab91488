#pragma once

#include <string>
#include <vector>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// The achievement family's fields: the player id and the achievement sent, and the
// achievements of the last query reply.
class CArchieveInfo : public CBasicInfo {
public:
    const std::string& GetUserID() const { return m_strUserID; }
    void SetUserID(const std::string& userId) { m_strUserID = userId; }
    const std::string& GetArchieve() const { return m_strArchieve; }
    void SetArchieve(const std::string& archieve) { m_strArchieve = archieve; }
    std::vector<std::string>& GetArchieveList() { return m_vtArchieveList; }
    const std::vector<std::string>& GetArchieveList() const { return m_vtArchieveList; }

private:
    std::string m_strUserID;
    std::string m_strArchieve;
    std::vector<std::string> m_vtArchieveList;
};

// The player's achievements: read them ("0401": field 2 holds them separated by "^") and
// record one ("0404"). Both plain, without a closing "&".
class CArchieveProcess : public CBaseProcess {
public:
    CArchieveProcess();

    bool Query(const std::string& userId);
    bool Insert(const std::string& userId, const std::string& archieve);

    std::string SerializeResult() override;
    bool DoParse() override;

    const std::vector<std::string>& GetArchieveList() const { return m_info.GetArchieveList(); }
    CArchieveInfo& GetArchieveInfo() { return m_info; }
    const CArchieveInfo& GetArchieveInfo() const { return m_info; }

private:
    CArchieveInfo m_info;
};

}  // namespace game
