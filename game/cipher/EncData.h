#pragma once

#include <cstddef>

namespace game {

// The text to encipher: the caller's plain text and the same text padded with spaces to
// whole 16-byte cipher blocks.
class CEncData {
public:
    static constexpr std::size_t kPlainSize = 1001;   // at most 1,000 bytes and a NUL
    static constexpr std::size_t kPaddedSize = 2003;  // padded text and a NUL
    static constexpr std::size_t kMaxPlainBytes = kPlainSize - 1;
    static constexpr std::size_t kBlockBytes = 16;

    CEncData();

    // Copies the text (cut at kMaxPlainBytes bytes; a null text is empty), rounds its byte
    // length up to a multiple of 16 (a multiple stays as it is) and writes the text
    // followed by spaces up to that length. Returns false when the text was cut.
    bool SetData(const char* text);

    const char* PlainText() const { return m_plain; }
    const char* PaddedText() const { return m_padded; }
    int PaddedLength() const { return m_paddedLength; }

private:
    char m_plain[kPlainSize];
    char m_padded[kPaddedSize];
    int m_paddedLength = 0;
};

}  // namespace game
