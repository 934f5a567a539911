#include "engine/backends/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/Heap.h"
#include "engine/render/BackgroundDecoder.h"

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
// RGBA rows to BGRA rows (or back): the same bytes with red and blue trading places.
void SwapRedBlue(const uint8_t* from, int w, int h, int fromPitch, uint8_t* to, int toPitch) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = from + static_cast<size_t>(y) * fromPitch;
        uint8_t* d = to + static_cast<size_t>(y) * toPitch;
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            const uint8_t r = s[0], g = s[1], b = s[2], a = s[3];
            d[0] = b;
            d[1] = g;
            d[2] = r;
            d[3] = a;
        }
    }
}

// Blends a row of ARGB pixels over XRGB ones exactly as SDL's software blitter does (measured):
// each channel (s * a >> 8) + (d * (255 - a) >> 8); opaque pixels are copied, clear ones leave
// the destination alone.
void BlendRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i k255 = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
        const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, aLo), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(k255, aLo)), 8));
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sHi, aHi), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(k255, aHi)), 8));
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t sp = src[i], a = sp >> 24;
        if (a == 0) continue;
        if (a == 255) {
            dst[i] = sp;
            continue;
        }
        const uint32_t dp = dst[i];
        uint32_t out = 0;
        for (int k = 0; k < 32; k += 8) {
            const uint32_t sc = (sp >> k) & 0xFF, dc = (dp >> k) & 0xFF;
            out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << k;
        }
        dst[i] = out;
    }
}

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

SdlGraphics::SdlGraphics(SDL_Window* w, SDL_Renderer* r, SDL_Surface* target)
    : window_(w), renderer_(r), target_(target) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    imageReady_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    SDL_RendererInfo info;
    textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer draws into an XRGB surface: textures laid out the same way blit through
    // SDL's fast alpha path instead of a per-pixel format conversion (about five times slower).
    if (software_) {
        textureFormat_ = SDL_PIXELFORMAT_BGRA32;
        swapRedBlue_ = true;
    }
    if (!imageReady_) Log::Error(std::string("Could not start SDL_image: ") + IMG_GetError());
}

SdlGraphics::~SdlGraphics() {
    // Decoding on the workers goes through this object.
    BackgroundDecoder::Stop();
    SetTriangleCache(false);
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
    frameCommands_ = 0;
    frameSwitches_ = 0;
}

bool SdlGraphics::SameAsShown() const {
    if (frame_.clear != shown_.clear || frame_.width != shown_.width || frame_.height != shown_.height ||
        frame_.textureVersion != shown_.textureVersion || frame_.commands != shown_.commands ||
        frame_.indices != shown_.indices || frame_.vertices.size() != shown_.vertices.size())
        return false;
    return frame_.vertices.empty() || std::memcmp(frame_.vertices.data(), shown_.vertices.data(),
                                                  frame_.vertices.size() * sizeof(SDL_Vertex)) == 0;
}

bool SdlGraphics::SameCommand(const Command& a, const FrameRecord& fa, const Command& b,
                              const FrameRecord& fb) {
    Command x = a, y = b;
    x.firstVertex = y.firstVertex = x.firstIndex = y.firstIndex = 0;
    if (!(x == y)) return false;
    if (a.kind != Kind::Geometry) return true;
    if (a.firstVertex + a.vertexCount > static_cast<int>(fa.vertices.size()) ||
        b.firstVertex + b.vertexCount > static_cast<int>(fb.vertices.size()) ||
        a.firstIndex + a.indexCount > static_cast<int>(fa.indices.size()) ||
        b.firstIndex + b.indexCount > static_cast<int>(fb.indices.size()))
        return false;
    return std::memcmp(fa.vertices.data() + a.firstVertex, fb.vertices.data() + b.firstVertex,
                       static_cast<size_t>(a.vertexCount) * sizeof(SDL_Vertex)) == 0 &&
           std::equal(fa.indices.begin() + a.firstIndex, fa.indices.begin() + a.firstIndex + a.indexCount,
                      fb.indices.begin() + b.firstIndex);
}

bool SdlGraphics::GrowBox(const Command& c, const FrameRecord& f, int box[4]) {
    float x0, y0, x1, y1;
    switch (c.kind) {
        case Kind::Clip:
        case Kind::NoClip:
            return false;
        case Kind::Fill:
        case Kind::Copy:
            if (c.kind == Kind::Copy && c.angle != 0) {
                // Turned about its centre: inside the circle through its corners.
                const float cx = c.x + c.w / 2, cy = c.y + c.h / 2, r = std::hypot(c.w, c.h) / 2;
                x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
            } else {
                x0 = std::min(c.x, c.x + c.w), y0 = std::min(c.y, c.y + c.h);
                x1 = std::max(c.x, c.x + c.w), y1 = std::max(c.y, c.y + c.h);
            }
            break;
        case Kind::Geometry: {
            if (c.vertexCount <= 0) return true;
            if (c.firstVertex + c.vertexCount > static_cast<int>(f.vertices.size())) return false;
            const SDL_Vertex* v = f.vertices.data() + c.firstVertex;
            x0 = x1 = v[0].position.x;
            y0 = y1 = v[0].position.y;
            for (int i = 1; i < c.vertexCount; ++i) {
                x0 = std::min(x0, v[i].position.x);
                x1 = std::max(x1, v[i].position.x);
                y0 = std::min(y0, v[i].position.y);
                y1 = std::max(y1, v[i].position.y);
            }
            break;
        }
    }
    // A pixel more on every side: filtering and rounding reach into the neighbours.
    const int bx0 = static_cast<int>(std::floor(x0)) - 1, by0 = static_cast<int>(std::floor(y0)) - 1;
    const int bx1 = static_cast<int>(std::ceil(x1)) + 1, by1 = static_cast<int>(std::ceil(y1)) + 1;
    if (box[2] <= box[0] || box[3] <= box[1]) {
        box[0] = bx0, box[1] = by0, box[2] = bx1, box[3] = by1;
    } else {
        box[0] = std::min(box[0], bx0), box[1] = std::min(box[1], by0);
        box[2] = std::max(box[2], bx1), box[3] = std::max(box[3], by1);
    }
    return true;
}

bool SdlGraphics::OneToOne(const Command& c) const {
    if (c.kind != Kind::Copy || c.angle != 0) return false;
    int sw = c.sw, sh = c.sh;
    if (sw <= 0 || sh <= 0) {
        auto it = textures_.find(c.texture);
        if (it == textures_.end()) return true;  // not drawn at all
        sw = it->second.w, sh = it->second.h;
    }
    return std::fabs(c.w - static_cast<float>(sw)) < 0.01f && std::fabs(c.h - static_cast<float>(sh)) < 0.01f;
}

bool SdlGraphics::InsideRedrawBox(const Command& c) const {
    int b[4] = {0, 0, 0, 0};
    if (!GrowBox(c, frame_, b)) return false;
    b[0] = std::max(b[0], 0), b[1] = std::max(b[1], 0);
    b[2] = std::min(b[2], frame_.width), b[3] = std::min(b[3], frame_.height);
    return b[2] <= b[0] || b[3] <= b[1] ||
           (b[0] >= damage_.x && b[1] >= damage_.y && b[2] <= damage_.x + damage_.w &&
            b[3] <= damage_.y + damage_.h);
}

bool SdlGraphics::Cuttable(const Command& c) {
    if (c.kind == Kind::Fill || OneToOne(c)) return true;
    if (!cacheOn_ || (c.kind != Kind::Copy && c.kind != Kind::Geometry)) return false;
    GeometryKey key;
    if (c.kind == Kind::Copy ? !MakeCopyKey(c, key) : !MakeGeometryKey(c, key) || key.hash == 0) return false;
    if (key.w <= 0 || key.h <= 0) return true;  // off screen
    return FindCached(c, key) != nullptr;
}

bool SdlGraphics::FindRedrawBox(IntRect& out) {
    if (!software_ || !partialOn_) return false;
    if (frame_.clear != shown_.clear || frame_.width != shown_.width || frame_.height != shown_.height)
        return false;
    const auto& before = shown_.commands;
    const auto& now = frame_.commands;
    const size_t n0 = before.size(), n1 = now.size();
    // What the two frames share at the start and at the end; the rest differs.
    size_t head = 0;
    while (head < n0 && head < n1 && SameCommand(before[head], shown_, now[head], frame_)) ++head;
    size_t tail = 0;
    while (tail < n0 - head && tail < n1 - head &&
           SameCommand(before[n0 - 1 - tail], shown_, now[n1 - 1 - tail], frame_))
        ++tail;
    int box[4] = {0, 0, 0, 0};
    // Between them the two frames are lined up again wherever they draw the same (a flake more or
    // less, a moved coin between unchanged panels): what one draws and the other does not is
    // what differs. The rest draws the same pixels in the same order. A clip that differs clips
    // everything after it differently: the whole frame is drawn.
    constexpr size_t RESYNC = 48;
    size_t i = head, j = head;
    const size_t end0 = n0 - tail, end1 = n1 - tail;
    auto grow = [&](const std::vector<Command>& list, const FrameRecord& f, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            if (!GrowBox(list[k], f, box)) return false;
        return true;
    };
    // Lining up costs comparisons: past a few per command the frames differ too much to gain.
    size_t budget = 16 * (n0 + n1) + 256;
    auto same = [&](size_t a, size_t b) {
        if (budget) --budget;
        return SameCommand(before[a], shown_, now[b], frame_);
    };
    while (i < end0 || j < end1) {
        if (budget == 0) return false;
        if (i < end0 && j < end1 && SameCommand(before[i], shown_, now[j], frame_)) {
            ++i, ++j;
            continue;
        }
        // The nearest place where they meet again: a commands of the old frame and b of the new
        // one left out, a + b as small as it can be.
        size_t skipA = end0 - i, skipB = end1 - j;
        // A run drawn by one frame only (a burst of flakes, a panel shown): the other lines up again.
        if (i < end0)
            for (size_t b = 1; j + b < end1 && b < skipA + skipB && budget; ++b)
                if (same(i, j + b)) {
                    skipA = 0, skipB = b;
                    break;
                }
        if (j < end1)
            for (size_t a = 1; i + a < end0 && a < skipA + skipB && budget; ++a)
                if (same(i + a, j)) {
                    skipA = a, skipB = 0;
                    break;
                }
        for (size_t k = 2; k <= 2 * RESYNC && k < skipA + skipB; ++k)
            for (size_t a = 0; a <= k; ++a) {
                const size_t b = k - a;
                if (a > RESYNC || b > RESYNC || i + a >= end0 || j + b >= end1) continue;
                if (same(i + a, j + b)) {
                    skipA = a, skipB = b;
                    break;
                }
            }
        if (!grow(before, shown_, i, i + skipA) || !grow(now, frame_, j, j + skipB)) return false;
        i += skipA, j += skipB;
    }
    // Textures whose pixels or blending changed since the frame on screen was drawn.
    if (frame_.textureVersion != shown_.textureVersion)
        for (const Command& c : now) {
            if (!c.texture || c.kind == Kind::Fill) continue;
            auto it = textures_.find(c.texture);
            if (it != textures_.end() && it->second.version > shown_.textureVersion &&
                !GrowBox(c, frame_, box))
                return false;
        }
    auto clampBox = [&] {
        box[0] = std::max(box[0], 0), box[1] = std::max(box[1], 0);
        box[2] = std::min(box[2], frame_.width), box[3] = std::min(box[3], frame_.height);
    };
    clampBox();
    if (box[2] <= box[0] || box[3] <= box[1]) {
        out = {};
        return true;
    }
    // Triangles, and images drawn larger, smaller or turned, come out the same only when the edge
    // of the clip does not cut them (a clipped stretch starts its steps elsewhere): the box takes
    // in every such draw it touches. Images copied pixel for pixel may be cut, kept images too.
    cuttable_.resize(n1);
    for (size_t i = 0; i < n1; ++i) cuttable_[i] = Cuttable(now[i]);
    for (int pass = 0;; ++pass) {
        if (pass == 4) return false;
        bool grew = false;
        for (size_t i = 0; i < n1; ++i) {
            const Command& c = now[i];
            if (cuttable_[i]) continue;
            int g[4] = {0, 0, 0, 0};
            if (!GrowBox(c, frame_, g) || g[2] <= g[0] || g[3] <= g[1]) continue;
            g[0] = std::max(g[0], 0), g[1] = std::max(g[1], 0);
            g[2] = std::min(g[2], frame_.width), g[3] = std::min(g[3], frame_.height);
            const bool touches = g[0] < box[2] && g[2] > box[0] && g[1] < box[3] && g[3] > box[1];
            const bool inside = g[0] >= box[0] && g[1] >= box[1] && g[2] <= box[2] && g[3] <= box[3];
            if (touches && !inside) {
                box[0] = std::min(box[0], g[0]), box[1] = std::min(box[1], g[1]);
                box[2] = std::max(box[2], g[2]), box[3] = std::max(box[3], g[3]);
                grew = true;
            }
        }
        if (!grew) break;
    }
    const int64_t area = static_cast<int64_t>(box[2] - box[0]) * (box[3] - box[1]);
    // Past half the screen the whole frame costs about as much.
    if (area * 2 > static_cast<int64_t>(frame_.width) * frame_.height) return false;
    out = {box[0], box[1], box[2] - box[0], box[3] - box[1]};
    return true;
}

bool SdlGraphics::OutsideRedrawBox(const Command& c) const {
    if (!partial_ || c.kind == Kind::Clip || c.kind == Kind::NoClip) return false;
    int b[4] = {0, 0, 0, 0};
    if (!GrowBox(c, frame_, b) || b[2] <= b[0] || b[3] <= b[1]) return false;
    return b[2] <= damage_.x || b[0] >= damage_.x + damage_.w || b[3] <= damage_.y ||
           b[1] >= damage_.y + damage_.h;
}

void SdlGraphics::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    TrimHeapAfterFreedArt();
    frame_.textureVersion = textureVersion_;
    if (!executing_ && skipUnchanged_ && !invalid_) {
        if (SameAsShown()) {
            ++framesSkipped_;
            lastPresented_ = false;
            lastChanged_ = false;
            return;
        }
        IntRect box;
        if (FindRedrawBox(box)) {
            if (box.Empty()) {
                // Only textures nobody draws changed: the picture on screen is this frame's.
                ++framesSkipped_;
                lastPresented_ = false;
                lastChanged_ = false;
                std::swap(frame_, shown_);
                return;
            }
            partial_ = true;
            damage_ = box;
            ++framesPartial_;
        }
    }
    Execute(frame_.commands.size());
    partial_ = false;
    clipEmpty_ = false;
    if (!cache_.empty() || !seen_.empty()) {
        if (cacheFrame_ % 60 == 0 || cacheBytes_ > cacheBudget_) TrimTriangleCache();
    }
    ++cacheFrame_;
    if (present_) SDL_RenderPresent(renderer_);
    lastPresented_ = present_;
    lastChanged_ = true;
    invalid_ = false;
    ++framesDrawn_;
    std::swap(frame_, shown_);
    // A draw cut by the redraw box did not come from a kept image: the next frame is drawn whole.
    if (cutMiss_) invalid_ = true;
    cutMiss_ = false;
}

void SdlGraphics::TrimHeapAfterFreedArt() {
    // SDL's pixels live in the C heap, which keeps what is freed for reuse: after a burst of freeing
    // (the menu's art once the table shows, pictures kept for a layout that went) the pages go back
    // to the system. Art freed while as much is made again is reused as it is. A trim takes a few
    // milliseconds: at most one in a few seconds of drawn frames.
    constexpr size_t TRIM_AFTER = 4u << 20;
    constexpr uint64_t TRIM_SPACING = 300;
    const size_t held = textureBytes_ + cacheBytes_;
    if (held >= heldArtMark_) {
        heldArtMark_ = held;
    } else if (heldArtMark_ - held >= TRIM_AFTER && cacheFrame_ >= lastTrimFrame_ + TRIM_SPACING) {
        TrimHeap();
        heldArtMark_ = held;
        lastTrimFrame_ = cacheFrame_;
    }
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
        const SDL_Rect box{damage_.x, damage_.y, damage_.w, damage_.h};
        SDL_RenderSetClipRect(renderer_, partial_ ? &box : nullptr);
        clipActive_ = false;
        if (cover == SIZE_MAX) {
            SDL_SetRenderDrawColor(renderer_, Channel(frame_.clear, 0), Channel(frame_.clear, 1),
                                   Channel(frame_.clear, 2), Channel(frame_.clear, 3));
            if (partial_) {
                // A clear ignores the clip: the box is filled the way a clear writes (no blending).
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer_, &box);
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            if (!partial_) SDL_RenderClear(renderer_);
        } else {
            from = cover;
        }
    }
    CullHidden(from, end);
    for (size_t i = from; i < end; ++i) {
        if (skip_[i - from]) continue;
        if (partial_) {
            const Command& c = frame_.commands[i];
            const bool clipChange = c.kind == Kind::Clip || c.kind == Kind::NoClip;
            if (!clipChange && (clipEmpty_ || OutsideRedrawBox(c))) continue;
        }
        // Partly hidden: only what later opaque draws leave uncovered is drawn (the same pixels,
        // blended the same way).
        drawParts_ = partsOf_[i - from];
        if (CachedTriangles* e = found_[i - from]) {
            BlitImage(*e, frame_.commands[i]);
            drawParts_ = Parts{};
            continue;
        }
        Run(frame_.commands[i]);
    }
    drawParts_ = Parts{};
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
            if (cacheOn_ && executing_ && !clipActive_ && DrawCachedCopy(c, t)) break;
            if (partial_ && !OneToOne(c) && !InsideRedrawBox(c)) cutMiss_ = true;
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
            RunGeometry(c, t);
            break;
        }
        case Kind::Clip: {
            SDL_Rect r{c.sx, c.sy, c.sw, c.sh};
            clipActive_ = true;
            clip_ = {r.x, r.y, r.w, r.h};
            if (partial_) {
                // Only the part of the clip inside the redraw box; none at all draws nothing
                // (SDL takes an empty clip for no clip).
                const SDL_Rect box{damage_.x, damage_.y, damage_.w, damage_.h};
                SDL_Rect both;
                clipEmpty_ = !SDL_IntersectRect(&r, &box, &both);
                if (!clipEmpty_) SDL_RenderSetClipRect(renderer_, &both);
                break;
            }
            SDL_RenderSetClipRect(renderer_, &r);
            break;
        }
        case Kind::NoClip:
            clipActive_ = false;
            if (partial_) {
                const SDL_Rect box{damage_.x, damage_.y, damage_.w, damage_.h};
                clipEmpty_ = false;
                SDL_RenderSetClipRect(renderer_, &box);
                break;
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
            break;
    }
}

void SdlGraphics::RunGeometry(const Command& c, SDL_Texture* t) {
    if (software_ && cacheOn_ && executing_ && DrawCachedGeometry(c, t)) return;
    if (partial_ && !InsideRedrawBox(c)) cutMiss_ = true;
    const SDL_Vertex* v = frame_.vertices.data() + c.firstVertex;
    const int* idx = c.indexCount ? frame_.indices.data() + c.firstIndex : nullptr;
    // (Whole even when partly hidden: SDL fills blended triangles through an image of their box,
    // so a clip would not make it cheaper.)
    SDL_RenderGeometry(renderer_, t, v, c.vertexCount, idx, c.indexCount);
}

void SdlGraphics::BlitParts(SDL_Texture* image, int x, int y) {
    for (int p = drawParts_.first; p < drawParts_.first + drawParts_.count; ++p) {
        const IntRect& r = parts_[static_cast<size_t>(p)];
        SDL_Rect src{r.x - x, r.y - y, r.w, r.h}, dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, image, &src, &dst);
    }
}

namespace {
constexpr int MIN_CACHED_AREA = 256;  // smaller triangles fill about as fast as they blit
constexpr int MIN_CACHED_COPY_AREA = 64;

uint64_t HashBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0;
}
}  // namespace

bool SdlGraphics::MakeGeometryKey(const Command& c, GeometryKey& k) {
    k.hash = 0;
    const int count = c.indexCount ? c.indexCount : c.vertexCount;
    if (count < 3) return false;
    const SDL_Vertex* base = frame_.vertices.data() + c.firstVertex;
    const int* idx = c.indexCount ? frame_.indices.data() + c.firstIndex : nullptr;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < count; ++i) {
        const int v = idx ? idx[i] : i;
        if (v < 0 || v >= c.vertexCount) return false;
        const SDL_FPoint& p = base[v].position;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Whole pixels: moved by whole pixels, the triangles cover exactly the same pixels.
    k.x = std::max(0, static_cast<int>(std::floor(minX)));
    k.y = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(frame_.width, static_cast<int>(std::ceil(maxX)) + 1);
    const int y1 = std::min(frame_.height, static_cast<int>(std::ceil(maxY)) + 1);
    k.w = x1 - k.x;
    k.h = y1 - k.y;
    k.count = count;
    if (k.w <= 0 || k.h <= 0) return true;  // nothing of it on screen
    if (k.w * k.h < MIN_CACHED_AREA) return false;
    k.version = 0;
    if (c.texture) {
        auto it = textures_.find(c.texture);
        if (it == textures_.end()) return false;
        // Additive and multiplying triangles depend on what is under them.
        if (it->second.blend != BlendMode::Blend) return false;
        k.version = it->second.version;
    }
    key_.resize(static_cast<size_t>(count));
    const float fx = static_cast<float>(k.x), fy = static_cast<float>(k.y);
    for (int i = 0; i < count; ++i) {
        SDL_Vertex v = base[idx ? idx[i] : i];
        v.position.x -= fx;
        v.position.y -= fy;
        key_[i] = v;
    }
    uint64_t hash = 14695981039346656037ull;
    hash = HashBytes(hash, &c.texture, sizeof(c.texture));
    hash = HashBytes(hash, &k.version, sizeof(k.version));
    hash = HashBytes(hash, &k.x, sizeof(k.x));
    hash = HashBytes(hash, &k.y, sizeof(k.y));
    k.hash = HashBytes(hash, key_.data(), key_.size() * sizeof(SDL_Vertex));
    return true;
}

SdlGraphics::CachedTriangles* SdlGraphics::FindCached(const Command& c, const GeometryKey& k) {
    auto hit = cache_.find(k.hash);
    if (hit == cache_.end()) return nullptr;
    CachedTriangles& e = hit->second;
    if (e.texture == c.texture && e.textureVersion == k.version && e.boxX == k.x && e.boxY == k.y &&
        e.boxW == k.w && e.boxH == k.h && SameVertices(e.vertices, key_))
        return &e;
    return nullptr;
}

bool SdlGraphics::HoldsParts(const CachedTriangles& e, const Parts& parts) const {
    if (parts.count < 0) return e.x == e.boxX && e.y == e.boxY && e.w == e.boxW && e.h == e.boxH;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int p = parts.first; p < parts.first + parts.count; ++p) {
        const IntRect& r = parts_[static_cast<size_t>(p)];
        if (r.x < e.x || r.y < e.y || r.x + r.w > e.x + e.w || r.y + r.h > e.y + e.h) return false;
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    // Mostly hidden now: made again smaller, so the cache holds what shows.
    return parts.count == 0 ||
           static_cast<int64_t>(x1 - x0) * (y1 - y0) * 2 >= static_cast<int64_t>(e.w) * e.h;
}

void SdlGraphics::BlitCached(CachedTriangles& e) {
    e.lastUsed = cacheFrame_;
    SDL_Rect dst{e.x, e.y, e.w, e.h};
    SDL_RenderCopy(renderer_, e.image, nullptr, &dst);
}

bool SdlGraphics::DrawCachedGeometry(const Command& c, SDL_Texture* t) {
    GeometryKey k;
    if (!MakeGeometryKey(c, k)) return false;
    if (k.w <= 0 || k.h <= 0) return true;
    return DrawCached(c, t, k);
}

bool SdlGraphics::DrawCachedCopy(const Command& c, SDL_Texture* t) {
    GeometryKey k;
    if (!MakeCopyKey(c, k)) return false;
    return DrawCached(c, t, k);
}

bool SdlGraphics::DrawCached(const Command& c, SDL_Texture* t, const GeometryKey& k) {
    const bool copy = c.kind == Kind::Copy;
    const int x0 = k.x, y0 = k.y, w = k.w, h = k.h, count = k.count;
    const uint64_t hash = k.hash, version = k.version;
    if (auto hit = cache_.find(hash); hit != cache_.end()) {
        CachedTriangles* e = FindCached(c, k);
        // Another image under the same hash (very rare): this one is filled every time.
        if (!e) return false;
        if (HoldsParts(*e, drawParts_)) {
            BlitImage(*e, c);
            return true;
        }
        // More of it shows than the image kept: made again, larger.
        cacheBytes_ -= e->bytes;
        SDL_DestroyTexture(e->image);
        cache_.erase(hit);
    } else {
        // Only what stays put is kept: the first sighting is filled as usual.
        auto seen = seen_.find(hash);
        if (seen == seen_.end() || seen->second + 1 != cacheFrame_) {
            seen_[hash] = cacheFrame_;
            return false;
        }
        seen_.erase(seen);
    }
    // A partly hidden draw keeps only the part of its box that shows.
    int ix = x0, iy = y0, iw = w, ih = h;
    if (drawParts_.count > 0) {
        int rx0 = INT32_MAX, ry0 = INT32_MAX, rx1 = INT32_MIN, ry1 = INT32_MIN;
        for (int p = drawParts_.first; p < drawParts_.first + drawParts_.count; ++p) {
            const IntRect& r = parts_[static_cast<size_t>(p)];
            rx0 = std::min(rx0, r.x);
            ry0 = std::min(ry0, r.y);
            rx1 = std::max(rx1, r.x + r.w);
            ry1 = std::max(ry1, r.y + r.h);
        }
        ix = rx0, iy = ry0, iw = rx1 - rx0, ih = ry1 - ry0;
    }
    const size_t bytes = static_cast<size_t>(iw) * ih * 4;
    if (cacheBytes_ + bytes > cacheBudget_) {
        // Room is made from images not drawn in this frame or the last (hidden, moved or gone).
        for (auto it = cache_.begin(); it != cache_.end() && cacheBytes_ + bytes > cacheBudget_;) {
            if (it->second.lastUsed + 1 < cacheFrame_) {
                cacheBytes_ -= it->second.bytes;
                SDL_DestroyTexture(it->second.image);
                it = cache_.erase(it);
            } else {
                ++it;
            }
        }
        if (cacheBytes_ + bytes > cacheBudget_) return false;
    }
    SDL_Rect clip;
    const SDL_bool clipped = SDL_RenderIsClipEnabled(renderer_);
    if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Texture* image = copy && key_.size() == 3 ? StretchAtScreen(c, t, ix, iy, iw, ih)
                                                  : FillImage(c, t, count, x0, y0, w, h, ix, iy, iw, ih);
    if (!image) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    std::vector<uint16_t> opaqueCells = OpaqueCells(ix, iy, iw, ih);
    // Kept as pixels of our own where they can go straight onto the screen: SDL's blended blit
    // costs several times what a row of blending here does.
    std::vector<uint32_t> pixels;
    if (opaqueCellsRead_ && DirectTarget()) {
        pixels.resize(static_cast<size_t>(iw) * ih);
        std::memcpy(pixels.data(), scratch_.data(), pixels.size() * 4);
        SDL_Surface* s = target_ ? target_ : (window_ ? SDL_GetWindowSurface(window_) : nullptr);
        if (s && SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
    CachedTriangles e;
    e.image = image;
    e.x = ix;
    e.y = iy;
    e.w = iw;
    e.h = ih;
    e.boxX = x0;
    e.boxY = y0;
    e.boxW = w;
    e.boxH = h;
    e.texture = c.texture;
    e.textureVersion = version;
    e.vertices = key_;
    e.opaqueCells = std::move(opaqueCells);
    MakeRuns(e);
    e.lastUsed = cacheFrame_;
    e.bytes = bytes;
    e.copy = copy;
    e.pixels = std::move(pixels);
    MakeSpans(e);
    // One copy of the image is kept: our pixels where we blit it ourselves, SDL's image where SDL
    // does. Triangles are never tinted, and a stretched blit is blitted by SDL only when tinted: an
    // untinted one keeps its pixels (SDL's image is made again if a tint comes), a tinted one its
    // image (our blit would not be used while the tint lasts).
    if (!e.pixels.empty()) {
        if (!copy || c.color == 0xFFFFFFFFu) {
            SDL_DestroyTexture(e.image);
            e.image = nullptr;
        } else {
            e.pixels = {};
            e.spans = {};
        }
    }
    cacheBytes_ += e.bytes;
    BlitImage(cache_.emplace(hash, std::move(e)).first->second, c);
    return true;
}

SDL_Texture* SdlGraphics::FillImage(const Command& c, SDL_Texture* t, int count, int x0, int y0, int w, int h,
                                    int ix, int iy, int iw, int ih) {
    const bool copy = c.kind == Kind::Copy;
    // A stretched blit is stretched whole (the part on screen is kept), as SDL stretches one that
    // leaves the screen: its box is the whole destination.
    const int fx = copy ? static_cast<int>(key_[1].position.x) : x0;
    const int fy = copy ? static_cast<int>(key_[1].position.y) : y0;
    const int fw = copy ? static_cast<int>(key_[1].tex_coord.x) : w;
    const int fh = copy ? static_cast<int>(key_[1].tex_coord.y) : h;
    const bool part = ix != fx || iy != fy || iw != fw || ih != fh;
    // The triangles are always filled into an image of their whole box: SDL fills triangles cut
    // by the edge of the target differently. Part of it is then copied into an image of its own.
    if (part && (boxW_ < fw || boxH_ < fh)) {
        if (boxImage_) SDL_DestroyTexture(boxImage_);
        boxW_ = std::max(boxW_, fw);
        boxH_ = std::max(boxH_, fh);
        boxImage_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, boxW_, boxH_);
        if (!boxImage_) {
            boxW_ = boxH_ = 0;
            return nullptr;
        }
        SDL_SetTextureBlendMode(boxImage_, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* image = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, iw, ih);
    if (!image) return nullptr;
    // Filled without blending into a transparent image, then blended as a whole: what the
    // renderer does with blended triangles anyway.
    if (SDL_SetRenderTarget(renderer_, part ? boxImage_ : image) != 0) {
        SDL_DestroyTexture(image);
        return nullptr;
    }
    const SDL_Rect box{0, 0, fw, fh};
    SDL_RenderSetClipRect(renderer_, &box);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    if (copy) {
        // Stretched on its own, untinted: what SDL does with a scaled blended blit before it blends
        // the stretched picture (tinted) onto the screen.
        const SDL_Rect src{static_cast<int>(key_[0].position.x), static_cast<int>(key_[0].position.y),
                           static_cast<int>(key_[0].tex_coord.x), static_cast<int>(key_[0].tex_coord.y)};
        SDL_RenderCopy(renderer_, t, &src, &box);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &box);
        SDL_RenderGeometry(renderer_, t, key_.data(), count, nullptr, 0);
    }
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (part) {
        SDL_SetRenderTarget(renderer_, image);
        SDL_RenderSetClipRect(renderer_, nullptr);
        const SDL_Rect from{ix - fx, iy - fy, iw, ih}, to{0, 0, iw, ih};
        SDL_RenderCopy(renderer_, boxImage_, &from, &to);
        // A box of a zoomed-in background is large: not held on to.
        if (static_cast<int64_t>(boxW_) * boxH_ > (1 << 20)) {
            SDL_DestroyTexture(boxImage_);
            boxImage_ = nullptr;
            boxW_ = boxH_ = 0;
        }
    }
    return image;
}

SDL_Texture* SdlGraphics::StretchAtScreen(const Command& c, SDL_Texture* t, int ix, int iy, int iw, int ih) {
    // Onto a transparent picture the size of the screen, unclipped, at the destination asked for:
    // SDL cuts and rounds the stretch there exactly as it does on the screen.
    SDL_Texture* canvas =
        SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, frame_.width, frame_.height);
    if (!canvas) return nullptr;
    SDL_Texture* image = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, iw, ih);
    if (!image || SDL_SetRenderTarget(renderer_, canvas) != 0) {
        if (image) SDL_DestroyTexture(image);
        SDL_DestroyTexture(canvas);
        return nullptr;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    const SDL_Rect src{static_cast<int>(key_[0].position.x), static_cast<int>(key_[0].position.y),
                       static_cast<int>(key_[0].tex_coord.x), static_cast<int>(key_[0].tex_coord.y)};
    const SDL_FRect dst{c.x, c.y, c.w, c.h};
    SDL_RenderCopyF(renderer_, t, &src, &dst);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, image);
    SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
    const SDL_Rect from{ix, iy, iw, ih}, to{0, 0, iw, ih};
    SDL_RenderCopy(renderer_, canvas, &from, &to);
    SDL_DestroyTexture(canvas);
    return image;
}

void SdlGraphics::BlitImage(CachedTriangles& e, const Command& c) {
    // A stretched blit's image is kept untinted: the command's tint goes on as it is blitted.
    const bool tint = e.copy && c.color != 0xFFFFFFFFu;
    e.lastUsed = cacheFrame_;
    SDL_Surface* screen = tint || e.pixels.empty() ? nullptr : DirectTarget();
    if (!screen && !e.image && !RestoreImage(e)) return;
    if (tint) {
        SDL_SetTextureColorMod(e.image, Channel(c.color, 0), Channel(c.color, 1), Channel(c.color, 2));
        SDL_SetTextureAlphaMod(e.image, Channel(c.color, 3));
    }
    // Untinted, the opaque runs of the image go as plain copies: SDL blends every pixel of a
    // blended blit, opaque or not, at several times the cost of a copy.
    const bool split = !screen && !tint && e.runs.size() > 1;
    int mode = -1;
    auto blit = [&](const IntRect& r, bool opaque) {
        if (screen) {
            BlitDirect(screen, e, r, opaque);
            return;
        }
        if (split && mode != opaque) {
            SDL_SetTextureBlendMode(e.image, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            mode = opaque;
        }
        SDL_Rect src{r.x - e.x, r.y - e.y, r.w, r.h}, dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, e.image, &src, &dst);
    };
    const IntRect whole{e.x, e.y, e.w, e.h};
    const int first = drawParts_.count < 0 ? 0 : drawParts_.first;
    const int count = drawParts_.count < 0 ? 1 : drawParts_.count;
    // The runs do not overlap: all opaque ones first, then the rest, so the blend mode changes
    // (and SDL works out its blitter) only once.
    if (screen) SDL_RenderFlush(renderer_);  // what SDL holds back lies under it
    const bool byRuns = split || (screen && !e.runs.empty());
    for (int pass = 0; pass < (split ? 2 : 1); ++pass) {
        for (int p = first; p < first + count; ++p) {
            const IntRect& part = drawParts_.count < 0 ? whole : parts_[static_cast<size_t>(p)];
            if (!byRuns) {
                blit(part, false);
                continue;
            }
            for (const ImageRun& run : e.runs) {
                if (split && run.opaque != (pass == 0)) continue;
                const int x0 = std::max(part.x, run.x), y0 = std::max(part.y, run.y);
                const int x1 = std::min(part.x + part.w, run.x + run.w),
                          y1 = std::min(part.y + part.h, run.y + run.h);
                if (x1 > x0 && y1 > y0) blit({x0, y0, x1 - x0, y1 - y0}, run.opaque);
            }
        }
    }
    if (split) SDL_SetTextureBlendMode(e.image, SDL_BLENDMODE_BLEND);
    if (screen && SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (tint) {
        SDL_SetTextureColorMod(e.image, 255, 255, 255);
        SDL_SetTextureAlphaMod(e.image, 255);
    }
}

SDL_Surface* SdlGraphics::DirectTarget() {
    if (!software_ || !cacheOn_) return nullptr;
    SDL_Surface* s = target_ ? target_ : (window_ ? SDL_GetWindowSurface(window_) : nullptr);
    // 32-bit XRGB only, as the window and the off-screen surface are here.
    if (!s || !s->format || s->format->format != SDL_PIXELFORMAT_RGB888 || !s->pixels) return nullptr;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return nullptr;
    return s;
}

void SdlGraphics::BlitDirect(SDL_Surface* screen, const CachedTriangles& e, const IntRect& r, bool opaque) {
    int x0 = std::max({r.x, 0, e.x}), y0 = std::max({r.y, 0, e.y});
    int x1 = std::min({r.x + r.w, screen->w, e.x + e.w}), y1 = std::min({r.y + r.h, screen->h, e.y + e.h});
    // Inside the clip and, for a frame drawn again in part, inside the box being drawn.
    for (const IntRect* cut : {clipActive_ ? &clip_ : nullptr, partial_ ? &damage_ : nullptr}) {
        if (!cut) continue;
        x0 = std::max(x0, cut->x);
        y0 = std::max(y0, cut->y);
        x1 = std::min(x1, cut->x + cut->w);
        y1 = std::min(y1, cut->y + cut->h);
    }
    if (x1 <= x0 || y1 <= y0) return;
    const int n = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* from = e.pixels.data() + static_cast<size_t>(y - e.y) * e.w + (x0 - e.x);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                               static_cast<size_t>(y) * screen->pitch) +
                   x0;
        if (opaque) {
            std::memcpy(to, from, static_cast<size_t>(n) * 4);
            continue;
        }
        // Clear texels leave the screen as it is: only the row's span is blended.
        const size_t row = static_cast<size_t>(y - e.y) * 2;
        const int lo = std::max(x0, e.x + e.spans[row]), hi = std::min(x1, e.x + e.spans[row + 1]);
        if (hi > lo) BlendRow(from + (lo - x0), to + (lo - x0), hi - lo);
    }
}

bool SdlGraphics::RestoreImage(CachedTriangles& e) {
    // Blitted straight onto the screen so far; the screen cannot take that now.
    if (e.pixels.empty()) return false;
    e.image = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, e.w, e.h);
    if (!e.image) return false;
    SDL_UpdateTexture(e.image, nullptr, e.pixels.data(), e.w * 4);
    SDL_SetTextureBlendMode(e.image, SDL_BLENDMODE_BLEND);
    // Both copies are held from now on.
    const size_t bytes = static_cast<size_t>(e.w) * e.h * 4;
    e.bytes += bytes;
    cacheBytes_ += bytes;
    return true;
}

bool SdlGraphics::MakeCopyKey(const Command& c, GeometryKey& k) {
    k.hash = 0;
    k.count = 0;
    k.w = k.h = 0;
    if (!software_ || c.kind != Kind::Copy || c.angle != 0 || c.flip != 0) return false;
    auto it = textures_.find(c.texture);
    if (it == textures_.end() || it->second.blend != BlendMode::Blend) return false;
    const Tex& t = it->second;
    // The software renderer blits to whole pixels, cutting the fractions off the destination: the
    // stretched image is exactly the picture SDL stretches for the blit (when not clipped).
    const int dx = static_cast<int>(c.x), dy = static_cast<int>(c.y);
    const int dw = static_cast<int>(c.w), dh = static_cast<int>(c.h);
    if (dw <= 0 || dh <= 0 || static_cast<int64_t>(dw) * dh > (1 << 24)) return false;
    // (Cut by the edge of the screen SDL stretches the whole of it: the same pixels as long as the
    // destination is whole pixels. A fractional one there comes out a shade different, so it is
    // stretched as SDL stretches it onto a picture the size of the screen, at its own place.)
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    const bool onScreen = dx >= 0 && dy >= 0 && dx + dw <= frame_.width && dy + dh <= frame_.height;
    const bool atScreen = !onScreen && !(whole(c.x) && whole(c.y) && whole(c.w) && whole(c.h));
    // The box is the part on screen.
    k.x = std::max(0, dx);
    k.y = std::max(0, dy);
    k.w = std::min(frame_.width, dx + dw) - k.x;
    k.h = std::min(frame_.height, dy + dh) - k.y;
    if (k.w <= 0 || k.h <= 0) return false;
    const int sw = c.sw > 0 ? c.sw : t.w, sh = c.sw > 0 ? c.sh : t.h;
    const int sx = c.sw > 0 ? c.sx : 0, sy = c.sw > 0 ? c.sy : 0;
    // Drawn at its own size it is a plain blit already.
    if (sw == dw && sh == dh) return false;
    if (k.w * k.h < MIN_CACHED_COPY_AREA) return false;
    k.count = 2;
    k.version = t.version;
    // The source and the destination rectangles, as the two vertices of the key.
    key_.resize(atScreen ? 3 : 2);
    if (atScreen) {
        // The destination as it was asked for: the third vertex marks an image made at the screen.
        key_[2] = SDL_Vertex{};
        key_[2].position = {c.x, c.y};
        key_[2].tex_coord = {c.w, c.h};
    }
    key_[0] = SDL_Vertex{};
    key_[0].position = {static_cast<float>(sx), static_cast<float>(sy)};
    key_[0].tex_coord = {static_cast<float>(sw), static_cast<float>(sh)};
    key_[1] = SDL_Vertex{};
    key_[1].position = {static_cast<float>(dx), static_cast<float>(dy)};
    key_[1].tex_coord = {static_cast<float>(dw), static_cast<float>(dh)};
    uint64_t hash = 14695981039346656037ull ^ 0x5ca1edull;
    hash = HashBytes(hash, &c.texture, sizeof(c.texture));
    hash = HashBytes(hash, &k.version, sizeof(k.version));
    const int box[4] = {k.x, k.y, k.w, k.h};
    hash = HashBytes(hash, box, sizeof(box));
    k.hash = HashBytes(hash, key_.data(), key_.size() * sizeof(SDL_Vertex));
    return k.hash != 0;
}

void SdlGraphics::MakeSpans(CachedTriangles& e) {
    e.spans.clear();
    if (e.pixels.empty()) return;
    e.spans.resize(static_cast<size_t>(e.h) * 2);
    for (int y = 0; y < e.h; ++y) {
        const uint32_t* row = e.pixels.data() + static_cast<size_t>(y) * e.w;
        int first = 0, end = e.w;
        while (first < e.w && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        e.spans[static_cast<size_t>(y) * 2] = static_cast<uint16_t>(first);
        e.spans[static_cast<size_t>(y) * 2 + 1] = static_cast<uint16_t>(end);
    }
}

void SdlGraphics::MakeRuns(CachedTriangles& e) {
    // Cell rows of the image split into runs of opaque and see-through cells, each run merged with
    // the same run of the row above.
    e.runs.clear();
    const int cx0 = e.x / CELL, cy0 = e.y / CELL;
    const int cx1 = (e.x + e.w - 1) / CELL, cy1 = (e.y + e.h - 1) / CELL;
    const int cols = cx1 - cx0 + 1;
    std::vector<uint8_t> solid(static_cast<size_t>(cols) * (cy1 - cy0 + 1), 0);
    for (size_t j = 0; j + 1 < e.opaqueCells.size(); j += 2) {
        const int cx = e.opaqueCells[j], cy = e.opaqueCells[j + 1];
        if (cx >= cx0 && cx <= cx1 && cy >= cy0 && cy <= cy1)
            solid[static_cast<size_t>(cy - cy0) * cols + (cx - cx0)] = 1;
    }
    for (int cy = cy0; cy <= cy1; ++cy) {
        const int y0 = std::max(e.y, cy * CELL), y1 = std::min(e.y + e.h, (cy + 1) * CELL);
        const uint8_t* row = solid.data() + static_cast<size_t>(cy - cy0) * cols;
        for (int cx = cx0; cx <= cx1;) {
            const uint8_t flag = row[cx - cx0];
            int end = cx;
            while (end + 1 <= cx1 && row[end + 1 - cx0] == flag) ++end;
            const int x0 = std::max(e.x, cx * CELL), x1 = std::min(e.x + e.w, (end + 1) * CELL);
            bool merged = false;
            for (ImageRun& run : e.runs) {
                if (run.y + run.h == y0 && run.x == x0 && run.w == x1 - x0 && run.opaque == (flag != 0)) {
                    run.h += y1 - y0;
                    merged = true;
                    break;
                }
            }
            if (!merged) e.runs.push_back({x0, y0, x1 - x0, y1 - y0, flag != 0});
            cx = end + 1;
        }
    }
}

std::vector<uint16_t> SdlGraphics::OpaqueCells(int x0, int y0, int w, int h) {
    // Screen cells wholly inside the image and wholly opaque in it: what it hides when blitted.
    std::vector<uint16_t> cells;
    const int cx0 = (x0 + CELL - 1) / CELL, cy0 = (y0 + CELL - 1) / CELL;
    const int cx1 = (x0 + w) / CELL, cy1 = (y0 + h) / CELL;
    std::vector<uint8_t>& px = Scratch(static_cast<size_t>(w) * h * 4);
    opaqueCellsRead_ = SDL_RenderReadPixels(renderer_, nullptr, textureFormat_, px.data(), w * 4) == 0;
    if (!opaqueCellsRead_ || cx1 <= cx0 || cy1 <= cy0) return cells;
    for (int cy = cy0; cy < cy1; ++cy) {
        for (int cx = cx0; cx < cx1; ++cx) {
            bool solid = true;
            for (int y = cy * CELL - y0; solid && y < (cy + 1) * CELL - y0; ++y) {
                const uint8_t* row = px.data() + static_cast<size_t>(y) * w * 4;
                for (int x = cx * CELL - x0; x < (cx + 1) * CELL - x0; ++x)
                    if (row[x * 4 + 3] != 255) {
                        solid = false;
                        break;
                    }
            }
            if (solid) {
                cells.push_back(static_cast<uint16_t>(cx));
                cells.push_back(static_cast<uint16_t>(cy));
            }
        }
    }
    return cells;
}

namespace {
// Separating axes: the triangle and the box share no point when one of the box's axes or one of
// the triangle's edge normals parts them.
bool TriangleTouchesBox(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c, float x0, float y0,
                        float x1, float y1) {
    if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1 || std::max({a.y, b.y, c.y}) < y0 ||
        std::min({a.y, b.y, c.y}) > y1)
        return false;
    const SDL_FPoint p[3] = {a, b, c};
    for (int e = 0; e < 3; ++e) {
        const SDL_FPoint& u = p[e];
        const SDL_FPoint& v = p[(e + 1) % 3];
        const float nx = -(v.y - u.y), ny = v.x - u.x;
        const float t[3] = {nx * p[0].x + ny * p[0].y, nx * p[1].x + ny * p[1].y, nx * p[2].x + ny * p[2].y};
        const float tMin = std::min({t[0], t[1], t[2]}), tMax = std::max({t[0], t[1], t[2]});
        const float q[4] = {nx * x0 + ny * y0, nx * x1 + ny * y0, nx * x0 + ny * y1, nx * x1 + ny * y1};
        const float qMin = std::min({q[0], q[1], q[2], q[3]}), qMax = std::max({q[0], q[1], q[2], q[3]});
        if (qMax < tMin || qMin > tMax) return false;
    }
    return true;
}
}  // namespace

bool SdlGraphics::GeometryTouches(const Command& c, float x0, float y0, float x1, float y1) const {
    const int count = c.indexCount ? c.indexCount : c.vertexCount;
    const SDL_Vertex* base = frame_.vertices.data() + c.firstVertex;
    const int* idx = c.indexCount ? frame_.indices.data() + c.firstIndex : nullptr;
    for (int i = 0; i + 2 < count; i += 3) {
        const SDL_Vertex& a = base[idx ? idx[i] : i];
        const SDL_Vertex& b = base[idx ? idx[i + 1] : i + 1];
        const SDL_Vertex& d = base[idx ? idx[i + 2] : i + 2];
        if (TriangleTouchesBox(a.position, b.position, d.position, x0, y0, x1, y1)) return true;
    }
    return false;
}

void SdlGraphics::CullHidden(size_t from, size_t end) {
    // Back to front over the commands: one whose every pixel lies in screen cells that opaque
    // draws after it fill completely is left out. Only whole cells count, and only unclipped
    // draws known to be opaque (fills, upright blits of opaque art, cached triangles) fill them.
    const size_t n = end - from;
    skip_.assign(n, 0);
    found_.assign(n, nullptr);
    partsOf_.assign(n, Parts{});
    parts_.clear();
    if (!software_ || n == 0) return;
    const int cols = (frame_.width + CELL - 1) / CELL, rows = (frame_.height + CELL - 1) / CELL;
    covered_.assign(static_cast<size_t>(cols) * rows, 0);
    clippedAt_.assign(n, 0);
    bool clipped = clipOpen_;
    for (size_t i = from; i < end; ++i) {
        const Kind k = frame_.commands[i].kind;
        if (k == Kind::Clip) clipped = true;
        if (k == Kind::NoClip) clipped = false;
        clippedAt_[i - from] = clipped;
    }
    clipOpen_ = clipped;
    auto fill = [&](float x0, float y0, float x1, float y1) {
        const int cx0 = static_cast<int>(std::ceil((x0 + 1) / CELL)),
                  cy0 = static_cast<int>(std::ceil((y0 + 1) / CELL));
        const int cx1 = std::min(cols, static_cast<int>(std::floor((x1 - 1) / CELL)));
        const int cy1 = std::min(rows, static_cast<int>(std::floor((y1 - 1) / CELL)));
        for (int cy = std::max(0, cy0); cy < cy1; ++cy)
            for (int cx = std::max(0, cx0); cx < cx1; ++cx) covered_[static_cast<size_t>(cy) * cols + cx] = 1;
    };
    for (size_t i = end; i-- > from;) {
        const Command& c = frame_.commands[i];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GeometryKey key;
        switch (c.kind) {
            case Kind::Clip:
            case Kind::NoClip:
                continue;
            case Kind::Fill:
                x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
                break;
            case Kind::Copy: {
                const float cx = c.x + c.w * 0.5f, cy = c.y + c.h * 0.5f;
                const float a = c.angle * 3.14159265f / 180.0f;
                const float ca = std::fabs(std::cos(a)), sa = std::fabs(std::sin(a));
                const float hw = (ca * c.w + sa * c.h) * 0.5f, hh = (sa * c.w + ca * c.h) * 0.5f;
                x0 = cx - hw, y0 = cy - hh, x1 = cx + hw, y1 = cy + hh;
                if (cacheOn_ && !clippedAt_[i - from] && MakeCopyKey(c, key))
                    found_[i - from] = FindCached(c, key);
                break;
            }
            case Kind::Geometry: {
                if (!MakeGeometryKey(c, key) || key.hash == 0) {
                    // Not one we can box cheaply (too small, blended otherwise): never left out.
                    if (key.w > 0 && key.h > 0 && key.count >= 3) {
                        x0 = static_cast<float>(key.x), y0 = static_cast<float>(key.y);
                        x1 = x0 + key.w, y1 = y0 + key.h;
                        break;
                    }
                    continue;
                }
                if (key.w <= 0 || key.h <= 0) {
                    skip_[i - from] = 1;  // off screen
                    continue;
                }
                x0 = static_cast<float>(key.x), y0 = static_cast<float>(key.y);
                x1 = x0 + key.w, y1 = y0 + key.h;
                if (cacheOn_) found_[i - from] = FindCached(c, key);
                break;
            }
        }
        // Is every cell it can touch covered already? (A few triangles are tested cell by cell,
        // so the empty corners of a turned card's box do not keep it on screen.)
        const int cx0 = std::max(0, static_cast<int>(std::floor(x0 - 1)) / CELL);
        const int cy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)) / CELL);
        const int cx1 = std::min(cols - 1, static_cast<int>(std::ceil(x1 + 1)) / CELL);
        const int cy1 = std::min(rows - 1, static_cast<int>(std::ceil(y1 + 1)) / CELL);
        const bool exact = c.kind == Kind::Geometry && key.count >= 3 && key.count <= 24;
        bool hidden = cx0 <= cx1 && cy0 <= cy1;
        for (int cy = cy0; hidden && cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                if (!covered_[static_cast<size_t>(cy) * cols + cx] &&
                    (!exact ||
                     GeometryTouches(c, static_cast<float>(cx * CELL - 1), static_cast<float>(cy * CELL - 1),
                                     static_cast<float>((cx + 1) * CELL + 1),
                                     static_cast<float>((cy + 1) * CELL + 1)))) {
                    hidden = false;
                    break;
                }
        if (hidden) {
            skip_[i - from] = 1;
            found_[i - from] = nullptr;
            continue;
        }
        if (clippedAt_[i - from]) continue;
        if ((c.kind == Kind::Geometry || c.kind == Kind::Copy) && key.hash != 0 && key.w > 0 && key.h > 0) {
            const int first = static_cast<int>(parts_.size());
            if (VisibleParts(key.x, key.y, key.w, key.h, cols))
                partsOf_[i - from] = {first, static_cast<int>(parts_.size()) - first};
            // A kept image of only part of it, and more shows now: filled again.
            if (found_[i - from] && !HoldsParts(*found_[i - from], partsOf_[i - from]))
                found_[i - from] = nullptr;
        }
        if ((c.kind == Kind::Fill || c.kind == Kind::Copy) && c.opaque && c.angle == 0) {
            fill(c.x, c.y, c.x + c.w, c.y + c.h);
        } else if (c.kind == Kind::Geometry && c.texture && CoverQuads(c, cols, rows)) {
            // Worked out from the texture: the same whether the quads are cached or not, so what
            // shows of the draws under them does not change with the cache.
        } else if (CachedTriangles* e = found_[i - from]; e && (!e->copy || Channel(c.color, 3) == 255)) {
            for (size_t j = 0; j + 1 < e->opaqueCells.size(); j += 2) {
                const int cx = e->opaqueCells[j], cy = e->opaqueCells[j + 1];
                if (cx < cols && cy < rows) covered_[static_cast<size_t>(cy) * cols + cx] = 1;
            }
        }
    }
    // Kept images about to be blitted count as drawn now: making room for a new one must not free them.
    for (CachedTriangles* e : found_)
        if (e) e->lastUsed = cacheFrame_;
}

bool SdlGraphics::VisibleParts(int bx, int by, int bw, int bh, int cols) {
    // Cell rows of the box, each split into runs of cells not covered yet (cut to the box).
    struct {
        int x, y, w, h;
    } e{bx, by, bw, bh};
    const int cx0 = e.x / CELL, cy0 = e.y / CELL;
    const int cx1 = (e.x + e.w - 1) / CELL, cy1 = (e.y + e.h - 1) / CELL;
    const size_t first = parts_.size();
    bool anyCovered = false;
    for (int cy = cy0; cy <= cy1; ++cy) {
        const int y0 = std::max(e.y, cy * CELL), y1 = std::min(e.y + e.h, (cy + 1) * CELL);
        const uint8_t* row = covered_.data() + static_cast<size_t>(cy) * cols;
        for (int cx = cx0; cx <= cx1;) {
            if (row[cx]) {
                anyCovered = true;
                ++cx;
                continue;
            }
            int end = cx;
            while (end + 1 <= cx1 && !row[end + 1]) ++end;
            const int x0 = std::max(e.x, cx * CELL), x1 = std::min(e.x + e.w, (end + 1) * CELL);
            // The same run as the row above: one taller rectangle.
            bool merged = false;
            for (size_t p = parts_.size(); p-- > first;) {
                IntRect& r = parts_[p];
                if (r.y + r.h < y0) break;
                if (r.y + r.h == y0 && r.x == x0 && r.w == x1 - x0) {
                    r.h += y1 - y0;
                    merged = true;
                    break;
                }
            }
            if (!merged) parts_.push_back({x0, y0, x1 - x0, y1 - y0});
            cx = end + 1;
        }
    }
    if (!anyCovered) parts_.resize(first);
    return anyCovered;
}

void SdlGraphics::MakeClearTable(Tex& t, const uint8_t* px) {
    // Large textures are blitted (backgrounds, panels), not turned: not worth the memory.
    if (static_cast<size_t>(t.w) * t.h > 1024u * 1024u) return;
    const int bw = (t.w + CLEAR_BLOCK - 1) / CLEAR_BLOCK, bh = (t.h + CLEAR_BLOCK - 1) / CLEAR_BLOCK;
    t.clearW = bw;
    t.clearH = bh;
    t.clear.assign(static_cast<size_t>(bw + 1) * (bh + 1), 0);
    for (int by = 0; by < bh; ++by) {
        uint32_t rowSum = 0;
        for (int bx = 0; bx < bw; ++bx) {
            bool seeThrough = false;
            for (int y = by * CLEAR_BLOCK; !seeThrough && y < std::min(t.h, (by + 1) * CLEAR_BLOCK); ++y)
                for (int x = bx * CLEAR_BLOCK; x < std::min(t.w, (bx + 1) * CLEAR_BLOCK); ++x)
                    if (px[(static_cast<size_t>(y) * t.w + x) * 4 + 3] != 255) {
                        seeThrough = true;
                        break;
                    }
            rowSum += seeThrough ? 1 : 0;
            t.clear[static_cast<size_t>(by + 1) * (bw + 1) + bx + 1] =
                t.clear[static_cast<size_t>(by) * (bw + 1) + bx + 1] + rowSum;
        }
    }
}

void SdlGraphics::UpdateClearTable(Tex& t, const IntRect& d, const uint8_t* rgba, int pitch) {
    const int bw = t.clearW, bh = t.clearH;
    const size_t stride = static_cast<size_t>(bw) + 1;
    // Each block's own count back from the sums, the blocks of `d` anew, then the sums again.
    std::vector<uint8_t> blocks(static_cast<size_t>(bw) * bh);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
            blocks[static_cast<size_t>(by) * bw + bx] = static_cast<uint8_t>(
                t.clear[(by + 1) * stride + bx + 1] - t.clear[by * stride + bx + 1] - t.clear[(by + 1) * stride + bx] +
                t.clear[by * stride + bx]);
    const int bx0 = d.x / CLEAR_BLOCK, by0 = d.y / CLEAR_BLOCK;
    const int bx1 = std::min(bw, (d.x + d.w + CLEAR_BLOCK - 1) / CLEAR_BLOCK);
    const int by1 = std::min(bh, (d.y + d.h + CLEAR_BLOCK - 1) / CLEAR_BLOCK);
    for (int by = by0; by < by1; ++by)
        for (int bx = bx0; bx < bx1; ++bx) {
            const int x0 = bx * CLEAR_BLOCK, y0 = by * CLEAR_BLOCK;
            const int x1 = std::min(t.w, x0 + CLEAR_BLOCK), y1 = std::min(t.h, y0 + CLEAR_BLOCK);
            // A block only partly replaced: what else is in it is not known here, so see-through.
            bool seeThrough = x0 < d.x || y0 < d.y || x1 > d.x + d.w || y1 > d.y + d.h;
            for (int y = y0; !seeThrough && y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (rgba[static_cast<size_t>(y - d.y) * pitch + static_cast<size_t>(x - d.x) * 4 + 3] != 255) {
                        seeThrough = true;
                        break;
                    }
            blocks[static_cast<size_t>(by) * bw + bx] = seeThrough ? 1 : 0;
        }
    for (int by = 0; by < bh; ++by) {
        uint32_t rowSum = 0;
        for (int bx = 0; bx < bw; ++bx) {
            rowSum += blocks[static_cast<size_t>(by) * bw + bx];
            t.clear[(by + 1) * stride + bx + 1] = t.clear[by * stride + bx + 1] + rowSum;
        }
    }
}

bool SdlGraphics::OpaqueTexels(const Tex& t, float x0, float y0, float x1, float y1) {
    if (x0 < 0 || y0 < 0 || x1 > static_cast<float>(t.w) || y1 > static_cast<float>(t.h) || x1 <= x0 ||
        y1 <= y0)
        return false;
    if (t.opaque) return true;
    if (t.clear.empty()) return false;
    const int bx0 = static_cast<int>(x0) / CLEAR_BLOCK, by0 = static_cast<int>(y0) / CLEAR_BLOCK;
    const int bx1 = std::min(t.clearW, (static_cast<int>(std::ceil(x1)) + CLEAR_BLOCK - 1) / CLEAR_BLOCK);
    const int by1 = std::min(t.clearH, (static_cast<int>(std::ceil(y1)) + CLEAR_BLOCK - 1) / CLEAR_BLOCK);
    const size_t stride = static_cast<size_t>(t.clearW) + 1;
    const uint32_t n = t.clear[by1 * stride + bx1] - t.clear[by0 * stride + bx1] -
                       t.clear[by1 * stride + bx0] + t.clear[by0 * stride + bx0];
    return n == 0;
}

bool SdlGraphics::CoverQuads(const Command& c, int cols, int rows) {
    auto it = textures_.find(c.texture);
    if (it == textures_.end()) return false;
    const Tex& t = it->second;
    if (t.streaming || t.blend != BlendMode::Blend || (!t.opaque && t.clear.empty())) return false;
    if (c.indexCount == 0 || c.indexCount % 6 != 0) return false;
    const SDL_Vertex* base = frame_.vertices.data() + c.firstVertex;
    const int* idx = frame_.indices.data() + c.firstIndex;
    const float tw = static_cast<float>(t.w), th = static_cast<float>(t.h);
    for (int q = 0; q + 6 <= c.indexCount; q += 6) {
        const int b = idx[q];
        if (!(idx[q + 1] == b + 1 && idx[q + 2] == b + 2 && idx[q + 3] == b && idx[q + 4] == b + 2 &&
              idx[q + 5] == b + 3) ||
            b < 0 || b + 3 >= c.vertexCount)
            continue;
        const SDL_Vertex* v = base + b;
        if (v[0].color.a != 255 || v[1].color.a != 255 || v[2].color.a != 255 || v[3].color.a != 255)
            continue;
        // A parallelogram on screen mapped affinely onto the texture: P = P0 + s E + t F.
        const float ex = v[1].position.x - v[0].position.x, ey = v[1].position.y - v[0].position.y;
        const float fx = v[3].position.x - v[0].position.x, fy = v[3].position.y - v[0].position.y;
        const float eu = v[1].tex_coord.x - v[0].tex_coord.x, ev = v[1].tex_coord.y - v[0].tex_coord.y;
        const float fu = v[3].tex_coord.x - v[0].tex_coord.x, fv = v[3].tex_coord.y - v[0].tex_coord.y;
        if (std::fabs(v[0].position.x + ex + fx - v[2].position.x) > 0.05f ||
            std::fabs(v[0].position.y + ey + fy - v[2].position.y) > 0.05f ||
            std::fabs(v[0].tex_coord.x + eu + fu - v[2].tex_coord.x) > 1e-4f ||
            std::fabs(v[0].tex_coord.y + ev + fv - v[2].tex_coord.y) > 1e-4f)
            continue;
        const float det = ex * fy - ey * fx;
        if (std::fabs(det) < 1.0f) continue;
        float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
        for (int k = 1; k < 4; ++k) {
            minX = std::min(minX, v[k].position.x);
            maxX = std::max(maxX, v[k].position.x);
            minY = std::min(minY, v[k].position.y);
            maxY = std::max(maxY, v[k].position.y);
        }
        const int cx0 = std::max(0, static_cast<int>(std::ceil(minX)) / CELL);
        const int cy0 = std::max(0, static_cast<int>(std::ceil(minY)) / CELL);
        const int cx1 = std::min(cols - 1, static_cast<int>(std::floor(maxX)) / CELL);
        const int cy1 = std::min(rows - 1, static_cast<int>(std::floor(maxY)) / CELL);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) {
                uint8_t& cell = covered_[static_cast<size_t>(cy) * cols + cx];
                if (cell) continue;
                // The cell with a pixel to spare on each side: all four corners inside the quad,
                // and every texel they sample (with one more around, for filtering) opaque.
                const float px[4] = {cx * CELL - 1.0f, (cx + 1) * CELL + 1.0f, (cx + 1) * CELL + 1.0f,
                                     cx * CELL - 1.0f};
                const float py[4] = {cy * CELL - 1.0f, cy * CELL - 1.0f, (cy + 1) * CELL + 1.0f,
                                     (cy + 1) * CELL + 1.0f};
                float u0 = 1e30f, u1 = -1e30f, w0 = 1e30f, w1 = -1e30f;
                bool inside = true;
                for (int k = 0; k < 4 && inside; ++k) {
                    const float dx = px[k] - v[0].position.x, dy = py[k] - v[0].position.y;
                    const float s = (dx * fy - dy * fx) / det, r = (ex * dy - ey * dx) / det;
                    if (s < 0 || s > 1 || r < 0 || r > 1) {
                        inside = false;
                        break;
                    }
                    const float u = (v[0].tex_coord.x + s * eu + r * fu) * tw;
                    const float w = (v[0].tex_coord.y + s * ev + r * fv) * th;
                    u0 = std::min(u0, u);
                    u1 = std::max(u1, u);
                    w0 = std::min(w0, w);
                    w1 = std::max(w1, w);
                }
                if (inside && OpaqueTexels(t, std::floor(u0) - 1, std::floor(w0) - 1, std::ceil(u1) + 1,
                                           std::ceil(w1) + 1))
                    cell = 1;
            }
    }
    return true;
}

void SdlGraphics::TrimTriangleCache() {
    // Images not drawn lately go first, then the oldest, never one of this frame.
    constexpr uint64_t STALE_FRAMES = 120;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.lastUsed + STALE_FRAMES < cacheFrame_ ||
            (cacheBytes_ > cacheBudget_ && it->second.lastUsed < cacheFrame_)) {
            cacheBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.image);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    if (seen_.size() > 4096)
        std::erase_if(seen_, [this](const auto& kv) { return kv.second + 1 < cacheFrame_; });
}

void SdlGraphics::DropCachedTriangles(TextureId texture) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.texture == texture && texture != 0) {
            cacheBytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.image);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlGraphics::SetTriangleCache(bool on) {
    cacheOn_ = on;
    if (on) return;
    if (boxImage_) SDL_DestroyTexture(boxImage_);
    boxImage_ = nullptr;
    boxW_ = boxH_ = 0;
    for (auto& [hash, e] : cache_) SDL_DestroyTexture(e.image);
    cache_.clear();
    seen_.clear();
    cacheBytes_ = 0;
}

void SdlGraphics::Record(const Command& c) {
    if (c.kind == Kind::Fill || c.kind == Kind::Copy || c.kind == Kind::Geometry) {
        const TextureId t = c.kind == Kind::Fill ? 0 : c.texture;
        if (frameCommands_ > 0 && t != lastDrawnTexture_) ++frameSwitches_;
        lastDrawnTexture_ = t;
        ++frameCommands_;
    }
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
    if (rgba && swapRedBlue_ && w > 0 && h > 0) {
        // Large images (decoded art) swap through a buffer of their own: the shared scratch buffer
        // would keep the largest one's size for good.
        const size_t bytes = static_cast<size_t>(w) * h * 4;
        std::vector<uint8_t> own;
        std::vector<uint8_t>& native = bytes > LARGE_UPLOAD_BYTES ? own : Scratch(bytes);
        if (native.size() < bytes) native.resize(bytes);
        SwapRedBlue(rgba, w, h, w * 4, native.data(), w * 4);
        return CreateNativeTexture(w, h, native.data(), access);
    }
    return CreateNativeTexture(w, h, rgba, access);
}

std::vector<uint8_t>& SdlGraphics::Scratch(size_t bytes) {
    if (scratch_.size() < bytes) scratch_.resize(bytes);
    return scratch_;
}

TextureId SdlGraphics::CreateNativeTexture(int w, int h, const uint8_t* pixels, TextureAccess access) {
    if (w <= 0 || h <= 0) {
        Log::Error("Cannot create a texture of " + std::to_string(w) + "x" + std::to_string(h));
        return 0;
    }
    bool streaming = access == TextureAccess::Streaming;
    SDL_Texture* t = SDL_CreateTexture(
        renderer_, textureFormat_, streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        Log::Error(std::string("Could not create a texture: ") + SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    std::vector<uint8_t> zero;
    bool blank = false;
    if (pixels) {
        SDL_UpdateTexture(t, nullptr, pixels, w * 4);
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
        zero.assign(static_cast<size_t>(w) * h * 4, 0);
        SDL_UpdateTexture(t, nullptr, zero.data(), w * 4);
        // A blank static texture is filled in parts later (an atlas page): it starts see-through.
        blank = software_;
    }
    TextureId id = ++nextId_;
    Tex tex;
    tex.texture = t;
    tex.w = w;
    tex.h = h;
    tex.streaming = streaming;
    tex.opaque = false;
    tex.flatColor = 0;
    tex.blend = BlendMode::Blend;
    // Streaming textures change under us: never treated as opaque. (Alpha is the fourth byte in
    // both pixel layouts used here.)
    if (blank) {
        MakeClearTable(tex, zero.data());
    } else if (pixels && !streaming && AllOpaque(pixels, w, h, w * 4)) {
        tex.opaque = true;
        if (w == 1 && h == 1) {
            const int r = swapRedBlue_ ? 2 : 0, b = swapRedBlue_ ? 0 : 2;
            tex.flatColor = Pack(SDL_Color{pixels[r], pixels[1], pixels[b], pixels[3]});
        }
    } else if (pixels && !streaming && software_) {
        MakeClearTable(tex, pixels);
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
    // Versions come from one counter: a texture changed after a frame was recorded has a larger one.
    t.version = ++textureVersion_;
    t.opaque = false;
    if (!t.streaming && !t.clear.empty()) {
        UpdateClearTable(t, d, rgba, pitch);
    } else {
        t.clear.clear();
        t.clear.shrink_to_fit();
    }
    SDL_Rect r{d.x, d.y, d.w, d.h};
    if (t.streaming) {
        void* px = nullptr;
        int dstPitch = 0;
        if (SDL_LockTexture(t.texture, &r, &px, &dstPitch) != 0) return false;
        if (swapRedBlue_) {
            SwapRedBlue(rgba, d.w, d.h, pitch, static_cast<uint8_t*>(px), dstPitch);
        } else {
            for (int y = 0; y < d.h; ++y)
                std::memcpy(static_cast<uint8_t*>(px) + static_cast<size_t>(y) * dstPitch,
                            rgba + static_cast<size_t>(y) * pitch, static_cast<size_t>(d.w) * 4);
        }
        SDL_UnlockTexture(t.texture);
        return true;
    }
    if (swapRedBlue_) {
        std::vector<uint8_t>& native = Scratch(static_cast<size_t>(d.w) * d.h * 4);
        SwapRedBlue(rgba, d.w, d.h, pitch, native.data(), d.w * 4);
        return SDL_UpdateTexture(t.texture, &r, native.data(), d.w * 4) == 0;
    }
    return SDL_UpdateTexture(t.texture, &r, rgba, pitch) == 0;
}

void SdlGraphics::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    textureBytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
    DropCachedTriangles(id);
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
    it->second.version = ++textureVersion_;
    SDL_SetTextureBlendMode(it->second.texture, ToSdl(mode));
}

SDL_Surface* SdlGraphics::Decode(const std::vector<uint8_t>& bytes, ImageFormat format, int width, int height,
                                 uint32_t pixelFormat) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = nullptr;
    if (format == ImageFormat::Svg)
        s = IMG_LoadSizedSVG_RW(rw, width, height);
    else
        s = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!s) {
        Log::Error(std::string("Could not decode an image: ") + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, pixelFormat, 0);
    SDL_FreeSurface(s);
    return converted;
}

bool SdlGraphics::DecodeImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width, int height,
                              std::vector<uint8_t>& out, int& outWidth, int& outHeight) {
    SDL_Surface* s = Decode(bytes, format, width, height, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    outWidth = s->w;
    outHeight = s->h;
    out.resize(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * s->w * 4,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return true;
}

TextureId SdlGraphics::LoadImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width,
                                 int height) {
    SDL_Surface* rgba = Decode(bytes, format, width, height, textureFormat_);
    if (!rgba) return 0;
    TextureId id = 0;
    if (rgba->pitch == rgba->w * 4) {
        id = CreateNativeTexture(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels),
                                 TextureAccess::Static);
    } else {
        std::vector<uint8_t> packed(static_cast<size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(packed.data() + static_cast<size_t>(y) * rgba->w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        id = CreateNativeTexture(rgba->w, rgba->h, packed.data(), TextureAccess::Static);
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
    // A quad that cannot be blitted gets a command of its own, so the triangle cache keeps it
    // apart from its neighbours (which may move while it rests).
    auto alone = [&](int at) {
        flushRun(at);
        RecordGeometryRun(texture, first, count, indices + at, 6);
        runStart = at + 6;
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
              sameColor(c[0].color, c[3].color))) {
            alone(q);
            continue;
        }
        // A rectangle turned by a multiple of 90 degrees (or mirrored): e runs along the quad's
        // bottom edge, f up its left edge. (SDL's turned blits at other angles measured slower than
        // its triangles: they go through temporary surfaces.)
        float ex = c[1].position.x - c[0].position.x, ey = c[1].position.y - c[0].position.y;
        float fx = c[3].position.x - c[0].position.x, fy = c[3].position.y - c[0].position.y;
        bool eHorizontal = std::fabs(ey) < 0.01f && std::fabs(fx) < 0.01f;
        bool eVertical = std::fabs(ex) < 0.01f && std::fabs(fy) < 0.01f;
        if (!(eHorizontal || eVertical) ||
            !(same(c[2].position.x, c[1].position.x + fx) && same(c[2].position.y, c[1].position.y + fy))) {
            alone(q);
            continue;
        }
        float w = eHorizontal ? std::fabs(ex) : std::fabs(ey),
              h = eHorizontal ? std::fabs(fy) : std::fabs(fx);
        if (w < 0.5f || h < 0.5f) {
            alone(q);
            continue;
        }
        bool flat = tex && tex->opaque && tex->w == 1 && tex->h == 1 && tex->blend == BlendMode::Blend;
        float u0 = c[3].tex_coord.x, v0 = c[3].tex_coord.y, u1 = c[1].tex_coord.x, v1 = c[1].tex_coord.y;
        if (!(same(c[0].tex_coord.x, u0) && same(c[0].tex_coord.y, v1) && same(c[2].tex_coord.x, u1) &&
              same(c[2].tex_coord.y, v0))) {
            alone(q);
            continue;
        }
        flushRun(q);
        runStart = q + 6;
        float cx = c[0].position.x + (ex + fx) * 0.5f, cy = c[0].position.y + (ey + fy) * 0.5f;
        // Screen y runs down: an upright quad has e to the right and f upwards (negative y).
        bool mirrored = ex * fy - ey * fx > 0;
        double angle = std::round(std::atan2(ey, ex) * 180.0 / 3.14159265358979323846);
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
