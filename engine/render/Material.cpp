/*
 * Holds an effect and two flat lists of named properties, one of floats and one of colours.
 * Setters overwrite an existing name or append, so a name appears once per list; getters scan the
 * list and hand back the caller's fallback when the name is absent.
 */
#include "engine/render/Material.h"

#include "engine/render/Effect.h"

namespace eng {

Material::Material(std::string n, std::shared_ptr<Effect> e) : name(std::move(n)), effect(std::move(e)) {}

std::shared_ptr<Material> Material::Create(std::string n, std::shared_ptr<Effect> e) {
    return std::make_shared<Material>(std::move(n), std::move(e));
}

std::shared_ptr<Material> Material::Clone() const {
    // The property lists are copied while the effect pointer is shared: changing a clone's floats
    // leaves the original alone, changing the effect object reaches both.
    return std::make_shared<Material>(*this);
}

void Material::SetFloat(std::string_view p, float v) {
    for (auto& [k, val] : floats_)
        if (k == p) {
            val = v;
            return;
        }
    floats_.emplace_back(std::string(p), v);
}

float Material::GetFloat(std::string_view p, float fallback) const {
    for (auto& [k, val] : floats_)
        if (k == p) return val;
    return fallback;
}

bool Material::HasFloat(std::string_view p) const {
    for (auto& kv : floats_)
        if (kv.first == p) return true;
    return false;
}

void Material::SetColor(std::string_view p, Color v) {
    for (auto& [k, val] : colors_)
        if (k == p) {
            val = v;
            return;
        }
    colors_.emplace_back(std::string(p), v);
}

Color Material::GetColor(std::string_view p, Color fallback) const {
    for (auto& [k, val] : colors_)
        if (k == p) return val;
    return fallback;
}

bool Material::HasColor(std::string_view p) const {
    for (auto& kv : colors_)
        if (kv.first == p) return true;
    return false;
}

}  // namespace eng
