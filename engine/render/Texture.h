#pragma once
#include <cstdint>
#include <functional>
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
    // A texture whose pixels are made by `make` on first use (Id()), so that art nobody draws is
    // never rasterized. Width and Height give `width` x `height` until then, the real size after.
    static std::shared_ptr<Texture> Lazy(IGraphics& graphics, int width, int height,
                                         std::function<TextureId()> make, std::string name = "");

    // The back-end texture; a lazy texture makes its pixels here. Notes the frame of the use.
    TextureId Id() const;
    bool IsLazy() const { return static_cast<bool>(make_); }
    // Whether a back-end texture exists now.
    bool IsMade() const { return id_ != 0; }
    // The frame of the last Id() (Time::frameCount()).
    uint64_t LastUsedFrame() const { return lastUse_; }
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
    // Lazy textures: gives the pixels back now; the next use makes them again.
    void Release();
    // Lazy textures: the next use makes new pixels of this size with `make` (a new resolution).
    void Remake(int width, int height, std::function<TextureId()> make);
    // Called by a maker whose pixels live in a texture shared with others (an atlas page): the id it
    // returns is not this texture's to destroy; `giveBack` is called instead when the pixels go
    // (Release, Remake, Replace, destruction). Width and Height then give the shared texture's size.
    void Borrow(std::function<void()> giveBack) { giveBack_ = std::move(giveBack); }
    bool IsBorrowed() const { return static_cast<bool>(giveBack_); }

private:
    // Destroys the back-end texture, or gives a borrowed one back.
    void Drop();
    IGraphics* graphics_ = nullptr;
    std::weak_ptr<bool> graphicsLife_;
    mutable TextureId id_ = 0;
    mutable int width_ = 0, height_ = 0;
    mutable uint64_t lastUse_ = 0;
    mutable std::function<TextureId()> make_;
    std::function<void()> giveBack_;
    TextureAccess access_ = TextureAccess::Static;
    std::string name_;
};

}  // namespace eng
