#pragma once
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/render/Graphics.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

// IGraphics on SDL_Renderer: RGBA textures (static or streaming with locked partial updates),
// SDL_RenderGeometry for triangles, SDL_image for PNG/SVG decoding and PNG writing, SDL2_ttf text.
class SdlGraphics : public IGraphics {
public:
    SdlGraphics(SDL_Window* window, SDL_Renderer* renderer);
    ~SdlGraphics() override;

    Vec2 ScreenSize() const override;
    bool IsHeadless() const override { return false; }
    void BeginFrame(Color clear) override;
    void EndFrame() override;

    TextureId CreateTexture(int width, int height, const uint8_t* rgba, TextureAccess access) override;
    bool UpdateTexture(TextureId id, const IntRect& dirty, const uint8_t* rgba, int pitchBytes) override;
    void DestroyTexture(TextureId id) override;
    IntRect TextureSize(TextureId id) const override;
    void SetTextureBlendMode(TextureId id, BlendMode mode) override;
    TextureId LoadImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width,
                        int height) override;

    void FillRect(const Rect& screenRect, Color color) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void DrawTexture(TextureId texture, const IntRect& source, const Rect& destination, Color tint) override;
    void SetClipRect(const IntRect& r) override;
    void ClearClipRect() override;

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool SavePng(const std::string& path, const uint8_t* rgba, int width, int height) override;

    IFontRasterizer& Fonts() override { return fonts_; }

    // Present the frame at EndFrame (off for tests that read the back buffer after a frame).
    void SetPresent(bool on) { present_ = on; }

private:
    struct Tex {
        SDL_Texture* texture;
        int w, h;
        bool streaming;
    };
    SDL_Texture* Find(TextureId id) const;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextId_ = 0;
    std::vector<SDL_Vertex> vertexScratch_;
    SdlFontRasterizer fonts_;
    bool imageReady_ = false;
    bool present_ = true;
    bool software_ = false;
};

}  // namespace eng
