#pragma once

#include <string>
#include <vector>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// One level of the level table, its six sub-fields in order (decimal texts). The level's
// score bonus in percent is score base times score rate; the game money granted on
// reaching it is money base times money rate.
class CLevel {
public:
    const std::string& GetLevel() const { return m_strLevel; }  // not used by the client
    void SetLevel(const std::string& text) { m_strLevel = text; }
    const std::string& GetExp() const { return m_strExp; }  // to complete the level
    void SetExp(const std::string& text) { m_strExp = text; }
    const std::string& GetScoreBase() const { return m_strScoreBase; }
    void SetScoreBase(const std::string& text) { m_strScoreBase = text; }
    const std::string& GetScoreRate() const { return m_strScoreRate; }
    void SetScoreRate(const std::string& text) { m_strScoreRate = text; }
    const std::string& GetMoneyBase() const { return m_strMoneyBase; }
    void SetMoneyBase(const std::string& text) { m_strMoneyBase = text; }
    const std::string& GetMoneyRate() const { return m_strMoneyRate; }
    void SetMoneyRate(const std::string& text) { m_strMoneyRate = text; }

private:
    std::string m_strLevel;
    std::string m_strExp;
    std::string m_strScoreBase;
    std::string m_strScoreRate;
    std::string m_strMoneyBase;
    std::string m_strMoneyRate;
};

// The level family's fields: one request field that no operation sets, and the table.
class CLevelInfo : public CBasicInfo {
public:
    const std::string& GetRequestField() const { return m_strRequestField; }
    void SetRequestField(const std::string& field) { m_strRequestField = field; }
    std::vector<CLevel>& GetLevelList() { return m_vtLevelList; }
    const std::vector<CLevel>& GetLevelList() const { return m_vtLevelList; }

private:
    std::string m_strRequestField;
    std::vector<CLevel> m_vtLevelList;
};

// The level table ("0701"): every non-empty reply field from 2 on is one CLevel, in level
// order from level 1.
class CLevelProcess : public CBaseProcess {
public:
    CLevelProcess();

    bool Query();
    // Splits entry at "^" with trimming into level; missing sub-fields become empty. True.
    bool LevelParse(CLevel& level, const std::string& entry);

    std::string SerializeResult() override;
    bool DoParse() override;

    const std::vector<CLevel>& GetLevelList() const { return m_info.GetLevelList(); }
    CLevelInfo& GetLevelInfo() { return m_info; }
    const CLevelInfo& GetLevelInfo() const { return m_info; }

private:
    CLevelInfo m_info;
};

}  // namespace game
