/*
 * Builds a tree of scene objects from a loaded model asset and hands the model's meshes to the
 * renderer's skinned queue. SetModel fills _nodes, _draws, _world and _palette together. _nodes
 * and _world share the index order of the asset's nodes, so a node index from the asset works in
 * either of them. On each Submit, UpdateSkinning first turns the nodes' current placement into
 * matrices in _palette, and then every visible draw passes on its own slice of that array. Being
 * listed as a draw source follows enabling and disabling.
 */
#include "engine/anim/ModelInstance.h"

#include "engine/anim/detail/GltfLoader.h"
#include "engine/anim/detail/ModelLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Anim {

ModelInstance::~ModelInstance() {
    UnlistSource();
}

void ModelInstance::Read(SettingsReader& reader) {
    std::string path;
    reader.Field("model", path);
    try {
        SetModel(path);
    } catch (const ModelLoadError& e) {
        reader.Fail("model", e.what());
    }
    reader.Optional("tint", _tint);
    reader.Optional("castShadows", _castShadows);
    reader.Optional("receiveShadows", _receiveShadows);
}

void ModelInstance::OnEnable() {
    ListSource();
}

void ModelInstance::OnDisable() {
    UnlistSource();
}

void ModelInstance::DestroyNodes() {
    // Only nodes still parented directly to this object are passed to Destroy. A top node that was
    // moved elsewhere in the scene is left alone, and just the weak reference to it is dropped.
    for (auto& node : _nodes)
        if (GameObject* go = node.Get(); go && go->transform().Parent() == &transform()) Destroy(*go);
    _nodes.clear();
}

void ModelInstance::SetModel(const std::string& assetPath) {
    // Fetched before anything is torn down, so a load that throws leaves the previous nodes, path
    // and model as they were.
    std::shared_ptr<const ModelAsset> model = ModelLibrary::Instance().Get(assetPath);
    DestroyNodes();
    _path = assetPath;
    _model = model;
    Scene& scene = gameObject().GetScene();
    _nodes.reserve(model->nodes.size());
    for (const ModelNode& n : model->nodes) {
        // Works because the asset lists parents before children: the parent's object is already in
        // _nodes when a child asks for it.
        Transform* parent = n.parent < 0 ? &transform() : &_nodes[n.parent].Get()->transform();
        GameObject& go = scene.CreateObject(n.name, parent);
        go.SetLayer(gameObject().Layer());
        go.transform().SetLocalPosition(n.rest.translation);
        go.transform().SetLocalRotation(n.rest.rotation);
        go.transform().SetLocalScale(n.rest.scale);
        _nodes.emplace_back(&go);
    }
    _draws.clear();
    size_t matrices = 0;
    for (size_t i = 0; i < model->nodes.size(); ++i) {
        const ModelNode& n = model->nodes[i];
        if (n.mesh < 0) continue;
        DrawItem d;
        d.node = static_cast<int>(i);
        d.mesh = n.mesh;
        d.skin = n.skin;
        d.firstMatrix = matrices;
        // A rigid mesh needs one matrix, a skinned one needs one per joint. A rigid draw followed
        // by a skin of 30 joints gives firstMatrix 0 and 1, and a palette of 31.
        d.matrixCount = n.skin >= 0 ? model->skins[n.skin].joints.size() : 1;
        matrices += d.matrixCount;
        _draws.push_back(d);
    }
    _palette.assign(matrices, Matrix4(1.0f));
    _world.assign(model->nodes.size(), Matrix4(1.0f));
}

Transform* ModelInstance::FindNode(std::string_view name) const {
    if (!_model) return nullptr;
    const int index = _model->FindNode(name);
    return index < 0 ? nullptr : Node(static_cast<size_t>(index));
}

Transform* ModelInstance::Node(size_t index) const {
    if (index >= _nodes.size()) return nullptr;
    GameObject* go = _nodes[index].Get();
    return go ? &go->transform() : nullptr;
}

void ModelInstance::UpdateSkinning() {
    if (!_model) return;
    const Matrix4 root = transform().LocalToWorldMatrix();
    // Parents come first, so one pass composes the hierarchy. A node moved elsewhere (a limb
    // handed to physics, say) is placed where its object really is.
    for (size_t i = 0; i < _nodes.size(); ++i) {
        const Transform* t = Node(i);
        // A destroyed node keeps the matrix it last had in _world, so joints that refer to it stay
        // where they were.
        if (!t) continue;
        const int parent = _model->nodes[i].parent;
        const Transform* expected = parent < 0 ? &transform() : Node(static_cast<size_t>(parent));
        // The second test matters when the parent object is gone: expected is then null and would
        // equal the null parent of an unparented node.
        if (t->Parent() == expected && expected)
            _world[i] = (parent < 0 ? root : _world[parent]) * t->LocalMatrix();
        else
            _world[i] = t->LocalToWorldMatrix();
    }
    for (const DrawItem& d : _draws) {
        Matrix4* out = &_palette[d.firstMatrix];
        if (d.skin < 0) {
            out[0] = _world[static_cast<size_t>(d.node)];
            continue;
        }
        // The inverse bind matrix takes a vertex into the joint's own space and the joint's world
        // matrix places it from there, so the mesh node's own transform plays no part for a
        // skinned draw.
        const ModelSkin& skin = _model->skins[d.skin];
        for (size_t j = 0; j < d.matrixCount; ++j)
            out[j] = _world[static_cast<size_t>(skin.joints[j])] * skin.inverseBind[j];
    }
}

void ModelInstance::SubmitDraws(Render::Renderer& renderer) {
    Submit(renderer.Skinned());
}

void ModelInstance::Submit(Render::SkinnedQueue& queue) {
    if (!_model || !IsActiveAndEnabled()) return;
    UpdateSkinning();
    const auto flags = static_cast<Render::ShadowFlags>((_castShadows ? Render::ShadowCast : 0) |
                                                        (_receiveShadows ? Render::ShadowReceive : 0));
    for (const DrawItem& d : _draws) {
        const Transform* node = Node(static_cast<size_t>(d.node));
        if (!node || !node->gameObject().ActiveInHierarchy()) continue;
        for (const ModelPrimitive& p : _model->meshes[d.mesh].primitives) {
            const Color c(p.color.r * _tint.r, p.color.g * _tint.g, p.color.b * _tint.b, p.color.a * _tint.a);
            queue.Submit(*p.mesh, &_palette[d.firstMatrix], d.matrixCount, c, flags);
        }
    }
}

}  // namespace Engine::Anim
