#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/backends/null/NullFontRasterizer.h"
#include "engine/render/Graphics.h"

namespace eng {

// Headless graphics: keeps a screen size and real texture sizes, and records what would have been
// drawn (per frame), so tests can look at draw order and counts without pixels.
class NullGraphics : public IGraphics {
public:
    explicit NullGraphics(Vec2 size = {1920, 1080}) : size_(size) {}
    Vec2 ScreenSize() const override { return size_; }
    void SetScreenSize(Vec2 s) { size_ = s; }
    bool IsHeadless() const override { return true; }

    void BeginFrame(Color clear) override;
    void EndFrame() override { ++framesDrawn; }

    TextureId CreateTexture(int width, int height, const uint8_t* rgba, TextureAccess access) override;
    bool UpdateTexture(TextureId id, const IntRect& dirty, const uint8_t* rgba, int pitchBytes) override;
    void DestroyTexture(TextureId id) override;
    IntRect TextureSize(TextureId id) const override;
    void SetTextureBlendMode(TextureId id, BlendMode mode) override;
    TextureId LoadImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width,
                        int height) override;
    // Transparent pixels of the size SDL_image would give.
    bool DecodeImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width, int height,
                     std::vector<uint8_t>& rgba, int& outWidth, int& outHeight) override;

    void FillRect(const Rect& screenRect, Color color) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void DrawTexture(TextureId texture, const IntRect& source, const Rect& destination, Color tint) override;
    void SetClipRect(const IntRect& r) override { clip = r; }
    void ClearClipRect() override { clip.reset(); }

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool SavePng(const std::string& path, const uint8_t* rgba, int width, int height) override;

    IFontRasterizer& Fonts() override { return fonts_; }
    NullFontRasterizer& NullFonts() { return fonts_; }

    // One draw of the current (or last) frame.
    struct Draw {
        TextureId texture;
        int triangles;
        Rect bounds;  // screen pixels covered by the vertices
        Color firstColor;
        std::optional<IntRect> clip;
    };
    std::vector<Draw> draws;  // cleared by BeginFrame
    int rectsThisFrame = 0;
    int trianglesThisFrame = 0;
    int framesDrawn = 0;
    int texturesCreated = 0;
    int textureUploads = 0;
    int64_t uploadedPixels = 0;
    size_t LiveTextures() const { return textures_.size(); }
    std::optional<IntRect> clip;
    Color lastClear = Color::Black();

private:
    struct Tex {
        int w, h;
        TextureAccess access;
        BlendMode blend;
    };
    Vec2 size_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextId_ = 0;
    NullFontRasterizer fonts_;
};

}  // namespace eng
