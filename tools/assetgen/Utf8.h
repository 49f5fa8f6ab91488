#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::assetgen {

// Code points of a UTF-8 text; a malformed byte is skipped.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace quorvane::assetgen
