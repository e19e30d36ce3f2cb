/*
 * Turns a platform's mesh into one world-space box and passes that box to everything that needs
 * the platform's extent. Awake calls Init, which measures the mesh, refuses a box the level grid
 * can't hold, then fits the scene collider, books the cells in the level map and places the
 * entity-world collider. Init works on its first call only, so the settings and the level map must
 * be in place before it.
 */
#include "game/level/PlatformView.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/di/Container.h"
#include "engine/ecs/physics/EntityStaticBox.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/ExtensionMethods.h"
#include "game/level/ILevelMap.h"
#include "game/level/LevelMap.h"

namespace Brimvale::Level {

using Engine::Vector3;

namespace {
// Finiteness is tested first because a NaN compares false with the reach and would slip through
// the second test. Height only has to be finite, since the grid spans X and Z.
std::string CheckBounds(const PlatformBounds& b) {
    const Vector3 lo = b.Min(), hi = b.Max();
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]))
            return "the platform's position or mesh extent is not a finite number";
    const float reach = static_cast<float>(LevelMap::MaxCoordinate);
    if (std::fabs(lo.x) > reach || std::fabs(hi.x) > reach || std::fabs(lo.z) > reach ||
        std::fabs(hi.z) > reach)
        return Engine::Format(
            "the platform spans X {0}..{1}, Z {2}..{3}: beyond the level grid's reach of +-{4} cells", lo.x,
            hi.x, lo.z, hi.z, LevelMap::MaxCoordinate);
    return "";
}
}  // namespace

std::string PlatformView::Location() const {
    return Engine::DescribeDataLocation("scenes/" + gameObject().GetScene().Name() + ".json",
                                        gameObject().Name(), TypeName(), "");
}

void PlatformView::Read(Engine::SettingsReader& r) {
    r.Field("_meshFilter", _meshFilter);
    r.Field("_collider", _collider);
    r.Field("_ecsCollider", _ecsCollider);
}

void PlatformView::Inject(Engine::Di::Container& c) {
    _levelMap = c.TryResolve<ILevelMap>();
}

void PlatformView::Awake() {
    Init();
}

void PlatformView::Init() {
    if (_isInitialized) return;
    // Set before the checks, so a refused platform is neither measured nor reported again.
    _isInitialized = true;
    PlatformBounds b = GetBounds();
    // A platform out of reach would overflow the cell arithmetic or make the level map allocate
    // without bound: it is a fault of the level data, reported as a load error.
    std::string fault = CheckBounds(b);
    if (!fault.empty()) {
        gameObject().GetScene().Manager().ReportFatalError(Location() + ": " + fault);
        return;
    }
    // The corners are rounded to int only after CheckBounds has limited them; the side check then
    // works on the rounded size.
    Engine::RectInt r = GetRect(b);
    if (r.width > LevelMap::MaxSide || r.height > LevelMap::MaxSide) {
        gameObject().GetScene().Manager().ReportFatalError(
            Location() + ": the platform is " + std::to_string(r.width) + " x " + std::to_string(r.height) +
            " cells, more than the level map's " + std::to_string(LevelMap::MaxSide) + " a side");
        return;
    }
    _bookedRect = r;
    Vector3 p = transform().Position();
    if (_collider) {
        // GetBounds gives world coordinates, while this centre is relative to the platform: a box
        // centred at X 12 on a platform at X 10 gets 2.
        _collider->SetCenter(b.center - p);
        _collider->SetSize(b.size);
    }
    if (_levelMap) _levelMap->BookPlatform(r);
    SetEcsCollider(b);
}

PlatformBounds PlatformView::GetBounds() const {
    Vector3 p = transform().Position();
    float m = Engine::Math::MaxFloat;
    // With no vertices, lo stays at the largest float and hi at its negative, so lo.x > hi.x marks
    // the empty case.
    Vector3 lo(m), hi(-m);
    if (const Engine::Render::Mesh* mesh = _meshFilter ? _meshFilter->SharedMesh() : nullptr) {
        for (const Vector3& v : mesh->Vertices()) {
            lo = glm::min(lo, p + v);
            hi = glm::max(hi, p + v);
        }
    }
    if (lo.x > hi.x) return {p, Vector3(0)};  // no mesh: an empty box at the platform
    return {(lo + hi) * 0.5f, hi - lo};
}

Engine::RectInt PlatformView::GetRect(const PlatformBounds& b) {
    // A box from X 0.6 to 4.4 gives corners 1 and 4, so a width of 3.
    Engine::Vector2Int lo = Utilities::RoundToInt(Utilities::GetXZ(b.Min()));
    Engine::Vector2Int hi = Utilities::RoundToInt(Utilities::GetXZ(b.Max()));
    return Engine::RectInt(lo, hi - lo);
}

void PlatformView::SetEcsCollider(const PlatformBounds& b) {
    if (!_ecsCollider) return;
    Engine::Transform& t = _ecsCollider->transform();
    // Detached and put at the origin without rotation, so that the world-space centre can be set
    // as it is. Activation comes last, once the box has its final extent.
    t.SetParent(nullptr, true);
    t.SetPosition(Vector3(0));
    t.SetRotation(Engine::Quaternion(1, 0, 0, 0));
    _ecsCollider->SetCenter(b.center);
    _ecsCollider->SetSize(b.size);
    // The entity world's platform box takes the same extent.
    if (auto* box = _ecsCollider->gameObject().GetComponent<Engine::Ecs::EntityStaticBox>())
        box->SetBox(b.center, b.size);
    _ecsCollider->gameObject().SetActive(true);
}

}  // namespace Brimvale::Level
