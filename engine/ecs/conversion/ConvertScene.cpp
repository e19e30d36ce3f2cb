#include "engine/ecs/conversion/ConvertScene.h"

#include <vector>

#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/ecs/conversion/ConvertToEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Ecs {
namespace {
void CollectRoots(GameObject& go, std::vector<GameObject*>& roots) {
    if (go.GetComponent<ConvertToEntity>()) {
        roots.push_back(&go);  // its whole tree converts; no need to look further down
        return;
    }
    for (Transform* child : go.transform().Children()) CollectRoots(child->gameObject(), roots);
}
}  // namespace

void ConvertScene(Scene& scene, World& world) {
    std::vector<GameObject*> roots;
    for (GameObject* root : scene.RootObjects())
        if (!root->IsDestroying()) CollectRoots(*root, roots);
    if (roots.empty()) return;
    ConversionContext ctx(world, scene.Manager(), false);
    // Every primary entity exists before any authoring component runs, so references between
    // converted trees resolve.
    for (GameObject* root : roots) ctx.AddTree(*root, root->ActiveInHierarchy());
    ctx.ConvertAll();
    for (GameObject* root : roots) Destroy(*root);
}

}  // namespace Engine::Ecs
