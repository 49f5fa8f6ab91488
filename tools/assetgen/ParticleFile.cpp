/*
 * Turns a particle recipe into property list text. A copy of the default table is overlaid with
 * the recipe's parameters, checked, and then written out key by key with an element type chosen
 * from the key's name. Values stay text all the way, and just the integer keys are converted on
 * output.
 */
#include "tools/assetgen/ParticleFile.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/assetgen/PngWriter.h"

namespace quorvane::assetgen {
namespace {

// Defaults: a small soft puff that an emitter of kind 0 (gravity) sends upwards.
const std::map<std::string, std::string>& Defaults() {
    // This table is also the list of accepted keys: a name added here is both written to every
    // file and allowed in recipes. Apart from textureFileName the values must be numbers, since
    // they end up in number elements.
    static const std::map<std::string, std::string> defaults = {
        {"maxParticles", "30"},
        {"duration", "-1"},
        {"emitterType", "0"},
        {"particleLifespan", "0.6"},
        {"particleLifespanVariance", "0.2"},
        {"angle", "90"},
        {"angleVariance", "180"},
        {"speed", "60"},
        {"speedVariance", "20"},
        {"gravityx", "0"},
        {"gravityy", "0"},
        {"radialAcceleration", "0"},
        {"radialAccelVariance", "0"},
        {"tangentialAcceleration", "0"},
        {"tangentialAccelVariance", "0"},
        {"sourcePositionx", "0"},
        {"sourcePositiony", "0"},
        {"sourcePositionVariancex", "0"},
        {"sourcePositionVariancey", "0"},
        {"startParticleSize", "32"},
        {"startParticleSizeVariance", "8"},
        {"finishParticleSize", "8"},
        {"finishParticleSizeVariance", "4"},
        {"rotationStart", "0"},
        {"rotationStartVariance", "0"},
        {"rotationEnd", "0"},
        {"rotationEndVariance", "0"},
        {"startColorRed", "1"},
        {"startColorGreen", "1"},
        {"startColorBlue", "1"},
        {"startColorAlpha", "1"},
        {"startColorVarianceRed", "0"},
        {"startColorVarianceGreen", "0"},
        {"startColorVarianceBlue", "0"},
        {"startColorVarianceAlpha", "0"},
        {"finishColorRed", "1"},
        {"finishColorGreen", "1"},
        {"finishColorBlue", "1"},
        {"finishColorAlpha", "0"},
        {"finishColorVarianceRed", "0"},
        {"finishColorVarianceGreen", "0"},
        {"finishColorVarianceBlue", "0"},
        {"finishColorVarianceAlpha", "0"},
        {"maxRadius", "0"},
        {"maxRadiusVariance", "0"},
        {"minRadius", "0"},
        {"minRadiusVariance", "0"},
        {"rotatePerSecond", "0"},
        {"rotatePerSecondVariance", "0"},
        {"blendFuncSource", "770"},
        {"blendFuncDestination", "771"},
        {"positionType", "0"},
        {"rotationIsDir", "0"},
        {"textureFileName", ""},
    };
    return defaults;
}

// Keys written as <integer>; their values go through std::stod, so they must be numeric. Other
// number keys are written as <real>.
const std::set<std::string> kIntegerKeys = {"maxParticles", "emitterType", "positionType",
                                            "blendFuncSource", "blendFuncDestination"};

// Written only when a recipe gives them: without an emission rate the reader derives one
// from maxParticles / particleLifespan, which suits the endless emitters.
const std::set<std::string> kOptionalKeys = {"emissionRate"};

// Fixed four decimals, so 0.5 becomes "0.5000".
std::string Channel(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The prefix must match the names in the default table, as "startColor" does with "startColorRed".
// Any other prefix would quietly add new keys. The variance channels are left as they are.
void SetColour(std::map<std::string, std::string>& keys, const std::string& prefix,
               const Colour& colour) {
    keys[prefix + "Red"] = Channel(colour.r);
    keys[prefix + "Green"] = Channel(colour.g);
    keys[prefix + "Blue"] = Channel(colour.b);
    keys[prefix + "Alpha"] = Channel(colour.a);
}

// Goes byte by byte, which suits UTF-8: bytes of multi-byte characters never equal these three.
// Quotes can stay, as the result is used as element content and not in an attribute.
std::string EscapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string ParticlePlist(const Recipe& recipe) {
    std::map<std::string, std::string> keys = Defaults();
    for (const auto& [key, value] : recipe.params) {
        // The short names are handled before the table lookup because they are not real keys
        // there. If a recipe gives both "start" and "startColorRed", the one that comes later in
        // params wins.
        if (key == "start") {
            SetColour(keys, "startColor", recipe.Colours(key, {}));
        } else if (key == "finish") {
            SetColour(keys, "finishColor", recipe.Colours(key, {}));
        } else if (key == "texture") {
            keys["textureFileName"] = value;
        } else if (keys.count(key) != 0 || kOptionalKeys.count(key) != 0) {
            if (key != "textureFileName")
                recipe.Number(key, 0);  // must be a number
            // The text is stored as given, not the parsed number, so "0.50" reaches the <real>
            // element as "0.50".
            keys[key] = value;
        } else {
            throw std::runtime_error(recipe.source + ": unknown particle key '" + key + "'");
        }
    }
    // Checked after the loop, so that either texture= or textureFileName= satisfies it.
    if (keys["textureFileName"].empty()) {
        throw std::runtime_error(recipe.source + ": a particle needs texture=");
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // The map yields its keys sorted, so the output order does not depend on the recipe; an
    // emissionRate lands between duration and emitterType.
    for (const auto& [key, value] : keys) {
        xml += "    <key>" + key + "</key>\n";
        // The one free text value, hence the only one escaped. Key names need no escaping, as they
        // come from the tables above.
        if (key == "textureFileName") {
            xml += "    <string>" + EscapeXml(value) + "</string>\n";
        } else if (kIntegerKeys.count(key) != 0) {
            // Rounds to the nearest whole number, halves away from zero: "29.6" gives 30 and
            // "30.5" gives 31.
            xml += "    <integer>" + std::to_string(std::lround(std::stod(value))) + "</integer>\n";
        } else {
            xml += "    <real>" + value + "</real>\n";
        }
    }
    xml += "</dict>\n</plist>\n";
    return xml;
}

void WriteParticleFile(const Recipe& recipe, const std::filesystem::path& outRoot) {
    // The text is complete before the writer is called, so a recipe that throws leaves an existing
    // file untouched.
    WriteTextFile(outRoot / recipe.path, ParticlePlist(recipe));
}

}  // namespace quorvane::assetgen
