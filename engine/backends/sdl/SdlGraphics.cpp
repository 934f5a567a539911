#include "engine/backends/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

namespace {
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint32_t Pack(SDL_Color c) {
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           static_cast<uint32_t>(c.a) << 24;
}

uint32_t Pack(Color c) {
    return Pack(SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

// Screen pixels a turned sprite must cover to be blitted rather than drawn as triangles.
constexpr float MIN_TURNED_BLIT_AREA = 24 * 24;

Uint8 Channel(uint32_t packed, int i) {
    return static_cast<Uint8>(packed >> (8 * i));
}

SDL_BlendMode ToSdl(BlendMode m) {
    switch (m) {
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Blend:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Modulate:
            return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

// Every alpha byte of an RGBA buffer is 255.
bool AllOpaque(const uint8_t* rgba, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

void SdlGraphics::FrameRecord::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

SdlGraphics::SdlGraphics(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    imageReady_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!imageReady_) Log::Error(std::string("Could not start SDL_image: ") + IMG_GetError());
}

SdlGraphics::~SdlGraphics() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    if (imageReady_) IMG_Quit();
}

Vec2 SdlGraphics::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// ---- frames ------------------------------------------------------------------------------------

void SdlGraphics::BeginFrame(Color clear) {
    frame_.Clear();
    frame_.clear = Pack(clear);
    SDL_GetRendererOutputSize(renderer_, &frame_.width, &frame_.height);
    inFrame_ = true;
    executing_ = false;
    executed_ = 0;
    clipOpen_ = false;
}

bool SdlGraphics::SameAsShown() const {
    if (frame_.clear != shown_.clear || frame_.width != shown_.width || frame_.height != shown_.height ||
        frame_.textureVersion != shown_.textureVersion || frame_.commands != shown_.commands ||
        frame_.indices != shown_.indices || frame_.vertices.size() != shown_.vertices.size())
        return false;
    return frame_.vertices.empty() || std::memcmp(frame_.vertices.data(), shown_.vertices.data(),
                                                  frame_.vertices.size() * sizeof(SDL_Vertex)) == 0;
}

void SdlGraphics::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    frame_.textureVersion = textureVersion_;
    if (!executing_ && skipUnchanged_ && !invalid_ && SameAsShown()) {
        ++framesSkipped_;
        lastPresented_ = false;
        return;
    }
    Execute(frame_.commands.size());
    if (present_) SDL_RenderPresent(renderer_);
    lastPresented_ = present_;
    invalid_ = false;
    ++framesDrawn_;
    std::swap(frame_, shown_);
}

bool SdlGraphics::CoversScreen(const Command& c) const {
    if (!c.opaque || (c.kind != Kind::Fill && c.kind != Kind::Copy)) return false;
    if (c.kind == Kind::Copy && c.angle != 0) return false;
    return c.x <= 0 && c.y <= 0 && c.x + c.w >= static_cast<float>(frame_.width) &&
           c.y + c.h >= static_cast<float>(frame_.height);
}

void SdlGraphics::Execute(size_t end) {
    size_t from = executed_;
    if (!executing_) {
        executing_ = true;
        // Whatever lies under the last opaque full-screen draw never shows.
        size_t cover = SIZE_MAX;
        bool clipped = false;
        for (size_t i = 0; i < end; ++i) {
            const Command& c = frame_.commands[i];
            if (c.kind == Kind::Clip) clipped = true;
            if (c.kind == Kind::NoClip) clipped = false;
            if (!clipped && CoversScreen(c)) cover = i;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (cover == SIZE_MAX) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, Channel(frame_.clear, 0), Channel(frame_.clear, 1),
                                   Channel(frame_.clear, 2), Channel(frame_.clear, 3));
            SDL_RenderClear(renderer_);
        } else {
            from = cover;
        }
    }
    for (size_t i = from; i < end; ++i) Run(frame_.commands[i]);
    executed_ = std::max(executed_, end);
}

void SdlGraphics::Run(const Command& c) {
    switch (c.kind) {
        case Kind::Fill: {
            SDL_SetRenderDrawBlendMode(renderer_, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, Channel(c.color, 0), Channel(c.color, 1), Channel(c.color, 2),
                                   Channel(c.color, 3));
            SDL_FRect fr{c.x, c.y, c.w, c.h};
            SDL_RenderFillRectF(renderer_, &fr);
            // Untextured triangles draw with the renderer's blend mode too.
            if (c.opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
        }
        case Kind::Copy: {
            auto it = textures_.find(c.texture);
            if (it == textures_.end()) break;
            SDL_Texture* t = it->second.texture;
            SDL_SetTextureColorMod(t, Channel(c.color, 0), Channel(c.color, 1), Channel(c.color, 2));
            SDL_SetTextureAlphaMod(t, Channel(c.color, 3));
            SDL_Rect src{c.sx, c.sy, c.sw, c.sh};
            SDL_FRect dst{c.x, c.y, c.w, c.h};
            SDL_RenderCopyExF(renderer_, t, c.sw > 0 ? &src : nullptr, &dst, c.angle, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            break;
        }
        case Kind::Geometry: {
            SDL_Texture* t = nullptr;
            if (c.texture) {
                t = Find(c.texture);
                if (!t) break;
            }
            SDL_RenderGeometry(renderer_, t, frame_.vertices.data() + c.firstVertex, c.vertexCount,
                               c.indexCount ? frame_.indices.data() + c.firstIndex : nullptr, c.indexCount);
            break;
        }
        case Kind::Clip: {
            SDL_Rect r{c.sx, c.sy, c.sw, c.sh};
            SDL_RenderSetClipRect(renderer_, &r);
            break;
        }
        case Kind::NoClip:
            SDL_RenderSetClipRect(renderer_, nullptr);
            break;
    }
}

void SdlGraphics::Record(const Command& c) {
    if (!inFrame_) {
        // Drawing outside BeginFrame/EndFrame (tools): straight to SDL.
        Run(c);
        return;
    }
    frame_.commands.push_back(c);
}

// ---- textures ------------------------------------------------------------------------------------

SDL_Texture* SdlGraphics::Find(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.texture;
}

TextureId SdlGraphics::CreateTexture(int w, int h, const uint8_t* rgba, TextureAccess access) {
    if (w <= 0 || h <= 0) {
        Log::Error("Cannot create a texture of " + std::to_string(w) + "x" + std::to_string(h));
        return 0;
    }
    bool streaming = access == TextureAccess::Streaming;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                          streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        Log::Error(std::string("Could not create a texture: ") + SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (rgba) {
        SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    } else if (streaming) {
        // New streaming memory holds anything: start transparent.
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &px, &pitch) == 0) {
            for (int y = 0; y < h; ++y)
                std::memset(static_cast<uint8_t*>(px) + static_cast<size_t>(y) * pitch, 0, w * 4);
            SDL_UnlockTexture(t);
        }
    } else {
        std::vector<uint8_t> zero(static_cast<size_t>(w) * h * 4, 0);
        SDL_UpdateTexture(t, nullptr, zero.data(), w * 4);
    }
    TextureId id = ++nextId_;
    Tex tex{t, w, h, streaming, false, 0, BlendMode::Blend};
    // Streaming textures change under us: never treated as opaque.
    if (rgba && !streaming && AllOpaque(rgba, w, h, w * 4)) {
        tex.opaque = true;
        if (w == 1 && h == 1) tex.flatColor = Pack(SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    textures_[id] = tex;
    textureBytes_ += static_cast<size_t>(w) * h * 4;
    return id;
}

bool SdlGraphics::UpdateTexture(TextureId id, const IntRect& d, const uint8_t* rgba, int pitch) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !rgba || d.Empty()) return false;
    Tex& t = it->second;
    if (d.x < 0 || d.y < 0 || d.x + d.w > t.w || d.y + d.h > t.h || pitch < d.w * 4) {
        Log::Error("Texture update outside the texture");
        return false;
    }
    ++textureVersion_;
    t.opaque = false;
    SDL_Rect r{d.x, d.y, d.w, d.h};
    if (t.streaming) {
        void* px = nullptr;
        int dstPitch = 0;
        if (SDL_LockTexture(t.texture, &r, &px, &dstPitch) != 0) return false;
        for (int y = 0; y < d.h; ++y)
            std::memcpy(static_cast<uint8_t*>(px) + static_cast<size_t>(y) * dstPitch,
                        rgba + static_cast<size_t>(y) * pitch, static_cast<size_t>(d.w) * 4);
        SDL_UnlockTexture(t.texture);
        return true;
    }
    return SDL_UpdateTexture(t.texture, &r, rgba, pitch) == 0;
}

void SdlGraphics::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    textureBytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

IntRect SdlGraphics::TextureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? IntRect{} : IntRect{0, 0, it->second.w, it->second.h};
}

void SdlGraphics::SetTextureBlendMode(TextureId id, BlendMode mode) {
    auto it = textures_.find(id);
    if (it == textures_.end() || it->second.blend == mode) return;
    it->second.blend = mode;
    ++textureVersion_;
    SDL_SetTextureBlendMode(it->second.texture, ToSdl(mode));
}

TextureId SdlGraphics::LoadImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width,
                                 int height) {
    if (bytes.empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return 0;
    SDL_Surface* s = nullptr;
    if (format == ImageFormat::Svg)
        s = IMG_LoadSizedSVG_RW(rw, width, height);
    else
        s = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!s) {
        Log::Error(std::string("Could not decode an image: ") + IMG_GetError());
        return 0;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return 0;
    TextureId id = 0;
    if (rgba->pitch == rgba->w * 4) {
        id =
            CreateTexture(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), TextureAccess::Static);
    } else {
        std::vector<uint8_t> packed(static_cast<size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(packed.data() + static_cast<size_t>(y) * rgba->w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        id = CreateTexture(rgba->w, rgba->h, packed.data(), TextureAccess::Static);
    }
    SDL_FreeSurface(rgba);
    return id;
}

// ---- drawing -------------------------------------------------------------------------------------

void SdlGraphics::FillRect(const Rect& r, Color color) {
    Command c;
    c.kind = Kind::Fill;
    c.color = Pack(color);
    c.opaque = Channel(c.color, 3) == 255;
    c.x = r.x;
    c.y = r.y;
    c.w = r.w;
    c.h = r.h;
    Record(c);
}

void SdlGraphics::RecordGeometryRun(TextureId texture, int firstVertex, int count, const int* indices,
                                    int indexCount) {
    if (indices && indexCount <= 0) return;
    Command c;
    c.kind = Kind::Geometry;
    c.texture = texture;
    c.firstVertex = firstVertex;
    c.vertexCount = count;
    c.firstIndex = static_cast<int>(frame_.indices.size());
    c.indexCount = indices ? indexCount : 0;
    if (indices) frame_.indices.insert(frame_.indices.end(), indices, indices + indexCount);
    Record(c);
}

void SdlGraphics::DrawGeometry(TextureId texture, const Vertex* v, int count, const int* indices,
                               int indexCount) {
    if (count <= 0) return;
    auto tex = textures_.end();
    if (texture) {
        tex = textures_.find(texture);
        if (tex == textures_.end()) return;  // a texture of another graphics or already gone
    }
    const int first = static_cast<int>(frame_.vertices.size());
    frame_.vertices.resize(frame_.vertices.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SDL_Vertex& o = frame_.vertices[first + i];
        o.position = {v[i].position.x, v[i].position.y};
        o.color = {ToByte(v[i].color.r), ToByte(v[i].color.g), ToByte(v[i].color.b), ToByte(v[i].color.a)};
        o.tex_coord = {v[i].uv.x, v[i].uv.y};
    }
    if (!software_ || !indices) {
        RecordGeometryRun(texture, first, count, indices, indexCount);
    } else {
        RecordSoftwareGeometry(texture, first, count, indices, indexCount);
    }
    if (!inFrame_) frame_.Clear();
}

void SdlGraphics::RecordSoftwareGeometry(TextureId texture, int first, int count, const int* indices,
                                         int indexCount) {
    // The software renderer fills triangles pixel by pixel; upright quads go much faster as blits
    // (or filled rectangles). Runs of other triangles between them keep their place in the order.
    // This also keeps axis-aligned quads away from SDL's own rectangle guess in RenderGeometry,
    // which draws a quad turned by 180 degrees the right way up.
    const Tex* tex = texture ? &textures_.at(texture) : nullptr;
    int runStart = 0;
    auto flushRun = [&](int end) {
        if (end > runStart) RecordGeometryRun(texture, first, count, indices + runStart, end - runStart);
    };
    int q = 0;
    for (; q + 6 <= indexCount; q += 6) {
        const int* id = indices + q;
        int b = id[0];
        if (!(id[1] == b + 1 && id[2] == b + 2 && id[3] == b && id[4] == b + 2 && id[5] == b + 3) || b < 0 ||
            b + 3 >= count)
            continue;
        const SDL_Vertex* c = &frame_.vertices[first + b];
        auto same = [](float a, float bb) { return std::fabs(a - bb) < 0.01f; };
        auto sameColor = [](SDL_Color a, SDL_Color bb) {
            return a.r == bb.r && a.g == bb.g && a.b == bb.b && a.a == bb.a;
        };
        if (!(sameColor(c[0].color, c[1].color) && sameColor(c[0].color, c[2].color) &&
              sameColor(c[0].color, c[3].color)))
            continue;
        // A rectangle (or a mirrored one): e runs along the quad's bottom edge, f up its left edge.
        float ex = c[1].position.x - c[0].position.x, ey = c[1].position.y - c[0].position.y;
        float fx = c[3].position.x - c[0].position.x, fy = c[3].position.y - c[0].position.y;
        bool eHorizontal = std::fabs(ey) < 0.01f && std::fabs(fx) < 0.01f;
        bool eVertical = std::fabs(ex) < 0.01f && std::fabs(fy) < 0.01f;
        float el = std::hypot(ex, ey), fl = std::hypot(fx, fy);
        bool flat = tex && tex->opaque && tex->w == 1 && tex->h == 1 && tex->blend == BlendMode::Blend;
        // Turned by any other angle: a turned blit costs a few allocations but fills several times
        // faster than SDL's triangles, for sprites of some size with a real texture.
        bool turned = !eHorizontal && !eVertical && tex && !flat && el * fl >= MIN_TURNED_BLIT_AREA &&
                      std::fabs(ex * fx + ey * fy) <= 0.002f * el * fl;
        if (!(eHorizontal || eVertical || turned)) continue;
        if (!(same(c[2].position.x, c[1].position.x + fx) && same(c[2].position.y, c[1].position.y + fy)))
            continue;
        float w = turned ? el : eHorizontal ? std::fabs(ex) : std::fabs(ey),
              h = turned ? fl : eHorizontal ? std::fabs(fy) : std::fabs(fx);
        if (w < 0.5f || h < 0.5f) continue;
        float u0 = c[3].tex_coord.x, v0 = c[3].tex_coord.y, u1 = c[1].tex_coord.x, v1 = c[1].tex_coord.y;
        if (!(same(c[0].tex_coord.x, u0) && same(c[0].tex_coord.y, v1) && same(c[2].tex_coord.x, u1) &&
              same(c[2].tex_coord.y, v0)))
            continue;
        flushRun(q);
        runStart = q + 6;
        float cx = c[0].position.x + (ex + fx) * 0.5f, cy = c[0].position.y + (ey + fy) * 0.5f;
        // Screen y runs down: an upright quad has e to the right and f upwards (negative y).
        bool mirrored = ex * fy - ey * fx > 0;
        double angle = std::atan2(ey, ex) * 180.0 / 3.14159265358979323846;
        if (!turned) angle = std::round(angle);
        Command cmd;
        cmd.x = cx - w * 0.5f;
        cmd.y = cy - h * 0.5f;
        cmd.w = w;
        cmd.h = h;
        SDL_Color col = c[0].color;
        // Untextured, or a flat texture stretched over the rectangle: a filled rectangle.
        if (!tex || flat) {
            if (flat) {
                uint32_t t = tex->flatColor;
                col = {static_cast<Uint8>(Channel(t, 0) * col.r / 255),
                       static_cast<Uint8>(Channel(t, 1) * col.g / 255),
                       static_cast<Uint8>(Channel(t, 2) * col.b / 255), col.a};
            }
            cmd.kind = Kind::Fill;
            if (eVertical) {
                std::swap(cmd.w, cmd.h);
                cmd.x = cx - cmd.w * 0.5f;
                cmd.y = cy - cmd.h * 0.5f;
            }
            cmd.color = Pack(col);
            cmd.opaque = col.a == 255;
            Record(cmd);
            continue;
        }
        float tw = static_cast<float>(tex->w), th = static_cast<float>(tex->h);
        cmd.kind = Kind::Copy;
        cmd.texture = texture;
        cmd.sx = static_cast<int>(std::lround(std::min(u0, u1) * tw));
        cmd.sy = static_cast<int>(std::lround(std::min(v0, v1) * th));
        cmd.sw = static_cast<int>(std::lround(std::fabs(u1 - u0) * tw));
        cmd.sh = static_cast<int>(std::lround(std::fabs(v1 - v0) * th));
        cmd.flip =
            static_cast<uint8_t>((u1 < u0 ? SDL_FLIP_HORIZONTAL : 0) ^ (v1 < v0 ? SDL_FLIP_VERTICAL : 0) ^
                                 (mirrored ? SDL_FLIP_VERTICAL : 0));
        cmd.angle = static_cast<float>(angle);
        cmd.color = Pack(col);
        // Opaque texels at full alpha hide what is under them (only upright and unmirrored: SDL turns
        // and mirrors through a temporary surface with empty corners). They are still blended: SDL
        // scales a blended blit differently, and the picture must not move by a pixel.
        cmd.opaque =
            tex->opaque && tex->blend == BlendMode::Blend && col.a == 255 && angle == 0 && cmd.flip == 0;
        Record(cmd);
    }
    flushRun(indexCount);
}

void SdlGraphics::DrawTexture(TextureId texture, const IntRect& src, const Rect& dst, Color tint) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    Command c;
    c.kind = Kind::Copy;
    c.texture = texture;
    c.color = Pack(tint);
    c.sx = src.x;
    c.sy = src.y;
    c.sw = src.Empty() ? 0 : src.w;
    c.sh = src.Empty() ? 0 : src.h;
    c.x = dst.x;
    c.y = dst.y;
    c.w = dst.w;
    c.h = dst.h;
    c.opaque = it->second.opaque && it->second.blend == BlendMode::Blend && Channel(c.color, 3) == 255;
    Record(c);
}

void SdlGraphics::SetClipRect(const IntRect& r) {
    Command c;
    c.kind = Kind::Clip;
    c.sx = r.x;
    c.sy = r.y;
    c.sw = std::max(0, r.w);
    c.sh = std::max(0, r.h);
    Record(c);
}

void SdlGraphics::ClearClipRect() {
    Command c;
    c.kind = Kind::NoClip;
    Record(c);
}

// ---- read-back -----------------------------------------------------------------------------------

bool SdlGraphics::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // The picture so far has to be on the surface to be read.
    if (inFrame_) Execute(frame_.commands.size());
    rgba.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        Log::Error(std::string("Could not read the screen: ") + SDL_GetError());
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool SdlGraphics::SavePng(const std::string& path, const uint8_t* rgba, int w, int h) {
    if (!rgba || w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("Could not write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
