#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class ContentSizeFitter;
class GameObject;
class RectTransform;
class UILayoutGroup;

// The layout pass: sizes bottom-up (size fitters), then positions top-down (layout groups), then
// every rectangle refreshed into its Transform.
class UILayout {
public:
    static void LayoutTree(GameObject* root);
    // What a layout reads from one element: a LayoutElement's preferred size when set, else its
    // layout group's, else its graphic's, else its current size.
    static Vec2 PreferredSize(const RectTransform& rt);
    static Vec2 MinSize(const RectTransform& rt);
    static Vec2 FlexibleSize(const RectTransform& rt);

    // The same pass as LayoutTree over a tree whose shape is kept between calls: the objects, their
    // rectangles, size fitters and layout groups are listed once and walked again from the list
    // while no object or component has been added, removed or moved (GameObject::StructureVersion).
    // Activity and enabled flags are read on every run, so hiding or showing a panel costs nothing.
    // The size fitters and layout groups run every time (what they read is open-ended: texts,
    // sprites, layout elements); the walk that places every rectangle's Transform runs only when
    // something it reads has changed since it last ran: a layout value (LayoutVec2), the activity of
    // any object or component, the structure, or the rectangle of the root (the canvas size).
    class Plan {
    public:
        void Run(GameObject* root);

    private:
        void Build(GameObject* root);
        void Add(GameObject* g, uint32_t aboveRect);
        static constexpr uint32_t kNone = ~0u;
        struct Node {
            GameObject* object;
            uint32_t end;  // one past the last node of its subtree
            RectTransform* rect;
            uint32_t firstGroup, groupCount;
            uint32_t parentRect;  // the node of the rectangle above (its ParentRect), or kNone
        };
        std::vector<Node> nodes_;  // depth first, parents before children
        // Each rectangle's rect() as the walk leaves it: its children are placed inside it.
        std::vector<Rect> rects_;
        std::vector<UILayoutGroup*> groups_;
        std::vector<uint32_t> groupNodes_;  // the nodes with layout groups, depth first
        // Fitters in the order the sizes are fitted (children before parents), with their node.
        std::vector<std::pair<ContentSizeFitter*, uint32_t>> fitters_;
        GameObject* root_ = nullptr;
        uint64_t version_ = 0;
        // What the last placing walk was made from.
        struct Placed {
            uint64_t changes = 0, activity = 0;
            Rect root{};
            bool operator==(const Placed& o) const {
                return changes == o.changes && activity == o.activity && root.x == o.root.x &&
                       root.y == o.root.y && root.w == o.root.w && root.h == o.root.h;
            }
        };
        Placed placed_;
        bool placedValid_ = false;
    };
};

}  // namespace eng
