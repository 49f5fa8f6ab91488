#pragma once

#include <filesystem>

#include "tools/assetgen/Synth.h"

namespace quorvane::assetgen {

// Encodes mono sound as an Ogg Vorbis file. The stream serial number is fixed and the
// encoder is fed in fixed blocks, so equal sound gives an equal file.
void WriteOggVorbis(const std::filesystem::path& path, const Pcm& pcm);

}  // namespace quorvane::assetgen
