/*
 * Resolves a picture name to a full path by trying up to two FileUtils lookups in order.
 */
#include "engine/textures/ImagePath.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"

namespace engine {

std::string fullPathForImage(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    // An empty path skips the prefix, which would otherwise look up "en/" alone.
    if (!path.empty() && !files->isAbsolutePath(path) &&
        Language::getCurrentLanguage() != LanguageType::KOREAN) {
        std::string english = files->fullPathForFilename(kEnglishImagePrefix + path);
        if (!english.empty()) {
            return english;
        }
    }
    return files->fullPathForFilename(path);
}

}  // namespace engine
