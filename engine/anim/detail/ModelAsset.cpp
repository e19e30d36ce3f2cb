/*
 * Finds nodes and clips by linear scan; the first of duplicate names wins.
 */
#include "engine/anim/detail/ModelAsset.h"

namespace Engine::Anim {

int ModelAsset::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The result points into `clips`, so it dies with the model.
const AnimationClip* ModelAsset::FindClip(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace Engine::Anim
