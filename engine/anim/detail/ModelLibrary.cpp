/*
 * Keeps one map from name to shared model, which Get fills from files and Add from code.
 */
#include "engine/anim/detail/ModelLibrary.h"

#include <stdexcept>

#include "engine/anim/detail/GltfLoader.h"
#include "engine/core/Assets.h"

namespace Engine::Anim {

ModelLibrary& ModelLibrary::Instance() {
    static ModelLibrary library;
    return library;
}

std::shared_ptr<const ModelAsset> ModelLibrary::Get(const std::string& assetPath) {
    if (auto it = _models.find(assetPath); it != _models.end()) return it->second;
    std::filesystem::path file;
    try {
        file = Assets::Path(assetPath);
    } catch (const std::invalid_argument& e) {
        // A rejected path surfaces as the same error type as an unreadable file.
        throw ModelLoadError(assetPath + ": " + e.what());
    }
    auto model = std::make_shared<const ModelAsset>(GltfLoader::Load(file, assetPath));
    // A load that throws never gets here, so the next Get tries again.
    _models.emplace(assetPath, model);
    return model;
}

std::shared_ptr<const ModelAsset> ModelLibrary::Add(const std::string& name, ModelAsset model) {
    auto shared = std::make_shared<const ModelAsset>(std::move(model));
    // Assignment replaces an existing entry, where emplace would keep it.
    _models[name] = shared;
    return shared;
}

}  // namespace Engine::Anim
