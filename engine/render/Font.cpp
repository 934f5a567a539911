/*
 * Opens font faces on demand and picks, for a character, the first face that has it. FaceFor asks
 * Face for each candidate and remembers the answer; Face opens the file, reads its metrics and
 * gives it a glyph atlas. Handles and atlases belong to one generation of the graphics, so both
 * methods call EnsureGraphics before they touch a cache. Pointers from Face last until the caches
 * are cleared.
 */
#include "engine/render/Font.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GlyphAtlas.h"

namespace eng {

Font::Font(std::string name, std::vector<FaceFiles> faces)
    : name_(std::move(name)), faces_(std::move(faces)) {
    // At least one face must exist, since FaceFor falls back to index 0.
    if (faces_.empty()) faces_.push_back({SystemFontPath("dejavu/DejaVuSans.ttf"), ""});
}

Font::~Font() {
    Reset();
}

std::string Font::SystemFontPath(const std::string& fileName) {
    return "/usr/share/fonts/truetype/" + fileName;
}

// One shared instance, so its users share the opened faces and atlases too. The second face has no
// bold file, so its bold text is synthetic.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = std::make_shared<Font>(
        "DejaVu Sans", std::vector<FaceFiles>{{SystemFontPath("dejavu/DejaVuSans.ttf"),
                                               SystemFontPath("dejavu/DejaVuSans-Bold.ttf")},
                                              {SystemFontPath("wqy/wqy-microhei.ttc"), ""}});
    return font;
}

std::shared_ptr<Font> Font::Cjk() {
    static std::shared_ptr<Font> font = std::make_shared<Font>(
        "WenQuanYi Micro Hei", std::vector<FaceFiles>{{SystemFontPath("wqy/wqy-microhei.ttc"), ""},
                                                      {SystemFontPath("dejavu/DejaVuSans.ttf"),
                                                       SystemFontPath("dejavu/DejaVuSans-Bold.ttf")}});
    return font;
}

void Font::Reset() {
    Engine* e = Engine::Instance();
    // Handles are closed only with the graphics that opened them; under another generation the
    // same number could mean a different font.
    if (e && e->Graphics().Generation() == generation_) {
        IFontRasterizer& r = e->Graphics().Fonts();
        for (auto& [k, s] : sized_)
            if (s->handle) r.Close(s->handle);
    }
    sized_.clear();
    atlases_.clear();
    faceForCache_.clear();
}

void Font::EnsureGraphics() {
    Engine* e = Engine::Instance();
    uint64_t gen = e ? e->Graphics().Generation() : 0;
    if (gen != generation_) {
        // Handles and atlases of an earlier graphics are gone with it: forget them, close nothing.
        sized_.clear();
        atlases_.clear();
        faceForCache_.clear();
        generation_ = gen;
    }
}

Font::Sized* Font::Face(int face, int pixelSize, bool bold) {
    EnsureGraphics();
    Engine* e = Engine::Instance();
    if (!e || face < 0 || face >= FaceCount() || pixelSize <= 0) return nullptr;
    // Larger sizes share the entry for 512, so 600 and 512 give the same face.
    pixelSize = std::min(pixelSize, 512);
    Key key{face, pixelSize, bold};
    auto it = sized_.find(key);
    // A failed open is stored with handle 0, so the file is not tried again until the caches are
    // cleared.
    if (it != sized_.end()) return it->second->handle ? it->second.get() : nullptr;
    auto s = std::make_unique<Sized>();
    IFontRasterizer& r = e->Graphics().Fonts();
    const FaceFiles& files = faces_[face];
    bool useBoldFile = bold && !files.bold.empty();
    s->handle = r.Open(useBoldFile ? files.bold : files.regular, pixelSize, bold && !useBoldFile);
    // When the bold file cannot be opened, the regular one is opened with bold requested from the
    // rasterizer.
    if (!s->handle && useBoldFile) s->handle = r.Open(files.regular, pixelSize, true);
    s->syntheticBold = bold && !useBoldFile;
    if (s->handle) {
        s->metrics = r.Metrics(s->handle);
        atlases_.push_back(std::make_unique<GlyphAtlas>(r, s->handle, s->syntheticBold));
        s->atlas = atlases_.back().get();
    }
    Sized* out = s->handle ? s.get() : nullptr;
    sized_[key] = std::move(s);
    return out;
}

int Font::FaceFor(char32_t cp, int pixelSize, bool bold) {
    EnsureGraphics();
    // The low bit holds bold: 'A' (65) has key 130 regular and 131 bold. The pixel size is left
    // out, so the first lookup of a character decides its face for later sizes.
    uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1 : 0);
    auto it = faceForCache_.find(key);
    if (it != faceForCache_.end()) return it->second;
    Engine* e = Engine::Instance();
    int found = 0;
    if (e) {
        IFontRasterizer& r = e->Graphics().Fonts();
        for (int f = 0; f < FaceCount(); ++f) {
            Sized* s = Face(f, pixelSize, bold);
            if (s && r.HasGlyph(s->handle, cp)) {
                found = f;
                break;
            }
        }
    }
    // Zero is stored also when no face has the character, which saves searching them all again.
    faceForCache_[key] = found;
    return found;
}

}  // namespace eng
