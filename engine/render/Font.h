#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontRasterizer.h"
#include "engine/render/Graphics.h"

namespace eng {

class GlyphAtlas;

// A font family with fallbacks: for each character the first face that has its glyph is used
// (DejaVu Sans for Latin and Cyrillic, WenQuanYi Micro Hei for CJK). Faces are opened lazily per
// pixel size, each with its own glyph atlas. Fonts come from the system; they are never copied.
class Font {
public:
    struct FaceFiles {
        std::string regular;
        std::string bold;  // empty: the regular face with a synthetic bold
    };

    Font(std::string name, std::vector<FaceFiles> faces);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans with the CJK fallback (every Latin, Cyrillic and CJK locale of the game).
    static std::shared_ptr<Font> Default();
    // WenQuanYi Micro Hei first, DejaVu after (text that is mostly CJK: CJK punctuation and spacing).
    static std::shared_ptr<Font> Cjk();
    // Where the system fonts live (tests may point elsewhere).
    static std::string SystemFontPath(const std::string& fileName);

    const std::string& Name() const { return name_; }
    int FaceCount() const { return static_cast<int>(faces_.size()); }
    const std::string& FacePath(int face) const { return faces_[face].regular; }

    // One face at one pixel size. Null when the font file cannot be opened.
    struct Sized {
        FontHandle handle = 0;
        FontMetrics metrics;
        GlyphAtlas* atlas = nullptr;
        bool syntheticBold = false;
    };
    Sized* Face(int face, int pixelSize, bool bold);
    // The first face (in fallback order) that has the character; the first face when none has it.
    int FaceFor(char32_t codepoint, int pixelSize, bool bold);

    // Drops every opened face and atlas (the graphics changed).
    void Reset();

private:
    void EnsureGraphics();
    std::string name_;
    std::vector<FaceFiles> faces_;
    uint64_t generation_ = 0;
    struct Key {
        int face, size;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return (k.face * 131 + k.size) * 2 + (k.bold ? 1 : 0); }
    };
    std::unordered_map<Key, std::unique_ptr<Sized>, KeyHash> sized_;
    std::vector<std::unique_ptr<GlyphAtlas>> atlases_;
    std::unordered_map<uint64_t, int> faceForCache_;
};

}  // namespace eng
