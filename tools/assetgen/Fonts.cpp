#include "tools/assetgen/Fonts.h"

#include <cairo-ft.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace quorvane::assetgen {
namespace {

// One FreeType library for the process; opening a face changes it, so that is serialised.
// Faces stay open until the process ends: cairo may still hold one in its font caches after
// the Fonts that opened it is gone, and closing it then could race with another thread.
std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

FT_Face OpenFace(const std::string& path) {
    std::lock_guard<std::mutex> lock(LibraryMutex());
    static FT_Library library = nullptr;
    static std::vector<FT_Face> openFaces;  // keeps every face reachable until exit
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        throw std::runtime_error("FreeType did not start");
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        throw std::runtime_error("cannot open font " + path + " (install fonts-nanum)");
    }
    openFaces.push_back(face);
    return face;
}

}  // namespace

Fonts::~Fonts() {
    for (auto& [name, face] : m_cairoFaces)
        cairo_font_face_destroy(face);
}

FT_Face Fonts::Face(const std::string& fileName) {
    const auto found = m_faces.find(fileName);
    if (found != m_faces.end())
        return found->second;
    FT_Face face = OpenFace((m_folder / fileName).string());
    m_faces[fileName] = face;
    return face;
}

cairo_font_face_t* Fonts::CairoFace(const std::string& fileName) {
    const auto found = m_cairoFaces.find(fileName);
    if (found != m_cairoFaces.end())
        return found->second;
    // cairo gets a face of its own, so the bitmap-font builder's size changes never reach it
    cairo_font_face_t* face =
        cairo_ft_font_face_create_for_ft_face(OpenFace((m_folder / fileName).string()), 0);
    m_cairoFaces[fileName] = face;
    return face;
}

}  // namespace quorvane::assetgen
