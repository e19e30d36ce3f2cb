/*
 * Hangs an object under a named node of a model, so that it follows the animated joint. Read takes
 * the model and joint name, and Start attaches unless that has already happened.
 */
#include "engine/anim/JointAttachment.h"

#include "engine/anim/ModelInstance.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Anim {

void JointAttachment::Read(SettingsReader& reader) {
    ModelInstance* model = nullptr;
    reader.Reference("model", model);
    reader.Field("joint", _joint);
    // Checked only if the model is already there; otherwise Attach reports a missing joint.
    if (model->Model() && !model->FindNode(_joint))
        reader.Fail("joint", "model " + model->ModelPath() + " has no node '" + _joint + "'");
    _model = model;
}

void JointAttachment::Start() {
    if (!_attached) Attach();
}

bool JointAttachment::Attach() {
    ModelInstance* model = _model.Get();
    Transform* joint = model ? model->FindNode(_joint) : nullptr;
    if (!joint) {
        Log::Error(
            "no joint '" + _joint + "' to attach to" + (model ? " in " + model->ModelPath() : std::string()),
            gameObject().Name(), "Engine::Anim::JointAttachment");
        return false;
    }
    Transform& t = transform();
    // Read before the parent changes and written back after, so the object's local offset now
    // counts from the joint.
    const Vector3 position = t.LocalPosition(), scale = t.LocalScale();
    const Quaternion rotation = t.LocalRotation();
    t.SetParent(joint, false);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
    _attached = true;
    return true;
}

}  // namespace Engine::Anim
