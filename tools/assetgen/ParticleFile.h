#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/Recipe.h"

namespace quorvane::assetgen {

// Writes the XML property list of a particle recipe (kind "particle"). Every conventional
// particle-designer key is written; the recipe's keys override the defaults, "start=" and
// "finish=" (#RRGGBBAA) set the four colour channels at once, and "texture=" sets
// textureFileName (relative to the plist's folder). emissionRate is written only when given. An
// unknown key is an error, so a typo does not silently fall back to a default.
std::string ParticlePlist(const Recipe& recipe);
void WriteParticleFile(const Recipe& recipe, const std::filesystem::path& outRoot);

}  // namespace quorvane::assetgen
