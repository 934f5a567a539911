#pragma once
#include <memory>
#include <string>

#include "engine/render/Graphics.h"

namespace eng {

// Owns one back-end texture. Safe to outlive its graphics object (then it releases nothing).
class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // On the current engine's graphics. Null (and a log line) on failure.
    static std::shared_ptr<Texture> Create(int width, int height, const uint8_t* rgba,
                                           TextureAccess access = TextureAccess::Static);
    static std::shared_ptr<Texture> Wrap(IGraphics& graphics, TextureId id, std::string name = "");

    TextureId Id() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsStreaming() const { return access_ == TextureAccess::Streaming; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Uploads the dirty rectangle from a full-texture buffer (rows of Width() * 4 bytes).
    bool Update(const IntRect& dirty, const uint8_t* fullRgba);
    // Uploads `dirty` from a buffer holding just that rectangle (rows `pitchBytes` apart).
    bool UpdateRegion(const IntRect& dirty, const uint8_t* rgba, int pitchBytes);
    void SetBlendMode(BlendMode mode);
    // Swaps in another back-end texture (a re-rendered SVG); sprites holding this Texture follow.
    void Replace(TextureId id);

private:
    IGraphics* graphics_ = nullptr;
    std::weak_ptr<bool> graphicsLife_;
    TextureId id_ = 0;
    int width_ = 0, height_ = 0;
    TextureAccess access_ = TextureAccess::Static;
    std::string name_;
};

}  // namespace eng
