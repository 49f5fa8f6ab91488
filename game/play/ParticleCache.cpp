/*
 * Makes particle effects from property-list definitions kept in a process-wide map keyed by file
 * path. Preloading and creation go through the same loader, which reads and parses a path on its
 * first request and answers from the map after that. Preloading runs the loader over a fixed list
 * and ignores the results, while creation initialises a new system from the shared definition and
 * returns it autoreleased. The map has no lock, and its entries are neither replaced nor erased.
 */
#include "play/ParticleCache.h"

#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/PlistReader.h"
#include "engine/particles/PlistValue.h"
#include "engine/platform/FileUtils.h"

namespace game {

namespace {

struct Definition {
    engine::PlistValue root;
    std::string directory;  // textures are looked up beside the definition
};

// A file that could not be read or parsed is remembered as missing too, so that a broken
// definition is reported once and not re-read at every step of a chain.
std::map<std::string, std::unique_ptr<Definition>>& Definitions() {
    static std::map<std::string, std::unique_ptr<Definition>> definitions;
    return definitions;
}

// The map keeps ownership of what is returned. The pointer stays valid because entries stay in
// place, and null stands for a path that failed.
const Definition* Load(const std::string& file) {
    auto& definitions = Definitions();
    const auto found = definitions.find(file);
    if (found != definitions.end()) {
        return found->second.get();
    }
    std::unique_ptr<Definition> definition;
    const std::optional<std::vector<uint8_t>> bytes =
        engine::FileUtils::getInstance()->readFile(file);
    if (!bytes) {
        base::log("CreateGameParticle %s: file not found", file.c_str());
    } else {
        definition = std::make_unique<Definition>();
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        engine::PlistError error;
        if (!engine::PlistReader::parse(text, definition->root, &error)) {
            base::log("CreateGameParticle %s: %s", file.c_str(), error.describe().c_str());
            // Drops the partly filled definition, so the emplace below stores null for this path.
            definition.reset();
        } else {
            // The slash stays in the directory: "android/particle/effect_i_touch.plist" gives
            // "android/particle/", and a bare file name gives an empty string.
            const size_t slash = file.rfind('/');
            definition->directory =
                slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
        }
    }
    return definitions.emplace(file, std::move(definition)).first->second.get();
}

constexpr const char* kGameParticleFiles[] = {
    "android/particle/effect_i_touch.plist",     "android/particle/effect_i_line01.plist",
    "android/particle/effect_i_line02.plist",    "android/particle/effect_i_sum.plist",
    "android/particle/effect_i_bomb_c.plist",    "android/particle/effect_i_effect.plist",
    "android/particle/effect_i_bomb_1.plist",    "android/particle/effect_i_bomb_2.plist",
    "android/particle/effect_i_bomb_3.plist",    "android/particle/effect_i_bomb_4.plist",
    "android/particle/effect_i_shuffle_1.plist", "android/particle/effect_i_shuffle_2.plist",
};

}  // namespace

void PreloadGameParticles() {
    for (const char* file : kGameParticleFiles) {
        Load(file);
    }
}

engine::ParticleSystem* CreateGameParticle(const std::string& file) {
    const Definition* definition = Load(file);
    if (!definition) {
        return nullptr;
    }
    // A failed allocation gives null here instead of throwing. The branch below covers it too,
    // since deleting null does nothing.
    auto* system = new (std::nothrow) engine::ParticleSystem();
    std::string error;
    if (!system || !system->initWithDictionary(definition->root, definition->directory, &error)) {
        base::log("CreateGameParticle %s: %s", file.c_str(), error.c_str());
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

}  // namespace game
