// The run's loaded models by asset path ("models/Hero.glb"): each file is read once and shared by
// every instance.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/anim/detail/ModelAsset.h"

namespace Engine::Anim {

class ModelLibrary {
public:
    static ModelLibrary& Instance();

    /// The model at an asset path, loaded on first use. Throws ModelLoadError naming the file.
    std::shared_ptr<const ModelAsset> Get(const std::string& assetPath);
    /// Adds a model made in code under a name that Get then finds (replacing one of that name).
    std::shared_ptr<const ModelAsset> Add(const std::string& name, ModelAsset model);
    /// Forgets every model (tests); instances keep the ones they hold.
    void Clear() { _models.clear(); }

private:
    std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>> _models;
};

}  // namespace Engine::Anim
