// A model as loaded from a glTF file, in the engine's coordinates: the node hierarchy with each
// node's authored placement, the meshes (one SkinnedMesh per primitive, rigid ones bound to their
// node), the skins and the animation clips. Immutable once loaded and shared by every instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/detail/AnimationClip.h"
#include "engine/render/SkinnedMesh.h"

namespace Engine::Anim {

struct ModelNode {
    std::string name;
    int parent = -1;  // index into the nodes; parents come before their children
    NodePose rest;    // the authored local placement
    int mesh = -1;    // index into the meshes, or -1
    int skin = -1;    // index into the skins, or -1
};

struct ModelPrimitive {
    std::shared_ptr<Render::SkinnedMesh> mesh;
    Color color{1, 1, 1, 1};  // the material's base colour
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelSkin {
    std::vector<int> joints;           // node indices
    std::vector<Matrix4> inverseBind;  // one per joint
};

struct ModelAsset {
    std::string file;  // as named when loaded, for messages
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    std::vector<AnimationClip> clips;

    /// -1 when absent.
    int FindNode(std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;
};

}  // namespace Engine::Anim
