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
}  // namespace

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

void SdlGraphics::BeginFrame(Color clear) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(renderer_);
}

void SdlGraphics::EndFrame() {
    if (present_) SDL_RenderPresent(renderer_);
}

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
    textures_[id] = {t, w, h, streaming};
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
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

IntRect SdlGraphics::TextureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? IntRect{} : IntRect{0, 0, it->second.w, it->second.h};
}

void SdlGraphics::SetTextureBlendMode(TextureId id, BlendMode mode) {
    if (SDL_Texture* t = Find(id)) SDL_SetTextureBlendMode(t, ToSdl(mode));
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
    TextureId id = CreateTexture(rgba->w, rgba->h, nullptr, TextureAccess::Static);
    if (id) {
        SDL_Texture* t = Find(id);
        SDL_UpdateTexture(t, nullptr, rgba->pixels, rgba->pitch);
    }
    SDL_FreeSurface(rgba);
    return id;
}

void SdlGraphics::FillRect(const Rect& r, Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
}

void SdlGraphics::DrawGeometry(TextureId texture, const Vertex* v, int count, const int* indices,
                               int indexCount) {
    if (count <= 0) return;
    SDL_Texture* t = texture ? Find(texture) : nullptr;
    if (texture && !t) return;  // a texture of another graphics or already gone
    vertexScratch_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SDL_Vertex& o = vertexScratch_[i];
        o.position = {v[i].position.x, v[i].position.y};
        o.color = {ToByte(v[i].color.r), ToByte(v[i].color.g), ToByte(v[i].color.b), ToByte(v[i].color.a)};
        o.tex_coord = {v[i].uv.x, v[i].uv.y};
    }
    if (!software_ || !indices) {
        SDL_RenderGeometry(renderer_, t, vertexScratch_.data(), count, indices, indices ? indexCount : 0);
        return;
    }
    // The software renderer fills triangles pixel by pixel; upright quads go much faster as blits
    // (or filled rectangles). Runs of other triangles between them keep their place in the order.
    // This also keeps axis-aligned quads away from SDL's own rectangle guess in RenderGeometry,
    // which draws a quad turned by 180 degrees the right way up.
    int runStart = 0;
    auto flushRun = [&](int end) {
        if (end > runStart)
            SDL_RenderGeometry(renderer_, t, vertexScratch_.data(), count, indices + runStart,
                               end - runStart);
    };
    int q = 0;
    for (; q + 6 <= indexCount; q += 6) {
        const int* id = indices + q;
        int b = id[0];
        if (!(id[1] == b + 1 && id[2] == b + 2 && id[3] == b && id[4] == b + 2 && id[5] == b + 3) || b < 0 ||
            b + 3 >= count)
            continue;
        const SDL_Vertex* c = &vertexScratch_[b];
        auto same = [](float a, float bb) { return std::fabs(a - bb) < 0.01f; };
        auto sameColor = [](SDL_Color a, SDL_Color bb) {
            return a.r == bb.r && a.g == bb.g && a.b == bb.b && a.a == bb.a;
        };
        if (!(sameColor(c[0].color, c[1].color) && sameColor(c[0].color, c[2].color) &&
              sameColor(c[0].color, c[3].color)))
            continue;
        // A rectangle turned by a multiple of 90 degrees (or mirrored): e runs along the quad's
        // bottom edge, f up its left edge.
        float ex = c[1].position.x - c[0].position.x, ey = c[1].position.y - c[0].position.y;
        float fx = c[3].position.x - c[0].position.x, fy = c[3].position.y - c[0].position.y;
        bool eHorizontal = std::fabs(ey) < 0.01f && std::fabs(fx) < 0.01f;
        bool eVertical = std::fabs(ex) < 0.01f && std::fabs(fy) < 0.01f;
        if (!(eHorizontal || eVertical)) continue;
        if (!(same(c[2].position.x, c[1].position.x + fx) && same(c[2].position.y, c[1].position.y + fy)))
            continue;
        float w = eHorizontal ? std::fabs(ex) : std::fabs(ey),
              h = eHorizontal ? std::fabs(fy) : std::fabs(fx);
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
        double angle = std::round(std::atan2(ey, ex) * 180.0 / 3.14159265358979323846);
        SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
        SDL_Color col = c[0].color;
        if (!t) {
            if (eVertical) std::swap(dst.w, dst.h), dst.x = cx - dst.w * 0.5f, dst.y = cy - dst.h * 0.5f;
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            continue;
        }
        auto it = textures_.find(texture);
        float tw = static_cast<float>(it->second.w), th = static_cast<float>(it->second.h);
        SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * tw)),
                     static_cast<int>(std::lround(std::min(v0, v1) * th)),
                     static_cast<int>(std::lround(std::fabs(u1 - u0) * tw)),
                     static_cast<int>(std::lround(std::fabs(v1 - v0) * th))};
        int flip = (u1 < u0 ? SDL_FLIP_HORIZONTAL : 0) ^ (v1 < v0 ? SDL_FLIP_VERTICAL : 0) ^
                   (mirrored ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    flushRun(indexCount);
}

void SdlGraphics::DrawTexture(TextureId texture, const IntRect& src, const Rect& dst, Color tint) {
    SDL_Texture* t = Find(texture);
    if (!t) return;
    SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(t, ToByte(tint.a));
    SDL_Rect s{src.x, src.y, src.w, src.h};
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(renderer_, t, src.Empty() ? nullptr : &s, &d);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

void SdlGraphics::SetClipRect(const IntRect& r) {
    SDL_Rect c{r.x, r.y, std::max(0, r.w), std::max(0, r.h)};
    SDL_RenderSetClipRect(renderer_, &c);
}

void SdlGraphics::ClearClipRect() {
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlGraphics::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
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
