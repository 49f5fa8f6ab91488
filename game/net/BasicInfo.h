#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace game {

// The reply side of every message family: the last reply split at "&" into trimmed fields.
// Families read their fields through GetField, which gives an empty text for a field the
// reply did not carry, so a short reply (or a short "^" entry) never reads out of range.
class CBasicInfo {
public:
    static constexpr const char* kFieldSeparator = "&";
    static constexpr const char* kSubFieldSeparator = "^";

    virtual ~CBasicInfo() = default;

    // Splits reply at every "&", trimming the spaces around each field: n separators give
    // n + 1 fields, empty ones included, so an empty reply is one empty field; a field made
    // only of spaces is empty. Field 0 is
    // also kept as the first field. A null reply reads as the empty reply. Always true.
    bool DoParse(const char* reply);

    const std::string& GetFirstField() const { return m_strFirstField; }
    const std::vector<std::string>& GetFields() const { return m_vtFields; }
    std::size_t GetFieldCount() const { return m_vtFields.size(); }
    // Field index of the last reply, or an empty text when the reply was shorter.
    const std::string& GetField(std::size_t index) const;
    // The list entries of the last reply: the fields from firstField on that are not empty
    // after trimming, in order.
    std::vector<std::string> GetListEntries(std::size_t firstField) const;

    // One list entry split at "^" with trimming, the same way (an entry of n separators
    // gives n + 1 sub-fields).
    static std::vector<std::string> SplitEntry(const std::string& entry);
    // Sub-field index of a split entry, or an empty text when the entry was shorter.
    static const std::string& GetSubField(const std::vector<std::string>& subFields,
                                          std::size_t index);

private:
    std::string m_strFirstField;
    std::vector<std::string> m_vtFields;
};

}  // namespace game
