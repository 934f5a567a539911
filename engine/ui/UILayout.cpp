#include "engine/ui/UILayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayoutGroup.h"

namespace eng {

namespace {
void FitSizes(GameObject* g) {
    if (!g->activeInHierarchy()) return;
    for (auto& ch : g->children()) FitSizes(ch.get());
    if (auto* f = g->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
}

void PlaceChildren(GameObject* g) {
    if (!g->activeInHierarchy()) return;
    for (auto& c : g->components())
        if (auto* group = GameObject::As<UILayoutGroup>(c.get()); group && group->enabled())
            group->SetLayout();
    if (auto* rt = g->GetComponent<RectTransform>()) rt->Refresh();
    for (auto& ch : g->children()) PlaceChildren(ch.get());
}
}  // namespace

void UILayout::LayoutTree(GameObject* root) {
    if (!root) return;
    FitSizes(root);
    PlaceChildren(root);
}

void UILayout::Plan::Add(GameObject* g, uint32_t aboveRect) {
    const auto at = static_cast<uint32_t>(nodes_.size());
    auto* rt = g->GetComponent<RectTransform>();
    nodes_.push_back({g, 0, rt, static_cast<uint32_t>(groups_.size()), 0, aboveRect});
    for (auto& c : g->components())
        if (auto* group = GameObject::As<UILayoutGroup>(c.get())) groups_.push_back(group);
    nodes_[at].groupCount = static_cast<uint32_t>(groups_.size()) - nodes_[at].firstGroup;
    if (nodes_[at].groupCount > 0) groupNodes_.push_back(at);
    for (auto& ch : g->children()) Add(ch.get(), rt ? at : aboveRect);
    nodes_[at].end = static_cast<uint32_t>(nodes_.size());
    if (auto* f = g->GetComponent<ContentSizeFitter>()) fitters_.emplace_back(f, at);
}

void UILayout::Plan::AddSources(uint32_t node) {
    for (auto& c : nodes_[node].object->components()) {
        Source kind;
        if (GameObject::IsA<Label>(*c))
            kind = Source::Label;
        else if (GameObject::IsA<Image>(*c))
            kind = Source::Image;
        else if (GameObject::IsA<LayoutElement>(*c))
            kind = Source::Element;
        else if (GameObject::IsA<UILayoutGroup>(*c))
            kind = Source::Group;
        else if (GameObject::IsA<ContentSizeFitter>(*c))
            kind = Source::Fitter;
        else
            continue;
        sizeSources_.push_back({node, kind, c.get()});
    }
}

bool UILayout::Plan::Settings() {
    // Floats only compare equal to themselves: a NaN setting makes every run count as changed.
    std::vector<float>& out = settingsNow_;
    out.clear();
    auto flag = [&](bool b) { out.push_back(b ? 1.0f : 0.0f); };
    const std::shared_ptr<Font> defaultFont = Font::Default();
    bool textsSame = true;
    size_t text = 0;
    // What sits on hidden objects is not read (and showing them counts as a change anyway).
    for (uint32_t node : readNodes_)
        if (nodes_[node].object->activeInHierarchy()) flag(nodes_[node].object->IsMarkedForDestroy());
    for (auto [node, kind, c] : sizeSources_) {
        if (!nodes_[node].object->activeInHierarchy()) continue;
        flag(c->IsMarkedForDestroy());
        if (kind == Source::Label) {
            auto* label = GameObject::Cast<Label>(c);
            if (text == texts_.size()) {
                texts_.push_back(label->text);
                textsSame = false;
            } else if (texts_[text] != label->text) {
                texts_[text] = label->text;
                textsSame = false;
            }
            ++text;
            const Font* font = label->font ? label->font.get() : defaultFont.get();
            const auto bits = reinterpret_cast<uintptr_t>(font);
            out.push_back(static_cast<float>(bits & 0xffffff));
            out.push_back(static_cast<float>((bits >> 24) & 0xffffff));
            out.push_back(static_cast<float>(bits >> 48));
            out.insert(out.end(), {label->fontSize, label->minSize, label->maxSize, label->lineSpacing,
                                   label->characterSpacing});
            flag(label->bold);
            flag(label->wrap);
            flag(label->richText);
            flag(label->autoSize);
        } else if (kind == Source::Image) {
            auto* image = GameObject::Cast<Image>(c);
            const auto bits = reinterpret_cast<uintptr_t>(image->sprite.get());
            out.push_back(static_cast<float>(bits & 0xffffff));
            out.push_back(static_cast<float>((bits >> 24) & 0xffffff));
            out.push_back(static_cast<float>(bits >> 48));
            const Vec2 size = image->PreferredSize();
            out.insert(out.end(), {size.x, size.y});
        } else if (kind == Source::Element) {
            auto* element = GameObject::Cast<LayoutElement>(c);
            flag(element->ignoreLayout);
            out.insert(out.end(), {element->minWidth, element->minHeight, element->preferredWidth,
                                   element->preferredHeight, element->flexibleWidth, element->flexibleHeight});
        } else if (kind == Source::Group) {
            GameObject::Cast<UILayoutGroup>(c)->AppendSettings(out);
        } else {
            auto* fitter = GameObject::Cast<ContentSizeFitter>(c);
            out.push_back(static_cast<float>(fitter->horizontalFit));
            out.push_back(static_cast<float>(fitter->verticalFit));
        }
    }
    texts_.resize(text);
    const bool same = textsSame && out.size() == settings_.size() && std::equal(out.begin(), out.end(), settings_.begin());
    std::swap(settings_, settingsNow_);
    return same;
}

void UILayout::Plan::Build(GameObject* root) {
    nodes_.clear();
    groups_.clear();
    groupNodes_.clear();
    fitters_.clear();
    sizeSources_.clear();
    readNodes_.clear();
    texts_.clear();
    settings_.clear();
    placedValid_ = false;
    fittedValid_ = false;
    root_ = root;
    version_ = GameObject::StructureVersion();
    if (root) Add(root, kNone);
    rects_.assign(nodes_.size(), Rect{});
    // The objects whose components the size fitters read: the fitted object, and when it has a
    // layout group the children that group lays out, down through the children's own groups.
    std::vector<bool> read(nodes_.size(), false);
    std::vector<uint32_t> open;
    for (auto [fitter, node] : fitters_) open.push_back(node);
    while (!open.empty()) {
        const uint32_t i = open.back();
        open.pop_back();
        if (read[i]) continue;
        read[i] = true;
        if (nodes_[i].groupCount == 0) continue;
        for (uint32_t k = i + 1; k < nodes_[i].end; k = nodes_[k].end) open.push_back(k);  // its children
    }
    for (uint32_t i = 0; i < nodes_.size(); ++i)
        if (read[i]) {
            readNodes_.push_back(i);
            AddSources(i);
        }
}

void UILayout::Plan::Run(GameObject* root) {
    if (!root) return;
    if (root != root_ || version_ != GameObject::StructureVersion()) Build(root);
    // An object is reached by the walk when it and every object above it up to the root are
    // active: its activeInHierarchy, since the root is checked first.
    if (!root->activeInHierarchy()) return;
    // The root's rectangle (the canvas size) does not change while the layout runs.
    const Rect rootRect = !nodes_.empty() && nodes_[0].rect ? nodes_[0].rect->rect() : Rect{};
    auto counts = [&] { return Placed{LayoutVec2::Changes(), GameObject::ActivityVersion(), rootRect}; };
    // Size fitters bottom up. They are few, but each works its content's size out from everything
    // below it, so they run again only when something they read may have changed since a run that
    // changed nothing; the settings are compared on every run so the kept copy is the last seen.
    if (!fitters_.empty()) {
        const Placed before = counts();
        const bool settingsSame = Settings();
        if (!(fittedValid_ && settingsSame && before == fitted_)) {
            for (auto [fitter, node] : fitters_)
                if (fitter->enabled() && nodes_[node].object->activeInHierarchy()) fitter->Fit();
            // A run that moved anything may move more the next time (a fitter reads a width the
            // groups set after it): only a run that changed nothing stands for the next ones.
            fitted_ = before;
            fittedValid_ = counts() == before;
        }
    }
    // Groups top down: a group sizes its children from rectangles worked out from the layout values
    // alone (rect() never reads a Transform), so placing the Transforms can wait for the walk below.
    const uint64_t beforeGroups = LayoutVec2::Changes();
    for (uint32_t i : groupNodes_) {
        const Node& n = nodes_[i];
        if (!n.object->activeInHierarchy()) continue;
        for (uint32_t k = 0; k < n.groupCount; ++k)
            if (UILayoutGroup* group = groups_[n.firstGroup + k]; group->enabled()) group->SetLayout();
    }
    // The groups set sizes the fitters read: a group that moved anything runs the fitters again.
    if (LayoutVec2::Changes() != beforeGroups) fittedValid_ = false;
    // A fitter or group that changed anything has counted it, so this is taken after them.
    Placed now = counts();
    if (placedValid_ && now == placed_) return;
    for (uint32_t i = 0; i < nodes_.size();) {
        const Node& n = nodes_[i];
        if (!n.object->activeInHierarchy()) {
            i = n.end;
            continue;
        }
        // The rectangles above this one were refreshed earlier in the walk, so the rect kept for
        // the parent is what the parent's rect() gives now.
        if (n.rect) {
            if (n.parentRect != kNone) {
                const Rect& parent = rects_[n.parentRect];
                n.rect->RefreshWithin(parent);
                rects_[i] = n.rect->RectWithin(parent);
            } else {
                n.rect->Refresh();
                rects_[i] = n.rect->rect();
            }
        }
        ++i;
    }
    placed_ = now;
    placedValid_ = true;
}

Vec2 UILayout::PreferredSize(const RectTransform& rt) {
    GameObject* g = rt.gameObject();
    Vec2 size = rt.size();
    Vec2 fromContent{-1, -1};
    for (auto& c : g->components()) {
        if (auto* group = GameObject::As<UILayoutGroup>(c.get()); group && group->enabled()) {
            fromContent = group->PreferredSize();
            break;
        }
    }
    if (fromContent.x < 0 || fromContent.y < 0)
        for (auto& c : g->components())
            if (auto* gr = GameObject::As<Graphic>(c.get()); gr && gr->enabled()) {
                Vec2 p = gr->PreferredSize();
                if (fromContent.x < 0) fromContent.x = p.x;
                if (fromContent.y < 0) fromContent.y = p.y;
                break;
            }
    if (fromContent.x >= 0) size.x = fromContent.x;
    if (fromContent.y >= 0) size.y = fromContent.y;
    if (auto* le = g->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
        if (le->minWidth >= 0) size.x = std::max(size.x, le->minWidth);
        if (le->minHeight >= 0) size.y = std::max(size.y, le->minHeight);
    }
    return size;
}

Vec2 UILayout::MinSize(const RectTransform& rt) {
    Vec2 m{0, 0};
    if (auto* le = rt.gameObject()->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->minWidth >= 0) m.x = le->minWidth;
        if (le->minHeight >= 0) m.y = le->minHeight;
    }
    return m;
}

Vec2 UILayout::FlexibleSize(const RectTransform& rt) {
    Vec2 f{0, 0};
    if (auto* le = rt.gameObject()->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->flexibleWidth > 0) f.x = le->flexibleWidth;
        if (le->flexibleHeight > 0) f.y = le->flexibleHeight;
    }
    return f;
}

}  // namespace eng
