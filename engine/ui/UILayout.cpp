/*
 * Turns layout values into final rectangles for a UI tree: size fitters run children first, then
 * layout groups place their children from the top down. LayoutTree does this by plain recursion,
 * while Plan flattens the tree into lists linked by index and replays them until the root or the
 * structure version changes. The lists hold raw pointers to objects and components, so that
 * version check has to come before any of them is read. The size queries at the end stand apart
 * and read one element's own components.
 */
#include "engine/ui/UILayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayoutGroup.h"

namespace eng {

namespace {
// Recurses before fitting, so the children's sizes are settled when the parent's fitter runs. An
// inactive object cuts off its whole subtree.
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
    // Comes after this object's groups and before the descent, because the children are placed
    // inside this rectangle.
    if (auto* rt = g->GetComponent<RectTransform>()) rt->Refresh();
    for (auto& ch : g->children()) PlaceChildren(ch.get());
}
}  // namespace

void UILayout::LayoutTree(GameObject* root) {
    if (!root) return;
    FitSizes(root);
    PlaceChildren(root);
}

// Appends g and its subtree depth first. aboveRect is the node index of the nearest rectangle
// above and is passed on unchanged by objects without one: in a chain of nodes 0, 1, 2 where node
// 1 has no rectangle, node 2 gets parentRect 0.
void UILayout::Plan::Add(GameObject* g, uint32_t aboveRect) {
    const auto at = static_cast<uint32_t>(nodes_.size());
    auto* rt = g->GetComponent<RectTransform>();
    nodes_.push_back({g, 0, rt, static_cast<uint32_t>(groups_.size()), 0, aboveRect});
    for (auto& c : g->components())
        if (auto* group = GameObject::As<UILayoutGroup>(c.get())) groups_.push_back(group);
    // Reached by index rather than by a kept reference, as the recursion below pushes onto nodes_
    // and can move its storage.
    nodes_[at].groupCount = static_cast<uint32_t>(groups_.size()) - nodes_[at].firstGroup;
    if (nodes_[at].groupCount > 0) groupNodes_.push_back(at);
    for (auto& ch : g->children()) Add(ch.get(), rt ? at : aboveRect);
    nodes_[at].end = static_cast<uint32_t>(nodes_.size());
    // Listed after the recursion, which puts the children's fitters ahead of their parent's.
    if (auto* f = g->GetComponent<ContentSizeFitter>()) fitters_.emplace_back(f, at);
}

void UILayout::Plan::Build(GameObject* root) {
    nodes_.clear();
    groups_.clear();
    groupNodes_.clear();
    fitters_.clear();
    // The kept rectangles are reset below, so the next run must walk again even if its inputs
    // compare equal.
    placedValid_ = false;
    root_ = root;
    version_ = GameObject::StructureVersion();
    if (root) Add(root, kNone);
    rects_.assign(nodes_.size(), Rect{});
}

void UILayout::Plan::Run(GameObject* root) {
    if (!root) return;
    if (root != root_ || version_ != GameObject::StructureVersion()) Build(root);
    // An object is reached by the walk when it and every object above it up to the root are
    // active: its activeInHierarchy, since the root is checked first.
    if (!root->activeInHierarchy()) return;
    for (auto [fitter, node] : fitters_)
        if (fitter->enabled() && nodes_[node].object->activeInHierarchy()) fitter->Fit();
    // Groups top down: a group sizes its children from rectangles worked out from the layout values
    // alone (rect() never reads a Transform), so placing the Transforms can wait for the walk below.
    for (uint32_t i : groupNodes_) {
        const Node& n = nodes_[i];
        if (!n.object->activeInHierarchy()) continue;
        for (uint32_t k = 0; k < n.groupCount; ++k)
            if (UILayoutGroup* group = groups_[n.firstGroup + k]; group->enabled()) group->SetLayout();
    }
    // A fitter or group that changed anything has counted it, so this is taken after them.
    Placed now{LayoutVec2::Changes(), GameObject::ActivityVersion(),
               !nodes_.empty() && nodes_[0].rect ? nodes_[0].rect->rect() : Rect{}};
    if (placedValid_ && now == placed_) return;
    for (uint32_t i = 0; i < nodes_.size();) {
        const Node& n = nodes_[i];
        if (!n.object->activeInHierarchy()) {
            // Jumps over the hidden subtree: an inactive node 3 whose end is 7 continues at node
            // 7.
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
    // -1 marks an axis that has no answer yet.
    Vec2 fromContent{-1, -1};
    for (auto& c : g->components()) {
        if (auto* group = GameObject::As<UILayoutGroup>(c.get()); group && group->enabled()) {
            fromContent = group->PreferredSize();
            break;
        }
    }
    // Only the first enabled graphic is asked, and it fills just the open axes. With a current
    // size of {100, 30} and an answer of {-1, 40}, the size becomes {100, 40}.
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
        // Minimums come last, so they win over a smaller preferred size: preferred 50 with minimum
        // 80 gives 80.
        if (le->minWidth >= 0) size.x = std::max(size.x, le->minWidth);
        if (le->minHeight >= 0) size.y = std::max(size.y, le->minHeight);
    }
    return size;
}

// Zero on an axis means no minimum; a negative value in the element counts as unset.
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
