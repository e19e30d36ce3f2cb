// Places a glTF model on its object: one child object per node of the file, named as in the file
// (joints are objects, so anything can be parented to a joint), and draws the model's meshes, lit,
// fogged and shadowed like every other renderer; skinned meshes are skinned on the GPU by their
// joints' current placement. An Animator on the same object moves the nodes.
//
// Scene settings: "model": "models/Hero.glb" (an asset path, required), "tint" (a colour that
// multiplies the model's colours, default white), "castShadows", "receiveShadows" (default true).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/detail/ModelAsset.h"
#include "engine/core/Object.h"
#include "engine/render/ISceneDrawSource.h"
#include "engine/scene/Component.h"

namespace Engine::Render {
class SkinnedQueue;
}

namespace Engine::Anim {

class ModelInstance : public Component, public Render::ISceneDrawSource {
public:
    ~ModelInstance() override;

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void SubmitDraws(Render::Renderer& renderer) override;

    /// Loads the model (shared with other instances of the same path) and makes its node objects
    /// under this object; objects of a previous model are destroyed. Throws ModelLoadError.
    void SetModel(const std::string& assetPath);
    const ModelAsset* Model() const { return _model.get(); }
    const std::string& ModelPath() const { return _path; }

    /// The transform of the node of that name, or null.
    Transform* FindNode(std::string_view name) const;
    /// The transform of node `index` of the model (as in Model()->nodes), or null once destroyed.
    Transform* Node(size_t index) const;
    size_t NodeCount() const { return _nodes.size(); }

    /// Computes every drawn mesh's joint palette from the nodes' current placement and queues the
    /// meshes of active nodes. SubmitDraws does this with the renderer's queue.
    void Submit(Render::SkinnedQueue& queue);
    /// Computes every drawn mesh's joint palette from the nodes' current placement.
    void UpdateSkinning();
    /// The palette of the last UpdateSkinning, all draws one after the other.
    const std::vector<Matrix4>& SkinMatrices() const { return _palette; }

    Color Tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }
    bool CastShadows() const { return _castShadows; }
    bool ReceiveShadows() const { return _receiveShadows; }

private:
    struct DrawItem {
        int node = -1;  // the node carrying the mesh
        int mesh = -1;
        int skin = -1;
        size_t firstMatrix = 0;  // in _palette
        size_t matrixCount = 0;
    };
    void DestroyNodes();

    std::string _path;
    std::shared_ptr<const ModelAsset> _model;
    std::vector<WeakRef<GameObject>> _nodes;
    std::vector<Matrix4> _world;  // per node, during UpdateSkinning
    std::vector<DrawItem> _draws;
    std::vector<Matrix4> _palette;
    Color _tint{1, 1, 1, 1};
    bool _castShadows = true;
    bool _receiveShadows = true;
};

}  // namespace Engine::Anim
