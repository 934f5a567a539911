#include "engine/render/SpriteAssets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/BackgroundDecoder.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/SpriteAtlas.h"

namespace eng {

namespace {
namespace fs = std::filesystem;

struct Source {
    std::string path;
    ImageFormat format;
    int authoredW, authoredH;
    SpriteBorder authoredBorder;
};

// One SVG sprite's resolution, shared with the maker of its pixels.
struct Raster {
    float scale = 1;      // of the pixels made, or to be made next
    float peakNeed = 0;   // the largest scale its draws needed since `since`
    uint64_t since = 0;   // frame
    bool fixed = false;   // a folder scale of its own: drawn sizes are not followed
    // The scale was chosen from every draw over a while, not from the folder's: making the pixels
    // keeps it. The first draws of a frame may be the smaller ones (one bar sprite in a shop row
    // and in the HUD), and following them would undo the choice every time it is made.
    bool measured = false;
};

// An SVG sprite with its pixels' scale, for the walks that look at every one.
struct SvgSprite {
    const std::string* name;  // the key in FolderData::sprites
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Raster> raster;
};

struct FolderData {
    SpriteAssets::Folder sprites;
    std::unordered_map<std::string, Source> sources;
    std::unordered_map<std::string, std::shared_ptr<Raster>> rasters;  // SVG sprites
    std::vector<SvgSprite> svgs;  // the same, in the order of `sprites`
    float ownScale = 0;  // 0: the global render scale
    float renderedScale = 1;
    // The folder's small sprites share its pages (declared last: destroyed first, while the sprites
    // giving their places back still exist; the pages outlive it as long as a sprite holds one).
    std::shared_ptr<SpriteAtlas> atlas;
};

struct Cache {
    uint64_t generation = 0;
    std::string assetsPath;
    float scale = 1.0f;
    std::unordered_map<std::string, float> folderScales;
    // In name order: sizes are matched and pages tidied folder by folder, a few a frame, so the order
    // must not hang on what the cache held before.
    std::map<std::string, FolderData> folders;
    std::unordered_set<std::string> reported;
    bool followDrawnSizes = true;
    bool useAtlases = true;
    uint64_t startFrame = 0;  // when the graphics the cache is for came up
    uint64_t lastMatch = 0;
    const void* lastScene = nullptr;  // the active scene seen last
    uint64_t releaseAt = 0;           // frame: give back what the scene before drew
};

Cache& TheCache() {
    static Cache c;
    return c;
}

float Quantize(float s) {
    if (!std::isfinite(s)) return 1.0f;
    return std::clamp(std::round(s * 4.0f) / 4.0f, 0.25f, 4.0f);
}

// The quarter step at or above `s` (a hair over a step stays on it: float noise is not a size).
float QuantizeUp(float s) {
    if (!std::isfinite(s) || s <= 0) return 1.0f;
    return std::clamp(std::ceil(s * 4.0f - 0.02f) / 4.0f, 0.25f, 4.0f);
}

// Drawn sizes are looked at every this many frames; a sprite drawn smaller than its pixels for
// SHRINK_AFTER_FRAMES (at most three quarters of them) is made smaller.
constexpr uint64_t MATCH_EVERY_FRAMES = 15;
constexpr uint64_t SHRINK_AFTER_FRAMES = 600;
constexpr float SHRINK_BELOW = 0.75f;
// The first frames after launch (under the opening wipe) make sprites at their folder's scale, as
// fast as can be; they are brought to their drawn size afterwards, a few a frame.
constexpr uint64_t OPENING_FRAMES = 3;
constexpr size_t MAX_RESIZES_PER_FRAME = 6;
// After a scene change, what has not been drawn for this many frames is the old scene's art.
constexpr uint64_t SCENE_RELEASE_FRAMES = 30;

// Folder names come from code; still refuse anything that would leave the sprites folder.
bool SafeFolder(const std::string& f) {
    if (f.empty() || f.front() == '/' || f.find('\\') != std::string::npos) return false;
    fs::path p(f);
    for (auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// Renders one file onto a back-end texture at `scale`; fills the pixel size and pixels per unit.
TextureId Render(IGraphics& g, const Source& src, float scale, int& w, int& h, float& ppu) {
    std::vector<uint8_t> bytes;
    if (!ReadBytes(src.path, bytes)) return 0;
    if (src.format == ImageFormat::Svg) {
        w = std::max(1, static_cast<int>(std::lround(src.authoredW * scale)));
        h = std::max(1, static_cast<int>(std::lround(src.authoredH * scale)));
        TextureId id = g.LoadImage(bytes, ImageFormat::Svg, w, h);
        IntRect real = g.TextureSize(id);
        if (id && real.w > 0) {
            w = real.w;
            h = real.h;
        }
        ppu = Sprite::DEFAULT_PIXELS_PER_UNIT * static_cast<float>(w) / static_cast<float>(src.authoredW);
        return id;
    }
    TextureId id = g.LoadImage(bytes, ImageFormat::Png, 0, 0);
    IntRect real = g.TextureSize(id);
    w = real.w;
    h = real.h;
    ppu = Sprite::DEFAULT_PIXELS_PER_UNIT;
    return id;
}

bool AllOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// The place in the folder's atlas for a sprite's pixels of w x h, taken when they are first asked
// for (in draw order, on the main thread) however long they then take to make, so that where a
// sprite lands does not depend on when its pixels arrive. None (texture 0) for what the atlas does
// not take: images too large at this size, and nine-slice panels (few and large on screen; the
// software renderer rounds the texel rectangle of each cell from its uv, which in a page would move
// a panel's edges by a texel).
SpriteAtlas::Placement HoldPlace(SpriteAtlas* atlas, const Source& src, const std::shared_ptr<Sprite>& sprite, int w,
                                 int h) {
    if (!atlas || !sprite || !sprite->texture || !TheCache().useAtlases || w > SpriteAtlas::MAX_SIDE ||
        h > SpriteAtlas::MAX_SIDE || !src.authoredBorder.IsZero())
        return {};
    std::weak_ptr<Sprite> weak = sprite;
    // Asked to leave (Tidy): the pixels go, or the work on them is dropped; the sprite takes a new
    // place when next drawn.
    return atlas->Reserve(w, h, [weak] {
        if (auto s = weak.lock(); s && s->texture) s->texture->Release();
    });
}

// The sprite's texture from its decoded pixels: into the place held for it when it has one. A wholly
// opaque image keeps a texture of its own made from the same pixels (the software renderer leaves
// out what such textures hide), and so does one that came out larger than its place; the place then
// stays held, empty, until the pixels go, so the images placed after it keep their places too.
// `held` is used up either way.
TextureId FromPixels(IGraphics& g, SpriteAtlas* atlas, const std::shared_ptr<Sprite>& sprite,
                     SpriteAtlas::Placement& held, const std::vector<uint8_t>& pixels, int w, int h, IntRect& rect) {
    SpriteAtlas::Placement place = std::move(held);
    held = {};
    rect = {0, 0, w, h};
    const bool borrow = place.texture && sprite && sprite->texture;
    if (borrow && atlas && !AllOpaque(pixels) && atlas->Fill(place, pixels.data(), w, h)) {
        sprite->texture->Borrow(std::move(place.giveBack));
        rect = place.rect;
        return place.texture;
    }
    const TextureId id = g.CreateTexture(w, h, pixels.data(), TextureAccess::Static);
    if (borrow && id) {
        IGraphics* graphics = &g;
        std::weak_ptr<bool> life = g.LifeToken();
        sprite->texture->Borrow([graphics, life, id, giveBack = std::move(place.giveBack)] {
            if (auto alive = life.lock(); alive && *alive) graphics->DestroyTexture(id);
            giveBack();
        });
    } else if (place.giveBack) {
        place.giveBack();
    }
    return id;
}

// A small image decoded here on the main thread, into its folder's atlas as FromPixels puts it. 0 when
// the file is not for the atlas or the back end cannot decode to pixels: the caller makes a texture
// of its own.
TextureId RenderShared(IGraphics& g, const Source& src, float scale, SpriteAtlas& atlas,
                       const std::shared_ptr<Sprite>& sprite, IntRect& rect, float& ppu) {
    const bool svg = src.format == ImageFormat::Svg;
    const int ew = svg ? std::max(1, static_cast<int>(std::lround(src.authoredW * scale))) : src.authoredW;
    const int eh = svg ? std::max(1, static_cast<int>(std::lround(src.authoredH * scale))) : src.authoredH;
    SpriteAtlas::Placement held = HoldPlace(&atlas, src, sprite, ew, eh);
    if (!held.texture) return 0;
    std::vector<uint8_t> bytes, pixels;
    int w = 0, h = 0;
    if (!ReadBytes(src.path, bytes) || !g.DecodeImage(bytes, src.format, svg ? ew : 0, svg ? eh : 0, pixels, w, h) ||
        w <= 0 || h <= 0) {
        held.giveBack();
        return 0;
    }
    ppu = svg ? Sprite::DEFAULT_PIXELS_PER_UNIT * static_cast<float>(w) / static_cast<float>(src.authoredW)
              : Sprite::DEFAULT_PIXELS_PER_UNIT;
    return FromPixels(g, &atlas, sprite, held, pixels, w, h, rect);
}

void ApplyScaleToBorder(Sprite& s, const Source& src, float ppu) {
    float k = ppu / Sprite::DEFAULT_PIXELS_PER_UNIT;
    s.border = {src.authoredBorder.left * k, src.authoredBorder.bottom * k, src.authoredBorder.right * k,
                src.authoredBorder.top * k};
}

// The size a sprite will have at `scale` before its pixels exist (SVG: authored x scale; PNG: its own).
void Expect(Sprite& s, const Source& src, float scale) {
    int w = src.authoredW, h = src.authoredH;
    float ppu = Sprite::DEFAULT_PIXELS_PER_UNIT;
    if (src.format == ImageFormat::Svg) {
        w = std::max(1, static_cast<int>(std::lround(src.authoredW * scale)));
        h = std::max(1, static_cast<int>(std::lround(src.authoredH * scale)));
        ppu = Sprite::DEFAULT_PIXELS_PER_UNIT * static_cast<float>(w) / static_cast<float>(src.authoredW);
    }
    s.rect = {0, 0, w, h};
    s.pixelsPerUnit = ppu;
    ApplyScaleToBorder(s, src, ppu);
}

// Rasterizes the file when the sprite is first drawn; the real size may differ from the expected
// one by a pixel, and the sprite follows it. An SVG drawn before its pixels exist is made at the
// size it is drawn at (the draw noted it just before), not at the folder's scale and then again.
std::function<TextureId()> Maker(IGraphics& g, Source src, std::shared_ptr<Raster> raster,
                                 const std::shared_ptr<Sprite>& sprite, std::string label,
                                 std::weak_ptr<SpriteAtlas> atlas) {
    std::weak_ptr<Sprite> weak = sprite;
    return [&g, src = std::move(src), raster = std::move(raster), weak, label = std::move(label),
            atlas = std::move(atlas)]() -> TextureId {
        int w = 0, h = 0;
        float ppu = Sprite::DEFAULT_PIXELS_PER_UNIT;
        float scale = raster ? raster->scale : 1.0f;
        auto s = weak.lock();
        if (raster && !raster->fixed && s && s->drawnScale > 0 && TheCache().followDrawnSizes &&
            Time::frameCount() - TheCache().startFrame >= OPENING_FRAMES) {
            if (!raster->measured) scale = QuantizeUp(raster->scale * s->drawnScale);
            raster->scale = scale;
            raster->peakNeed = 0;
            raster->since = Time::frameCount();
            s->drawnScale = 0;  // noted against the old size
        }
        IntRect rect;
        TextureId id = 0;
        if (auto shared = atlas.lock(); shared && s && TheCache().useAtlases)
            id = RenderShared(g, src, scale, *shared, s, rect, ppu);
        if (!id) {
            id = Render(g, src, scale, w, h, ppu);
            rect = {0, 0, w, h};
        }
        if (!id) {
            Log::Error("Could not load sprite " + label);
            return 0;
        }
        if (s) {
            s->rect = rect;
            s->pixelsPerUnit = ppu;
            ApplyScaleToBorder(*s, src, ppu);
        }
        return id;
    };
}

// The pixels of one file decoded on a decoding worker, made into the sprite's texture on the main
// thread when it is next drawn.
class DecodeJob : public Texture::Job {
public:
    DecodeJob(IGraphics& g, const Source& src, const std::shared_ptr<Sprite>& sprite, float scale, std::string label,
              std::weak_ptr<SpriteAtlas> atlas)
        : g_(g), src_(src), sprite_(sprite), label_(std::move(label)), atlas_(std::move(atlas)) {
        int w = src.authoredW, h = src.authoredH;
        if (src.format == ImageFormat::Svg) {
            w = std::max(1, static_cast<int>(std::lround(src.authoredW * scale)));
            h = std::max(1, static_cast<int>(std::lround(src.authoredH * scale)));
        }
        if (auto shared = atlas_.lock()) held_ = HoldPlace(shared.get(), src, sprite, w, h);
        IGraphics* graphics = &g;  // the SDL graphics waits for its decoding workers when it goes
        work_ = BackgroundDecoder::Post([graphics, path = src.path, format = src.format, w, h] {
            DecodedPixels out;
            std::vector<uint8_t> bytes;
            if (ReadBytes(path, bytes))
                out.ok = graphics->DecodeImage(bytes, format, format == ImageFormat::Svg ? w : 0,
                                               format == ImageFormat::Svg ? h : 0, out.rgba, out.width, out.height) &&
                         out.width > 0 && out.height > 0;
            return out;
        });
    }
    // Dropped before its pixels became the texture (a new size asked for, the sprite gone or asked
    // to leave its page): the place held for them goes too.
    ~DecodeJob() override {
        if (held_.giveBack) held_.giveBack();
    }
    bool Ready() const override { return work_->Done(); }
    TextureId Finish() override {
        DecodedPixels& px = work_->Take();
        auto s = sprite_.lock();
        auto atlas = atlas_.lock();
        IntRect real;
        TextureId id = px.ok ? FromPixels(g_, atlas.get(), s, held_, px.rgba, px.width, px.height, real) : 0;
        if (held_.giveBack) held_.giveBack();
        held_ = {};
        std::vector<uint8_t>().swap(px.rgba);
        if (!id) {
            Log::Error("Could not load sprite " + label_);
            return 0;
        }
        if (s) {
            // Draws noted while the pixels were on their way were measured against the size the
            // sprite had then (the folder's scale, before a drawn size chose this one): measured
            // against the new pixels, they would read as drawn larger than it is.
            if (s->drawnScale > 0 && s->rect.w > 0 && real.w > 0)
                s->drawnScale *= static_cast<float>(s->rect.w) / static_cast<float>(real.w);
            s->rect = real;
            s->pixelsPerUnit = src_.format == ImageFormat::Svg ? Sprite::DEFAULT_PIXELS_PER_UNIT *
                                                                     static_cast<float>(real.w) /
                                                                     static_cast<float>(src_.authoredW)
                                                               : Sprite::DEFAULT_PIXELS_PER_UNIT;
            ApplyScaleToBorder(*s, src_, s->pixelsPerUnit);
        }
        return id;
    }

private:
    IGraphics& g_;
    Source src_;
    std::weak_ptr<Sprite> sprite_;
    std::string label_;
    std::weak_ptr<SpriteAtlas> atlas_;
    SpriteAtlas::Placement held_;  // taken as the pixels were asked for, filled when they are taken
    std::shared_ptr<BackgroundDecoder::Job> work_;
};

// Starts decoding a sprite's file on a worker (a screen covered while it loads). An SVG is made at
// the size it is drawn at from the start: off the main thread, the first frames need no shortcut.
std::function<std::shared_ptr<Texture::Job>()> BackgroundMaker(IGraphics& g, Source src,
                                                                std::shared_ptr<Raster> raster,
                                                                const std::shared_ptr<Sprite>& sprite,
                                                                std::string label, std::weak_ptr<SpriteAtlas> atlas) {
    std::weak_ptr<Sprite> weak = sprite;
    return [&g, src = std::move(src), raster = std::move(raster), weak, label = std::move(label),
            atlas = std::move(atlas)]() -> std::shared_ptr<Texture::Job> {
        auto s = weak.lock();
        if (!s) return nullptr;
        float scale = raster ? raster->scale : 1.0f;
        if (raster && !raster->fixed && s->drawnScale > 0 && TheCache().followDrawnSizes) {
            if (!raster->measured) scale = QuantizeUp(raster->scale * s->drawnScale);
            raster->scale = scale;
            raster->peakNeed = 0;
            raster->since = Time::frameCount();
            s->drawnScale = 0;  // noted against the old size
        }
        // Draws while the pixels are on their way are noted against the size they will have, as
        // they are once there: a size check sees the same whether or not a worker is done by then.
        Expect(*s, src, scale);
        return std::make_shared<DecodeJob>(g, src, s, scale, label, atlas);
    };
}

float ScaleOf(const Cache& c, const std::string& folder) {
    auto it = c.folderScales.find(folder);
    return it != c.folderScales.end() ? it->second : c.scale;
}

void CheckGeneration() {
    Cache& c = TheCache();
    Engine* e = Engine::Instance();
    uint64_t gen = e ? e->Graphics().Generation() : 0;
    std::string assets = Platform::AssetsPath();
    if (c.generation != gen || c.assetsPath != assets) {
        c.folders.clear();
        c.reported.clear();
        c.generation = gen;
        c.assetsPath = assets;
        // The sizes are looked at on frames counted from here, whatever ran before: a launch always
        // resizes and tidies on the same frames of its own.
        c.startFrame = c.lastMatch = Time::frameCount();
        c.lastScene = nullptr;
        c.releaseAt = 0;
    }
}

// Optional "_sprites.json" beside the images: per-sprite pivot and nine-slice border, authored pixels.
void ReadSidecar(const fs::path& dir, std::unordered_map<std::string, Source>& sources,
                 std::unordered_map<std::string, Vec2>& pivots) {
    fs::path file = dir / "_sprites.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream f(file);
    auto j = nlohmann::json::parse(f, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Broken sprite settings: " + file.string());
        return;
    }
    for (auto& [name, v] : j.items()) {
        auto it = sources.find(name);
        if (it == sources.end() || !v.is_object()) continue;
        auto num = [](const nlohmann::json& a, size_t i) {
            return a.is_array() && a.size() > i && a[i].is_number() ? a[i].get<float>() : 0.0f;
        };
        if (v.contains("border"))
            it->second.authoredBorder = {num(v["border"], 0), num(v["border"], 1), num(v["border"], 2),
                                         num(v["border"], 3)};
        if (v.contains("pivot")) pivots[name] = {num(v["pivot"], 0), num(v["pivot"], 1)};
    }
}

FolderData& LoadFolder(const std::string& folder) {
    CheckGeneration();
    Cache& c = TheCache();
    auto found = c.folders.find(folder);
    if (found != c.folders.end()) return found->second;
    FolderData& data = c.folders[folder];
    if (!SafeFolder(folder)) {
        Log::Error("Refusing sprite folder name: " + folder);
        return data;
    }
    Engine* engine = Engine::Instance();
    if (!engine) {
        Log::Error("Sprites loaded without an engine: " + folder);
        return data;
    }
    fs::path dir = fs::path(c.assetsPath) / "sprites" / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("Sprite folder not found: " + folder);
        return data;
    }
    // Natural name order; an SVG wins over a PNG of the same name.
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return NaturalOrder::Less(a.filename().string(), b.filename().string());
    });
    for (auto& p : files) {
        ImageFormat fmt = ImageHeader::FormatFromExtension(p.string());
        if (fmt == ImageFormat::Unknown) continue;
        std::string name = p.stem().string();
        auto existing = data.sources.find(name);
        if (existing != data.sources.end()) {
            if (existing->second.format == ImageFormat::Svg) continue;
            if (fmt != ImageFormat::Svg) continue;
        }
        std::vector<uint8_t> bytes;
        ImageHeader header;
        if (!ReadBytes(p.string(), bytes) || !ImageHeader::Read(bytes, header) || header.format != fmt) {
            Log::Error("Could not read sprite " + folder + "/" + p.filename().string());
            continue;
        }
        data.sources[name] = {p.string(), fmt, header.width, header.height, {}};
    }
    std::unordered_map<std::string, Vec2> pivots;
    ReadSidecar(dir, data.sources, pivots);
    data.ownScale = c.folderScales.count(folder) ? c.folderScales[folder] : 0;
    data.renderedScale = ScaleOf(c, folder);
    IGraphics& g = engine->Graphics();
    data.atlas = std::make_shared<SpriteAtlas>(g, folder);
    for (auto& [name, src] : data.sources) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        if (auto pv = pivots.find(name); pv != pivots.end()) sprite->pivot = pv->second;
        std::shared_ptr<Raster> raster;
        if (src.format == ImageFormat::Svg) {
            raster = std::make_shared<Raster>();
            raster->scale = data.renderedScale;
            raster->fixed = data.ownScale > 0;
            data.rasters[name] = raster;
        }
        // Nothing is rasterized yet: only what gets drawn ever is.
        Expect(*sprite, src, data.renderedScale);
        sprite->texture = Texture::Lazy(g, sprite->rect.w, sprite->rect.h,
                                        Maker(g, src, raster, sprite, folder + "/" + name, data.atlas),
                                        folder + "/" + name);
        sprite->texture->SetBackgroundMaker(
            BackgroundMaker(g, src, raster, sprite, folder + "/" + name, data.atlas));
        data.sprites[name] = sprite;
    }
    for (auto& [name, sprite] : data.sprites)
        if (auto r = data.rasters.find(name); r != data.rasters.end())
            data.svgs.push_back({&name, sprite, r->second});
    return data;
}

// New pixels for one SVG sprite at `scale`, made when it is next drawn.
void Resize(IGraphics& g, const std::string& folder, const std::string& name, FolderData& data, Sprite& sprite,
            const std::shared_ptr<Raster>& raster, float scale, bool measured) {
    auto src = data.sources.find(name);
    if (src == data.sources.end() || !sprite.texture) return;
    raster->scale = scale;
    raster->measured = measured;
    raster->peakNeed = 0;
    raster->since = Time::frameCount();
    Expect(sprite, src->second, scale);
    sprite.drawnScale = 0;
    auto self = data.sprites.find(name);
    if (self == data.sprites.end()) return;
    sprite.texture->Remake(sprite.rect.w, sprite.rect.h,
                           Maker(g, src->second, raster, self->second, folder + "/" + name, data.atlas));
    sprite.texture->SetBackgroundMaker(
        BackgroundMaker(g, src->second, raster, self->second, folder + "/" + name, data.atlas));
}

void Rerender(const std::string& folder, FolderData& data, float scale) {
    for (auto& [name, raster] : data.rasters) raster->fixed = data.ownScale > 0;
    if (std::fabs(data.renderedScale - scale) < 1e-4f) return;
    Engine* engine = Engine::Instance();
    if (!engine) return;
    IGraphics& g = engine->Graphics();
    for (auto& [name, sprite] : data.sprites) {
        auto raster = data.rasters.find(name);
        if (raster == data.rasters.end()) continue;
        // Drawn sprites are rasterized again at the new size when next drawn.
        Resize(g, folder, name, data, *sprite, raster->second, scale, false);
    }
    data.renderedScale = scale;
}
}  // namespace

const SpriteAssets::Folder& SpriteAssets::Load(const std::string& folder) {
    return LoadFolder(folder).sprites;
}

std::shared_ptr<Sprite> SpriteAssets::Find(const std::string& folder, const std::string& name) {
    auto& f = Load(folder);
    auto it = f.find(name);
    return it == f.end() ? nullptr : it->second;
}

std::shared_ptr<Sprite> SpriteAssets::Get(const std::string& folder, const std::string& name) {
    auto s = Find(folder, name);
    // Once per name: a caller asking every frame must not flood the log.
    if (!s && TheCache().reported.insert(folder + "/" + name).second)
        Log::Error("Sprite not found: " + folder + "/" + name);
    return s;
}

std::vector<std::string> SpriteAssets::Names(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& [name, s] : Load(folder)) out.push_back(name);
    return out;
}

void SpriteAssets::SetRenderScale(float scale) {
    Cache& c = TheCache();
    c.scale = Quantize(scale);
    CheckGeneration();
    for (auto& [name, data] : c.folders)
        if (data.ownScale <= 0) Rerender(name, data, c.scale);
}

float SpriteAssets::RenderScale() {
    return TheCache().scale;
}

float SpriteAssets::ScaleForView(float screenHeight, float orthographicSize) {
    if (orthographicSize <= 0 || screenHeight <= 0) return 1.0f;
    return Quantize(screenHeight / (2.0f * orthographicSize) / Sprite::DEFAULT_PIXELS_PER_UNIT);
}

void SpriteAssets::SetFolderScale(const std::string& folder, float scale) {
    Cache& c = TheCache();
    float s = Quantize(scale);
    c.folderScales[folder] = s;
    CheckGeneration();
    auto it = c.folders.find(folder);
    if (it != c.folders.end()) {
        it->second.ownScale = s;
        Rerender(folder, it->second, s);
    }
}

void SpriteAssets::UseAtlases(bool use) {
    TheCache().useAtlases = use;
}

void SpriteAssets::FollowDrawnSizes(bool follow) {
    TheCache().followDrawnSizes = follow;
}

size_t SpriteAssets::MatchDrawnSizes() {
    Cache& c = TheCache();
    const uint64_t now = Time::frameCount();
    Engine* engine = Engine::Instance();
    if (!engine) return 0;
    CheckGeneration();
    // A scene loaded in place of another: the art only the old one drew goes soon, not in half a minute.
    if (const void* active = engine->Scenes().GetActiveScene(); active != c.lastScene) {
        if (c.lastScene) c.releaseAt = now + SCENE_RELEASE_FRAMES;
        c.lastScene = active;
    }
    if (c.releaseAt && now >= c.releaseAt) {
        c.releaseAt = 0;
        ReleaseUnused(SCENE_RELEASE_FRAMES);
    }
    if (!c.followDrawnSizes || now - c.lastMatch < MATCH_EVERY_FRAMES) return 0;
    c.lastMatch = now;
    // Pages left mostly empty (sprites grown, shrunk or released) hand their sprites to the fuller ones.
    for (auto& [folder, data] : c.folders)
        if (data.atlas) data.atlas->Tidy();
    IGraphics& g = engine->Graphics();
    size_t resized = 0;
    for (auto& [folder, data] : c.folders)
        for (SvgSprite& svg : data.svgs) {
            const std::shared_ptr<Sprite>& sprite = svg.sprite;
            // Pixels still being made count as made: what is resized when must not hang on when a
            // decoding worker got to them.
            if (svg.raster->fixed || !sprite->texture || !(sprite->texture->IsMade() || sprite->texture->IsPending()))
                continue;
            const std::string& name = *svg.name;
            Raster& r = *svg.raster;
            const float drawn = sprite->drawnScale;
            sprite->drawnScale = 0;
            if (drawn > 0) {
                const float need = r.scale * drawn;
                r.peakNeed = std::max(r.peakNeed, need);
                // Drawn larger than its pixels: sharp at once (a card zoomed in, a bigger window).
                if (QuantizeUp(need) > r.scale + 1e-3f) {
                    Resize(g, folder, name, data, *sprite, svg.raster, QuantizeUp(need), true);
                    // A frame does a few; the rest wait for the next one (what they drew is kept).
                    if (++resized >= MAX_RESIZES_PER_FRAME) {
                        c.lastMatch = now + 1 - MATCH_EVERY_FRAMES;
                        return resized;
                    }
                    continue;
                }
            }
            if (now - r.since < SHRINK_AFTER_FRAMES) continue;
            // Drawn well below its pixels for a while (a smaller window, a card put back): smaller
            // pixels. Sprites not drawn at all are left to ReleaseUnused.
            const float want = QuantizeUp(r.peakNeed);
            if (r.peakNeed > 0 && want <= r.scale * SHRINK_BELOW) {
                Resize(g, folder, name, data, *sprite, svg.raster, want, true);
                ++resized;
            } else {
                r.peakNeed = 0;
                r.since = now;
            }
        }
    return resized;
}

size_t SpriteAssets::ReleaseUnused(uint64_t unusedFrames) {
    Cache& c = TheCache();
    const uint64_t now = Time::frameCount();
    size_t released = 0;
    for (auto& [folder, data] : c.folders)
        for (auto& [name, sprite] : data.sprites) {
            Texture* t = sprite->texture.get();
            if (!t || !t->IsLazy() || !(t->IsMade() || t->IsPending()) || now - t->LastUsedFrame() < unusedFrames)
                continue;
            t->Release();
            ++released;
        }
    return released;
}

SpriteAssets::AtlasFigures SpriteAssets::Atlases(bool each) {
    AtlasFigures out;
    for (auto& [folder, data] : TheCache().folders) {
        if (!data.atlas || data.atlas->PageCount() == 0) continue;
        const SpriteAtlas& a = *data.atlas;
        out.pages += a.PageCount();
        out.sprites += a.Images();
        out.bytes += a.TextureBytes();
        if (each)
            out.folders.push_back(folder + ": " + std::to_string(a.PageCount()) + " pages, " +
                                  std::to_string(a.Images()) + " sprites, " +
                                  std::to_string(static_cast<int>(100.0 * a.UsedShare() + 0.5)) + " % used");
    }
    return out;
}

std::vector<std::string> SpriteAssets::AtlasPlaces() {
    std::vector<std::string> out;
    std::vector<const std::string*> folders;
    for (auto& [folder, data] : TheCache().folders) folders.push_back(&folder);
    std::sort(folders.begin(), folders.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (const std::string* folder : folders) {
        const FolderData& data = TheCache().folders.at(*folder);
        const std::vector<TextureId> pages = data.atlas ? data.atlas->PageTextures() : std::vector<TextureId>{};
        for (auto& [name, sprite] : data.sprites) {
            std::string line = *folder + "/" + name + ": ";
            const TextureId id = sprite->texture ? sprite->texture->MadeId() : 0;
            auto page = std::find(pages.begin(), pages.end(), id);
            if (!id)
                line += "not made";
            else if (page == pages.end())
                line += "own";
            else
                line += "page " + std::to_string(page - pages.begin()) + " at " + std::to_string(sprite->rect.x) + "," +
                        std::to_string(sprite->rect.y) + " " + std::to_string(sprite->rect.w) + "x" +
                        std::to_string(sprite->rect.h);
            out.push_back(std::move(line));
        }
    }
    return out;
}

void SpriteAssets::Clear() {
    TheCache().folders.clear();
}

}  // namespace eng
