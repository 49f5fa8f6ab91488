// The particle definitions: the property-list reader on any bytes, and every dictionary it
// gives made into a particle system that then runs a few frames.
#include <cstdint>
#include <string_view>

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/PlistReader.h"
#include "engine/particles/PlistValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistValue dictionary;
    if (!engine::PlistReader::parse(text, dictionary)) {
        return 0;
    }
    engine::ParticleSystem* system = new engine::ParticleSystem();
    if (system->initWithDictionary(dictionary, "")) {
        for (int frame = 0; frame < 4; ++frame) {
            system->update(1.0f / 60.0f);
        }
    }
    system->release();
    return 0;
}
