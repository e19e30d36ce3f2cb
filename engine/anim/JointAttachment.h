// Hangs its object on a joint (any node) of a model at start: a weapon in a hand, a limb collider
// on a boss. The object keeps its local position, rotation and scale as authored, now relative to
// the joint, and follows the animation from then on (a kinematic Rigidbody on it included).
//
// Scene settings: "model": "#id" (an object with a ModelInstance), "joint": "Hand.R".
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Engine::Anim {

class ModelInstance;

class JointAttachment : public Component {
public:
    void Read(SettingsReader& reader) override;
    void Start() override;

    /// Re-parents now (Start does this once). False, with an error logged, when the joint is missing.
    bool Attach();

private:
    WeakRef<ModelInstance> _model;
    std::string _joint;
    bool _attached = false;
};

}  // namespace Engine::Anim
