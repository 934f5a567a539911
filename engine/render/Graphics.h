#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class IFontRasterizer;

// A texture owned by the back end. 0 is "no texture" (untextured geometry is drawn with vertex colours).
using TextureId = uint32_t;

// Integer pixel rectangle (textures, dirty regions, clip rectangles in screen pixels).
struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const IntRect&) const = default;
};

// Only SDL's standard blend modes: the software renderer and the headless back end behave the same.
enum class BlendMode { None, Blend, Add, Modulate };

// Static textures are uploaded once; streaming ones take cheap partial updates (scratch surfaces, atlases).
enum class TextureAccess { Static, Streaming };

enum class ImageFormat { Unknown, Png, Svg };

// One corner of a triangle. Position in screen pixels (y down), uv in 0..1 of the texture.
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// The drawing surface a back end offers. Screen coordinates are pixels, origin top left, y down.
// Pixel buffers are RGBA, 8 bits per channel, non-premultiplied, rows top to bottom.
class IGraphics {
public:
    IGraphics();
    virtual ~IGraphics();
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    // Unique per graphics object ever made: caches of textures compare it to notice a new engine.
    uint64_t Generation() const { return generation_; }
    // Turns false when this graphics object is destroyed; textures hold it weakly.
    const std::shared_ptr<bool>& LifeToken() const { return life_; }

    virtual Vec2 ScreenSize() const = 0;
    // The part of the screen not covered by notches and rounded corners.
    virtual Rect SafeArea() const {
        Vec2 s = ScreenSize();
        return {0, 0, s.x, s.y};
    }
    virtual bool IsHeadless() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;
    // Whether the last EndFrame changed the picture on screen; false when it equalled the one shown
    // (a back end that does not compare frames always says true).
    virtual bool LastFrameChanged() const { return true; }
    // Whether the next frame must be drawn even if it equals the last one (the window lost its picture).
    virtual bool NeedsRedraw() const { return false; }

    // ---- textures
    // `rgba` may be null (a transparent texture). Gives 0 (and logs) on failure.
    virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba, TextureAccess access) = 0;
    // Replaces the pixels of `dirty` (texture pixels); `rgba` points at the dirty rectangle's first pixel
    // inside a buffer whose rows are `pitchBytes` apart.
    virtual bool UpdateTexture(TextureId id, const IntRect& dirty, const uint8_t* rgba, int pitchBytes) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    // {0, 0} for an unknown texture.
    virtual IntRect TextureSize(TextureId id) const = 0;
    virtual void SetTextureBlendMode(TextureId id, BlendMode mode) = 0;
    // Decodes an image file held in memory. SVG is rendered at width x height; PNG keeps its own size
    // (the arguments are ignored). Gives 0 (and logs) when the bytes cannot be decoded.
    virtual TextureId LoadImage(const std::vector<uint8_t>& fileBytes, ImageFormat format, int width,
                                int height) = 0;
    // The same decoding into pixels instead of a texture (RGBA, rows of outWidth * 4 bytes), for
    // images packed into a shared texture. False (and logs) when the bytes cannot be decoded; a back
    // end that cannot decode to pixels says false too, and its callers fall back to LoadImage.
    virtual bool DecodeImage(const std::vector<uint8_t>& fileBytes, ImageFormat format, int width, int height,
                             std::vector<uint8_t>& rgba, int& outWidth, int& outHeight);

    // ---- drawing
    // Whether lists of triangles (UI images, particles) are better handed in one call each than
    // merged with their neighbours of the same texture: the software renderer keeps, compares and
    // redraws in part every call on its own, so merging separate things there costs more than it saves.
    virtual bool KeepsTriangleListsApart() const { return false; }
    virtual void FillRect(const Rect& screenRect, Color color) = 0;
    // Triangles; `indices` may be null (then every three vertices make one). texture 0 = vertex colours only.
    virtual void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) = 0;
    // A texture region onto a screen rectangle, tinted (colour and alpha multiply the texels).
    virtual void DrawTexture(TextureId texture, const IntRect& source, const Rect& destination,
                             Color tint) = 0;
    // Drawing outside the rectangle is discarded until ClearClipRect.
    virtual void SetClipRect(const IntRect& screenRect) = 0;
    virtual void ClearClipRect() = 0;

    // ---- read-back
    // What has been drawn so far this frame (call before EndFrame).
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual bool SavePng(const std::string& path, const uint8_t* rgba, int width, int height) = 0;

    // ---- text
    virtual IFontRasterizer& Fonts() = 0;

private:
    uint64_t generation_;
    std::shared_ptr<bool> life_;
};

}  // namespace eng
