#include "net/BasicInfo.h"

#include "util/MyFormat.h"

namespace game {

namespace {

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// The splitter leaves a piece made only of spaces as it is; trimmed, such a piece is empty,
// and it is stored empty so that it reads (and is skipped in lists) like one.
void EmptyBlankPieces(std::vector<std::string>& pieces) {
    for (std::string& piece : pieces) {
        if (!piece.empty() && piece.find_first_not_of(' ') == std::string::npos) {
            piece.clear();
        }
    }
}

}  // namespace

bool CBasicInfo::DoParse(const char* reply) {
    CMyFormat::Explode(m_vtFields, kFieldSeparator, reply != nullptr ? reply : "", true);
    EmptyBlankPieces(m_vtFields);
    m_strFirstField = GetField(0);
    return true;
}

const std::string& CBasicInfo::GetField(std::size_t index) const {
    return GetSubField(m_vtFields, index);
}

std::vector<std::string> CBasicInfo::GetListEntries(std::size_t firstField) const {
    std::vector<std::string> entries;
    for (std::size_t index = firstField; index < m_vtFields.size(); ++index) {
        if (!m_vtFields[index].empty()) {
            entries.push_back(m_vtFields[index]);
        }
    }
    return entries;
}

std::vector<std::string> CBasicInfo::SplitEntry(const std::string& entry) {
    std::vector<std::string> subFields;
    CMyFormat::Explode(subFields, kSubFieldSeparator, entry.c_str(), true);
    EmptyBlankPieces(subFields);
    return subFields;
}

const std::string& CBasicInfo::GetSubField(const std::vector<std::string>& subFields,
                                           std::size_t index) {
    return index < subFields.size() ? subFields[index] : EmptyText();
}

}  // namespace game
