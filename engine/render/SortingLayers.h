#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Named sorting layers, drawn in the order they are listed (the first at the back). A renderer keeps
// the layer's value (its index); "Default" always exists. The game sets its list once at start-up.
class SortingLayers {
public:
    static void Set(std::vector<std::string> namesBackToFront);
    // Index of a layer; an unknown name logs and gives the "Default" layer.
    static int Value(std::string_view name);
    static const std::string& Name(int value);
    static const std::vector<std::string>& All();
};

}  // namespace eng
