#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <map>
#include <string>

namespace quorvane::assetgen {

// The TrueType faces one drawing thread uses, opened on first use from the Nanum font folder
// and shared by cairo (captions in the art) and the bitmap-font builder. Each thread has its
// own Fonts: a FreeType face must not be used by two threads at once.
class Fonts {
public:
    explicit Fonts(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // A face by file name, e.g. "NanumGothicBold.ttf"; throws std::runtime_error if missing.
    FT_Face Face(const std::string& fileName);
    cairo_font_face_t* CairoFace(const std::string& fileName);

private:
    std::filesystem::path m_folder;
    std::map<std::string, FT_Face> m_faces;
    std::map<std::string, cairo_font_face_t*> m_cairoFaces;
};

}  // namespace quorvane::assetgen
