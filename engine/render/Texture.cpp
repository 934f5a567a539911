/*
 * Keeps a back-end texture id together with the means to make, replace and give back its pixels.
 * Id() is where a lazy texture comes to life: it runs the maker, or starts a background job and
 * later collects its result, and the update and blend calls go through it first. Drop() is the one
 * way pixels leave, whether destroyed or handed back to a lender. A weak life token guards the raw
 * graphics pointer, so calls that come after the graphics object has gone do not touch it.
 */
#include "engine/render/Texture.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

Texture::~Texture() {
    Drop();
}

void Texture::Drop() {
    if (giveBack_) {
        // Id and callback are cleared before the call, so a callback that comes back to this
        // texture finds nothing left to drop and cannot run twice.
        auto giveBack = std::move(giveBack_);
        giveBack_ = nullptr;
        id_ = 0;
        giveBack();
        return;
    }
    auto life = graphicsLife_.lock();
    if (life && *life && id_) graphics_->DestroyTexture(id_);
    id_ = 0;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, const uint8_t* rgba, TextureAccess access) {
    Engine* engine = Engine::Instance();
    if (!engine) {
        Log::Error("Texture::Create without an engine");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        Log::Error("Texture::Create with an empty size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    IGraphics& g = engine->Graphics();
    TextureId id = g.CreateTexture(width, height, rgba, access);
    if (!id) return nullptr;
    auto t = Wrap(g, id);
    t->access_ = access;
    return t;
}

// The result owns `id`: unless it is replaced or released earlier, its destructor destroys it.
std::shared_ptr<Texture> Texture::Wrap(IGraphics& graphics, TextureId id, std::string name) {
    auto t = std::make_shared<Texture>();
    t->graphics_ = &graphics;
    t->graphicsLife_ = graphics.LifeToken();
    t->id_ = id;
    IntRect size = graphics.TextureSize(id);
    t->width_ = size.w;
    t->height_ = size.h;
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::Lazy(IGraphics& graphics, int width, int height,
                                       std::function<TextureId()> make, std::string name) {
    auto t = std::make_shared<Texture>();
    t->graphics_ = &graphics;
    t->graphicsLife_ = graphics.LifeToken();
    t->width_ = width;
    t->height_ = height;
    t->make_ = std::move(make);
    t->name_ = std::move(name);
    return t;
}

namespace {
bool g_background = false;
uint64_t g_backgroundSince = 0;
// Background making lapses after this many frames, so a wipe that never lifts cannot keep art away.
constexpr uint64_t BACKGROUND_FRAMES = 120;

// One clear texel per graphics object: what a texture still being made is drawn with.
TextureId Placeholder(IGraphics& g) {
    static uint64_t generation = 0;
    static TextureId id = 0;
    // The cached id is remade when the graphics generation changes or the id no longer names a
    // texture one texel wide.
    if (generation != g.Generation() || id == 0 || g.TextureSize(id).w != 1) {
        const uint8_t clear[4] = {0, 0, 0, 0};
        id = g.CreateTexture(1, 1, clear, TextureAccess::Static);
        generation = g.Generation();
    }
    return id;
}
}  // namespace

void Texture::SetMakeInBackground(bool on) {
    g_background = on;
    g_backgroundSince = Time::frameCount();
}

bool Texture::MakesInBackground() {
    // Turned on at frame 1000, this holds through frame 1119 and ends at 1120.
    return g_background && Time::frameCount() - g_backgroundSince < BACKGROUND_FRAMES;
}

TextureId Texture::Id() const {
    auto life = graphicsLife_.lock();
    if (!life || !*life) return 0;
    lastUse_ = Time::frameCount();
    if (!id_ && make_) {
        const bool background = !graphics_->IsHeadless() && MakesInBackground();
        if (!job_ && startJob_ && background) job_ = startJob_();
        if (job_) {
            // Once background making is off, an unfinished job falls through to Finish(), which
            // waits for it.
            if (background && !job_->Ready()) return Placeholder(*graphics_);
            auto job = std::move(job_);
            job_.reset();
            id_ = job->Finish();
        } else {
            id_ = make_();
        }
        if (id_) {
            IntRect size = graphics_->TextureSize(id_);
            width_ = size.w;
            height_ = size.h;
        } else {
            // The maker has logged why; asking again every frame would not help.
            make_ = nullptr;
        }
    }
    return id_;
}

void Texture::Release() {
    // Without a maker the pixels could not come back, so they are kept.
    if (!make_) return;
    // Work still on the pixels is dropped with them; the next use starts it again.
    job_.reset();
    if (id_) Drop();
}

// Also turns a texture that had no maker, or whose maker failed, into a lazy one.
void Texture::Remake(int width, int height, std::function<TextureId()> make) {
    job_.reset();
    startJob_ = nullptr;
    Drop();
    width_ = width;
    height_ = height;
    make_ = std::move(make);
}

bool Texture::Update(const IntRect& dirty, const uint8_t* fullRgba) {
    // Comes before the clipping because making the pixels can change width_ and height_.
    TextureId id = Id();
    if (!id || dirty.Empty() || !fullRgba) return false;
    IntRect r = dirty;
    if (r.x < 0) {
        // An x of -5 with w 20 becomes x 0 with w 15.
        r.w += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.h += r.y;
        r.y = 0;
    }
    r.w = std::min(r.w, width_ - r.x);
    r.h = std::min(r.h, height_ - r.y);
    if (r.Empty()) return false;
    // With width_ 100, a rectangle at (10, 2) starts (2 * 100 + 10) * 4 = 840 bytes in; the pitch
    // stays that of a full row.
    const uint8_t* first = fullRgba + (static_cast<size_t>(r.y) * width_ + r.x) * 4;
    return graphics_->UpdateTexture(id, r, first, width_ * 4);
}

bool Texture::UpdateRegion(const IntRect& dirty, const uint8_t* rgba, int pitchBytes) {
    TextureId id = Id();
    if (!id || dirty.Empty() || !rgba) return false;
    // A rectangle reaching outside is refused whole, not clipped as in Update.
    if (dirty.x < 0 || dirty.y < 0 || dirty.x + dirty.w > width_ || dirty.y + dirty.h > height_) return false;
    return graphics_->UpdateTexture(id, dirty, rgba, pitchBytes);
}

void Texture::SetBlendMode(BlendMode mode) {
    if (TextureId id = Id()) graphics_->SetTextureBlendMode(id, mode);
}

void Texture::Replace(TextureId id) {
    auto life = graphicsLife_.lock();
    if (!life || !*life) return;
    job_.reset();
    // Passing the id already owned only rereads its size. make_ stays, so a lazy texture released
    // later returns with its maker's pixels, not these.
    if (giveBack_ || (id_ && id_ != id)) Drop();
    id_ = id;
    IntRect size = graphics_->TextureSize(id);
    width_ = size.w;
    height_ = size.h;
}

}  // namespace eng
