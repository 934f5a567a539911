#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Effect;

// Named float and colour properties read by an Effect (our stand-in for a shader). A renderer or an
// image shares its material; call Clone() for a private copy before changing per-object values.
class Material {
public:
    explicit Material(std::string name = "", std::shared_ptr<Effect> effect = nullptr);
    static std::shared_ptr<Material> Create(std::string name, std::shared_ptr<Effect> effect);
    std::shared_ptr<Material> Clone() const;

    std::string name;
    std::shared_ptr<Effect> effect;  // null: plain textured drawing

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    bool HasColor(std::string_view property) const;

private:
    // Few properties per material: flat lists beat maps here.
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace eng
