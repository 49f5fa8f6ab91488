#pragma once

#include <string>

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace game {

// The game screen starts a particle effect at every step of a chain, every swept star and
// every blast. Reading and parsing the definition file each time costs more than the rest
// of such a frame, so each definition is read once per process and every effect is made
// from the parsed copy. Null (logged) when the file cannot be read or is not a definition.
// Main thread only.
engine::ParticleSystem* CreateGameParticle(const std::string& file);

// Reads every definition the game screen uses, so that no frame of play pays for the first
// read of one.
void PreloadGameParticles();

}  // namespace game
