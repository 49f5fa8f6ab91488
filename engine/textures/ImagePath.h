#pragma once

// Where a picture is read from. Pictures that carry words exist in two languages: the Korean
// one at the usual path and the English one under "en/" (android/json/union/bt_ok_00.png and
// en/android/json/union/bt_ok_00.png). When the language (engine/platform/Language.h) is not
// Korean, the English picture is taken where there is one; every other picture, and every
// picture in Korean, is found as FileUtils finds any file.

#include <string>

namespace engine {

// The prefix of the English pictures.
inline constexpr const char* kEnglishImagePrefix = "en/";

// The full path of the picture to read for `path` in the current language, or "" when there
// is none. An absolute path is used as it is.
std::string fullPathForImage(const std::string& path);

}  // namespace engine
