#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Shelves are made a little taller than the image that opens them (in steps of this), so the
// quarter-step sizes of one folder's sprites share rows.
constexpr int SHELF_STEP = 4;

int RoundUp(int v, int step) {
    return (v + step - 1) / step * step;
}
}  // namespace

// ---- packer --------------------------------------------------------------------------------------

SpriteAtlas::Packer::Packer(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {}

bool SpriteAtlas::Packer::TakeFrom(Shelf& s, int w, int h, IntRect& out) {
    for (size_t i = 0; i < s.holes.size(); ++i) {
        Hole& hole = s.holes[i];
        if (hole.w < w) continue;
        out = {hole.x, s.y, w, h};
        hole.x += w;
        hole.w -= w;
        if (hole.w == 0) s.holes.erase(s.holes.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    if (s.end + w > width_) return false;
    out = {s.end, s.y, w, h};
    s.end += w;
    return true;
}

bool SpriteAtlas::Packer::Allocate(int w, int h, IntRect& out) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    auto take = [&](Shelf& s) {
        if (!TakeFrom(s, w, h, out)) return false;
        ++s.count;
        ++count_;
        used_ += static_cast<int64_t>(w) * h;
        return true;
    };
    // The shelf that wastes the least height, if it wastes no more than a third of itself.
    Shelf* best = nullptr;
    for (auto& s : shelves_) {
        if (s.h < h || (s.h - h) * 3 > s.h) continue;
        if (best && s.h >= best->h) continue;
        IntRect probe;
        Shelf copy = s;
        if (TakeFrom(copy, w, h, probe)) best = &s;
    }
    if (best) return take(*best);
    // A new shelf below the others.
    const int shelfH = std::min(RoundUp(h, SHELF_STEP), height_ - top_);
    if (shelfH >= h) {
        Shelf s;
        s.y = top_;
        s.h = shelfH;
        shelves_.push_back(s);
        top_ += shelfH;
        return take(shelves_.back());
    }
    // The page is full in height: any shelf with room, however tall.
    for (auto& s : shelves_)
        if (s.h >= h && take(s)) return true;
    return false;
}

void SpriteAtlas::Packer::Free(const IntRect& r) {
    auto it = std::find_if(shelves_.begin(), shelves_.end(),
                           [&](const Shelf& s) { return s.y == r.y && r.h <= s.h; });
    if (it == shelves_.end() || it->count == 0 || r.x < 0 || r.x + r.w > it->end) {
        Log::Error("Atlas place given back that was not handed out");
        return;
    }
    Shelf& s = *it;
    --s.count;
    --count_;
    used_ -= static_cast<int64_t>(r.w) * r.h;
    if (s.count == 0) {
        s.holes.clear();
        s.end = 0;
    } else {
        // Into the holes, in x order, merged with its neighbours; a hole reaching the end shortens the row.
        auto pos = std::lower_bound(s.holes.begin(), s.holes.end(), r.x,
                                    [](const Hole& a, int x) { return a.x < x; });
        pos = s.holes.insert(pos, Hole{r.x, r.w});
        if (pos + 1 != s.holes.end() && pos->x + pos->w == (pos + 1)->x) {
            pos->w += (pos + 1)->w;
            s.holes.erase(pos + 1);
        }
        if (pos != s.holes.begin() && (pos - 1)->x + (pos - 1)->w == pos->x) {
            (pos - 1)->w += pos->w;
            pos = s.holes.erase(pos) - 1;
        }
        if (!s.holes.empty() && s.holes.back().x + s.holes.back().w == s.end) {
            s.end = s.holes.back().x;
            s.holes.pop_back();
        }
    }
    // Empty rows at the bottom give their height back.
    while (!shelves_.empty() && shelves_.back().count == 0) {
        top_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

// ---- pages ---------------------------------------------------------------------------------------

struct SpriteAtlas::Page {
    Page(IGraphics& g, int w, int h) : graphics(&g), life(g.LifeToken()), packer(w, h) {}
    ~Page() {
        auto alive = life.lock();
        if (alive && *alive && texture) graphics->DestroyTexture(texture);
    }
    struct Entry {
        IntRect place;  // padding included
        std::function<void()> evict;
    };
    IGraphics* graphics;
    std::weak_ptr<bool> life;
    TextureId texture = 0;
    Packer packer;
    bool alone = false;  // made for one image too large for a page
    std::map<uint64_t, Entry> entries;
};

struct SpriteAtlas::State {
    IGraphics* graphics;
    std::weak_ptr<bool> life;
    std::string name;
    uint64_t nextKey = 0;
    std::vector<std::shared_ptr<Page>> pages;
    std::vector<uint8_t> padded;  // the image with its border, being uploaded

    bool Alive() const {
        auto alive = life.lock();
        return alive && *alive;
    }
    void Drop(const Page* page) {
        std::erase_if(pages, [page](const std::shared_ptr<Page>& p) { return p.get() == page; });
    }
};

int64_t SpriteAtlas::UsedArea(const State& st) {
    int64_t used = 0;
    for (auto& p : st.pages)
        if (!p->alone) used += p->packer.UsedArea();
    return used;
}

int64_t SpriteAtlas::LargestArea(const State& st) {
    int64_t largest = 0;
    for (auto& p : st.pages)
        if (!p->alone) largest = std::max(largest, p->packer.Area());
    return largest;
}

SpriteAtlas::SpriteAtlas(IGraphics& graphics, std::string name) : state_(std::make_shared<State>()) {
    state_->graphics = &graphics;
    state_->life = graphics.LifeToken();
    state_->name = std::move(name);
}

SpriteAtlas::~SpriteAtlas() = default;

SpriteAtlas::Placement SpriteAtlas::Place(const uint8_t* rgba, int w, int h, std::function<void()> evict) {
    if (!rgba || w <= 0 || h <= 0) return {};
    Placement out = Reserve(w, h, std::move(evict));
    if (!out.texture) return out;
    if (!Fill(out, rgba, w, h)) {
        out.giveBack();
        return {};
    }
    return out;
}

SpriteAtlas::Placement SpriteAtlas::Reserve(int w, int h, std::function<void()> evict) {
    State& st = *state_;
    Placement out;
    if (w <= 0 || h <= 0 || !st.Alive()) return out;
    const int pw = w + 2 * PADDING, ph = h + 2 * PADDING;
    std::shared_ptr<Page> page;
    IntRect place;
    // Into the largest pages only: the smaller ones are on their way out (Tidy).
    const int64_t largest = LargestArea(st);
    for (auto& p : st.pages)
        if (!p->alone && p->packer.Area() >= largest && p->packer.Allocate(pw, ph, place)) {
            page = p;
            break;
        }
    if (!page) {
        // Twice the largest page so far (wider first), or large enough for the image.
        int pageW = FIRST_PAGE_SIZE, pageH = FIRST_PAGE_SIZE;
        for (auto& p : st.pages)
            if (!p->alone && p->packer.Area() >= largest) {
                pageW = p->packer.Width();
                pageH = p->packer.Height();
                if (pageW <= pageH)
                    pageW = std::min(PAGE_SIZE, pageW * 2);
                else
                    pageH = std::min(PAGE_SIZE, pageH * 2);
                break;
            }
        // Large enough for the image, and for what the smaller pages hold (they move in at Tidy).
        const int64_t want = (UsedArea(st) + static_cast<int64_t>(pw) * ph) * 5 / 4;
        while ((pw > pageW || ph > pageH || static_cast<int64_t>(pageW) * pageH < want) &&
               (pageW < PAGE_SIZE || pageH < PAGE_SIZE)) {
            if (pageW <= pageH)
                pageW = std::min(PAGE_SIZE, pageW * 2);
            else
                pageH = std::min(PAGE_SIZE, pageH * 2);
        }
        const bool alone = pw > pageW || ph > pageH;
        if (alone) {
            pageW = pw;
            pageH = ph;
        }
        auto made = std::make_shared<Page>(*st.graphics, pageW, pageH);
        made->alone = alone;
        made->texture = st.graphics->CreateTexture(pageW, pageH, nullptr, TextureAccess::Static);
        if (!made->texture || !made->packer.Allocate(pw, ph, place)) {
            Log::Error("Could not make an atlas page for " + st.name);
            return out;
        }
        page = made;
        st.pages.push_back(made);
    }
    const uint64_t key = ++st.nextKey;
    page->entries[key] = {place, std::move(evict)};
    out.texture = page->texture;
    out.rect = {place.x + PADDING, place.y + PADDING, w, h};
    out.pageWidth = page->packer.Width();
    out.pageHeight = page->packer.Height();
    std::weak_ptr<State> weakState = state_;
    // Given back once; the page is let go of then (it goes with the last place held in it).
    out.giveBack = [page, weakState, key]() mutable {
        if (!page) return;
        auto held = std::move(page);
        page = nullptr;
        auto it = held->entries.find(key);
        if (it == held->entries.end()) return;
        held->packer.Free(it->second.place);
        held->entries.erase(it);
        // An empty page goes now: its memory leaves with the last sprite in it.
        if (held->entries.empty())
            if (auto s = weakState.lock()) s->Drop(held.get());
    };
    return out;
}

bool SpriteAtlas::Fill(Placement& place, const uint8_t* rgba, int w, int h) {
    State& st = *state_;
    if (!rgba || !place.texture || w <= 0 || h <= 0 || w > place.rect.w || h > place.rect.h || !st.Alive())
        return false;
    // The image with its edge pixels repeated into the padding around it.
    const int pw = w + 2 * PADDING, ph = h + 2 * PADDING;
    st.padded.resize(static_cast<size_t>(pw) * ph * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - PADDING, 0, h - 1);
        const uint8_t* from = rgba + static_cast<size_t>(sy) * row;
        uint8_t* to = st.padded.data() + static_cast<size_t>(y) * pw * 4;
        for (int x = 0; x < PADDING; ++x) {
            std::memcpy(to + static_cast<size_t>(x) * 4, from, 4);
            std::memcpy(to + static_cast<size_t>(PADDING + w + x) * 4, from + row - 4, 4);
        }
        std::memcpy(to + static_cast<size_t>(PADDING) * 4, from, row);
    }
    const IntRect at{place.rect.x - PADDING, place.rect.y - PADDING, pw, ph};
    if (!st.graphics->UpdateTexture(place.texture, at, st.padded.data(), pw * 4)) {
        Log::Error("Could not upload an image into an atlas page of " + st.name);
        return false;
    }
    place.rect.w = w;
    place.rect.h = h;
    return true;
}

size_t SpriteAtlas::Tidy() {
    State& st = *state_;
    if (st.pages.size() < 2) return 0;
    const int64_t largest = LargestArea(st);
    // Whether the images of `victim` fit into the other largest pages (where Place puts them): tried
    // on copies of their packers, so an image evicted always finds a place and nothing churns.
    auto fitsElsewhere = [&](const Page& victim) {
        std::vector<Packer> targets;
        for (auto& p : st.pages)
            if (p.get() != &victim && !p->alone && p->packer.Area() >= largest) targets.push_back(p->packer);
        for (auto& [key, e] : victim.entries) {
            IntRect r;
            bool placed = false;
            for (auto& t : targets)
                if ((placed = t.Allocate(e.place.w, e.place.h, r))) break;
            if (!placed) return false;
        }
        return true;
    };
    Page* victim = nullptr;
    // An outgrown page first; else the least used page below the mark.
    for (auto& p : st.pages)
        if (!p->alone && !p->entries.empty() && p->packer.Area() < largest && fitsElsewhere(*p)) {
            victim = p.get();
            break;
        }
    if (!victim) {
        double victimShare = TIDY_BELOW;
        for (auto& p : st.pages) {
            if (p->alone || p->entries.empty()) continue;
            const double share = static_cast<double>(p->packer.UsedArea()) / static_cast<double>(p->packer.Area());
            if (share < victimShare && fitsElsewhere(*p)) {
                victim = p.get();
                victimShare = share;
            }
        }
    }
    // Else a smaller page the largest ones have no room for, when one page of the next size would
    // hold everything: its images, drawn again, open that page, and the rest follows.
    const int64_t maxArea = static_cast<int64_t>(PAGE_SIZE) * PAGE_SIZE;
    if (!victim && largest < maxArea && UsedArea(st) * 5 / 4 <= std::min(largest * 2, maxArea))
        for (auto& p : st.pages)
            if (!p->alone && !p->entries.empty() && p->packer.Area() < largest) {
                victim = p.get();
                break;
            }
    if (!victim) return 0;
    std::vector<std::function<void()>> evicts;
    for (auto& [key, e] : victim->entries)
        if (e.evict) evicts.push_back(e.evict);
    for (auto& f : evicts) f();
    return evicts.size();
}

size_t SpriteAtlas::PageCount() const {
    return state_->pages.size();
}

size_t SpriteAtlas::Images() const {
    size_t n = 0;
    for (auto& p : state_->pages) n += p->entries.size();
    return n;
}

size_t SpriteAtlas::TextureBytes() const {
    size_t n = 0;
    for (auto& p : state_->pages) n += static_cast<size_t>(p->packer.Area()) * 4;
    return n;
}

std::vector<TextureId> SpriteAtlas::PageTextures() const {
    std::vector<TextureId> out;
    for (auto& p : state_->pages) out.push_back(p->texture);
    return out;
}

double SpriteAtlas::UsedShare() const {
    int64_t used = 0, area = 0;
    for (auto& p : state_->pages) {
        used += p->packer.UsedArea();
        area += p->packer.Area();
    }
    return area > 0 ? static_cast<double>(used) / static_cast<double>(area) : 0.0;
}

const std::string& SpriteAtlas::Name() const {
    return state_->name;
}

}  // namespace eng
