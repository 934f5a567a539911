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
    // The back-end texture as it is now (0 before it is made), without making it or noting a use.
    TextureId MadeId() const { return id_; }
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
    // Lazy textures: gives the pixels back now (or drops the work still making them); the next use
    // makes them again.
    void Release();
    // Lazy textures: the next use makes new pixels of this size with `make` (a new resolution).
    void Remake(int width, int height, std::function<TextureId()> make);
    // Called by a maker whose pixels live in a texture shared with others (an atlas page): the id it
    // returns is not this texture's to destroy; `giveBack` is called instead when the pixels go
    // (Release, Remake, Replace, destruction). Width and Height then give the shared texture's size.
    void Borrow(std::function<void()> giveBack) { giveBack_ = std::move(giveBack); }
    bool IsBorrowed() const { return static_cast<bool>(giveBack_); }

    // Work making a lazy texture's pixels away from the main thread. Ready() once Finish() would not
    // wait; Finish() gives the back-end texture (main thread: it waits for the work, or does it there).
    class Job {
    public:
        virtual ~Job() = default;
        virtual bool Ready() const = 0;
        virtual TextureId Finish() = 0;
    };
    // Lazy textures: how to start that work, used instead of `make` while MakesInBackground(). Kept
    // across Release (the pixels can come back the same way); Remake drops it with the old maker.
    void SetBackgroundMaker(std::function<std::shared_ptr<Job>()> start) { startJob_ = std::move(start); }
    // Whether background work for the pixels has started and not been picked up yet.
    bool IsPending() const { return static_cast<bool>(job_); }
    // While on (a loading wipe covers the whole screen), a lazy texture first used starts its
    // background work and is drawn fully transparent until its pixels are there: no frame waits for
    // them. Off, a pending texture gets its pixels at its next use, waiting for the work if need be,
    // so nothing a player sees is left out. It lapses by itself 120 frames after it was turned on.
    static void SetMakeInBackground(bool on);
    static bool MakesInBackground();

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
    std::function<std::shared_ptr<Job>()> startJob_;
    mutable std::shared_ptr<Job> job_;
    TextureAccess access_ = TextureAccess::Static;
    std::string name_;
};

}  // namespace eng
