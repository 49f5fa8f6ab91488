#include "cipher/EncData.h"

#include <cstring>

namespace game {

CEncData::CEncData() {
    m_plain[0] = '\0';
    m_padded[0] = '\0';
}

bool CEncData::SetData(const char* text) {
    const char* source = text != nullptr ? text : "";
    // strnlen never reads more than one byte past the limit, however long the text is.
    const std::size_t length = strnlen(source, kMaxPlainBytes + 1);
    const bool whole = length <= kMaxPlainBytes;
    const std::size_t kept = whole ? length : kMaxPlainBytes;
    std::memcpy(m_plain, source, kept);
    m_plain[kept] = '\0';

    const std::size_t padded = (kept + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    std::memcpy(m_padded, m_plain, kept);
    std::memset(m_padded + kept, ' ', padded - kept);
    m_padded[padded] = '\0';
    m_paddedLength = static_cast<int>(padded);
    return whole;
}

}  // namespace game
