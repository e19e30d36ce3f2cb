/*
 * Turns live particles into instance data for the render queue. SubmitAll walks the active systems
 * and Submit handles one: it fills a shared scratch vector through BuildInstances, then passes the
 * instances on with the mesh, material and shadow flag taken from the effect. The next Submit
 * overwrites that vector, so calls must not overlap.
 */
#include "engine/render/ParticleRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/scene/GameObject.h"

namespace Engine::Render {

namespace {

// The generated plane lies in X-Z facing +Y; turned -90 degrees about X it faces -Z, toward a
// camera that looks along +Z.
const Matrix4 kQuadToView = glm::mat4_cast(glm::angleAxis(-90 * Math::Deg2Rad, Vector3(1, 0, 0)));
constexpr const char* kQuad = "plane 1x1";

// One vector for all systems: clear() keeps its capacity, so later frames seldom need to allocate.
std::vector<InstanceData>& Scratch() {
    static std::vector<InstanceData> instances;
    return instances;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

MeshId ParticleRenderer::MeshOf(const ParticleSystem& system) {
    const ParticleEffect& e = system.Effect();
    try {
        return MeshLibrary::Instance().Get(e.render == ParticleRenderMode::Billboard ? kQuad : e.mesh);
    } catch (const std::invalid_argument&) {
        return MeshLibrary::Instance().Get(kQuad);  // effect files are checked when read
    }
}

MaterialId ParticleRenderer::MaterialOf(const ParticleSystem& system) {
    MaterialLibrary& library = MaterialLibrary::Instance();
    library.EnsurePalette();
    const std::string& name = system.Effect().material;
    const MaterialId id = library.Find(name);
    if (id.IsValid()) return id;
    // Shared by all systems, so a missing name is logged once, with the object that met it first.
    static std::set<std::string> warned;
    if (warned.insert(name).second)
        Log::Warning(
            "particle material '" + name + "' is not in the palette; drawing with the default material",
            system.gameObject().Name(), "Engine::Render::ParticleSystem");
    return library.Default();
}

void ParticleRenderer::BuildInstances(const ParticleSystem& system, const RenderView& view,
                                      std::vector<InstanceData>& out) {
    const ParticleEffect& e = system.Effect();
    // Particles in local space are stored relative to the emitter, so its matrix, rotation and
    // scale are applied here; for world space these become identity.
    const bool local = e.simulationSpace == ParticleSpace::Local;
    const Transform& t = system.transform();
    const Matrix4 toWorld = local ? t.LocalToWorldMatrix() : Matrix4(1.0f);
    const Vector3 lossy = t.LossyScale();
    // A particle has one size, so the three axes are averaged by magnitude: a scale of (1, -2, 3)
    // gives 2, and mirroring does not make the size negative.
    const float scale = local ? (std::abs(lossy.x) + std::abs(lossy.y) + std::abs(lossy.z)) / 3.0f : 1.0f;
    const Quaternion base = local ? t.Rotation() : Quaternion(1, 0, 0, 0);
    const bool billboard = e.render == ParticleRenderMode::Billboard;

    out.reserve(out.size() + system.ParticleCount());
    for (const Particle& p : system.Particles()) {
        const float life = p.NormalizedAge();
        const float size = p.size * scale * e.sizeOverLifetime.Evaluate(life);
        const Vector3 position = local ? Vector3(toWorld * Vector4(p.position, 1)) : p.position;
        InstanceData d;
        d.color = Multiply(p.color, e.colorOverLifetime.Evaluate(life));
        Matrix4 m = glm::translate(Matrix4(1.0f), position);
        if (billboard) {
            // The roll is applied about the view's Z axis, before the view's own rotation. The
            // object's rotation is left out, so billboards keep facing the camera when the emitter
            // turns.
            const Quaternion facing =
                view.rotation * glm::angleAxis(p.rotation * Math::Deg2Rad, Vector3(0, 0, 1));
            // Read right to left: scale the plane along its own X and Z, stand it up toward the
            // camera, turn it, then move it to its position. Scaling after the turn would stretch
            // the wrong axes.
            m = m * glm::mat4_cast(facing) * kQuadToView * glm::scale(Matrix4(1.0f), Vector3(size, 1, size));
        } else {
            // The base rotation is applied after the spin, so in local space the spin axis turns
            // with the emitter.
            const Quaternion spin = base * glm::angleAxis(p.rotation * Math::Deg2Rad, p.spinAxis);
            m = m * glm::mat4_cast(spin) * glm::scale(Matrix4(1.0f), Vector3(size));
        }
        d.model = m;
        out.push_back(d);
    }
}

void ParticleRenderer::Submit(const ParticleSystem& system, RenderQueue& queue, const RenderView& view) {
    // Leaves before the material lookup, so an idle system with an unknown material logs nothing.
    if (system.ParticleCount() == 0) return;
    std::vector<InstanceData>& instances = Scratch();
    instances.clear();
    BuildInstances(system, view, instances);
    const ShadowFlags shadows = system.Effect().castShadows ? ShadowCast : ShadowNone;
    queue.Submit(MeshOf(system), MaterialOf(system), instances.data(), instances.size(), shadows);
}

void ParticleRenderer::SubmitAll(RenderQueue& queue, const RenderView& view) {
    for (const ParticleSystem* system : ParticleSystem::ActiveSystems()) Submit(*system, queue, view);
}

}  // namespace Engine::Render
