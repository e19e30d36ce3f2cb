/*
 * Groups submitted instances into batches that persist between frames and are found through a
 * packed key. A frame runs Begin, the submissions, then Finish. Begin empties the batches and
 * discards idle ones, Submit resolves the draw form and material and sends instances to an opaque
 * or a transparent batch, and Finish builds the drawing order. That order holds pointers into the
 * batch array, so it has to be built again after further submissions.
 */
#include "engine/render/detail/RenderQueue.h"

#include <algorithm>

#include "engine/core/InsertionSort.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/scene/GameObject.h"

namespace Engine::Render {

namespace {

// The small margin keeps rounding from moving an instance to the transparent pass: 0.9995 still
// counts as opaque, 0.99 does not.
constexpr float kOpaqueAlpha = 0.999f;

// Mesh index in bits 0 to 23, material index in bits 24 to 47, shadow flags in 48 and 49,
// transparency in bit 50. Indices must stay below 2^24 or the fields overlap. Generations are left
// out, which is why BatchFor refreshes the ids.
uint64_t KeyOf(MeshId mesh, MaterialId material, uint8_t shadows, bool transparent) {
    return static_cast<uint64_t>(mesh.Index) | static_cast<uint64_t>(material.Index) << 24 |
           static_cast<uint64_t>(shadows) << 48 | static_cast<uint64_t>(transparent) << 50;
}

// Appends instances of a mesh drawn in the form `form` (see MeshLibrary::DrawForm).
void Append(std::vector<InstanceData>& out, const InstanceData* data, size_t count,
            const MeshLibrary::DrawForm& form) {
    if (!form.folded) {
        out.insert(out.end(), data, data + count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // model * translate(offset) * scale(scale), column by column.
        InstanceData d = data[i];
        // The offset goes through the source matrix, whose columns are still unscaled, so the
        // form's scale does not stretch it.
        d.model[3] = data[i].model * Vector4(form.offset, 1.0f);
        d.model[0] *= form.scale.x;
        d.model[1] *= form.scale.y;
        d.model[2] *= form.scale.z;
        out.push_back(d);
    }
}

float DistanceSquared(const InstanceData& d, Vector3 from) {
    Vector3 p(d.model[3]);
    Vector3 delta = p - from;
    return glm::dot(delta, delta);
}

}  // namespace

void RenderQueue::Begin() {
    bool anyUnused = false;
    // Emptiness tells which batches went unused, so this test has to run before the instances are
    // cleared below.
    for (const RenderBatch& b : _batches) anyUnused |= b.instances.empty();
    if (anyUnused) {
        std::erase_if(_batches, [](const RenderBatch& b) { return b.instances.empty(); });
        // Erasing shifts later batches down, so the stored indices are rebuilt from scratch.
        _lookup.clear();
        for (uint32_t i = 0; i < _batches.size(); ++i) {
            const RenderBatch& b = _batches[i];
            _lookup[KeyOf(b.mesh, b.material, b.shadows, b.transparent)] = i;
        }
    }
    for (RenderBatch& b : _batches) b.instances.clear();
    _ordered.clear();
    _instanceCount = 0;
}

uint32_t RenderQueue::BatchFor(MeshId mesh, MaterialId material, uint8_t shadows, bool transparent) {
    uint64_t key = KeyOf(mesh, material, shadows, transparent);
    auto [it, added] = _lookup.try_emplace(key, static_cast<uint32_t>(_batches.size()));
    if (added) {
        RenderBatch b;
        b.shadows = shadows;
        b.transparent = transparent;
        _batches.push_back(std::move(b));
    }
    RenderBatch& b = _batches[it->second];
    // A slot index can change owner between frames (a destroyed material's slot reused).
    b.mesh = mesh;
    b.material = material;
    return it->second;
}

void RenderQueue::Submit(MeshId mesh, MaterialId material, const InstanceData* data, size_t count,
                         ShadowFlags shadows) {
    if (count == 0 || !mesh.IsValid()) return;
    const MeshLibrary::DrawForm form = MeshLibrary::Instance().DrawnAs(mesh);
    // From here on the unit mesh stands in for a folded one, so boxes of different sizes reach the
    // same batch.
    mesh = form.mesh;
    const Material* m = MaterialLibrary::Instance().Get(material);
    if (!m) {
        material = MaterialLibrary::Instance().Default();
        m = MaterialLibrary::Instance().Get(material);
    }
    // Counts submissions, so a renderer with three materials adds three.
    _instanceCount += count;
    const bool materialTransparent = m->IsTransparent();
    // Transparent things cast no shadow: the depth map has no notion of partial cover.
    const uint8_t castMask = materialTransparent ? ShadowReceive : ShadowCastAndReceive;
    const auto flags = static_cast<uint8_t>(shadows & castMask);
    if (materialTransparent) {
        Append(_batches[BatchFor(mesh, material, flags, true)].instances, data, count, form);
        return;
    }
    size_t firstClear = 0;
    while (firstClear < count && data[firstClear].color.a >= kOpaqueAlpha) ++firstClear;
    // When every instance is faded this batch stays empty; Finish skips it and the next Begin
    // drops it.
    const uint32_t opaqueIndex = BatchFor(mesh, material, flags, false);
    if (firstClear == count) {
        Append(_batches[opaqueIndex].instances, data, count, form);
        return;
    }
    // Rare: some instances fade out. They leave the shadow pass with the transparent batch.
    const uint32_t clearIndex = BatchFor(mesh, material, flags & ShadowReceive, true);
    // References are taken only after both BatchFor calls, since adding a batch can reallocate the
    // array and leave an earlier reference dangling.
    auto& opaque = _batches[opaqueIndex].instances;
    auto& clear = _batches[clearIndex].instances;
    for (size_t i = 0; i < count; ++i)
        Append(data[i].color.a >= kOpaqueAlpha ? opaque : clear, &data[i], 1, form);
}

void RenderQueue::SubmitSceneRenderers() {
    for (MeshRenderer* r : MeshRenderer::ActiveRenderers()) {
        if (!r->Mesh().IsValid()) continue;
        InstanceData instance{r->transform().LocalToWorldMatrix(), r->Tint()};
        const auto flags = static_cast<ShadowFlags>((r->CastShadows() ? ShadowCast : 0) |
                                                    (r->ReceiveShadows() ? ShadowReceive : 0));
        for (MaterialId material : r->SharedMaterials()) Submit(r->Mesh(), material, instance, flags);
        if (r->SharedMaterials().empty())
            Submit(r->Mesh(), MaterialLibrary::Instance().Default(), instance, flags);
    }
}

void RenderQueue::Finish(Vector3 cameraPosition) {
    _ordered.clear();
    for (const RenderBatch& b : _batches)
        if (!b.transparent && !b.instances.empty()) _ordered.push_back(&b);
    const size_t firstTransparent = _ordered.size();
    for (RenderBatch& b : _batches) {
        if (!b.transparent || b.instances.empty()) continue;
        // Blending depends on what is already drawn, so far instances go first. Squared distances
        // sort the same as real ones and save the root.
        std::sort(b.instances.begin(), b.instances.end(), [&](const InstanceData& x, const InstanceData& y) {
            return DistanceSquared(x, cameraPosition) > DistanceSquared(y, cameraPosition);
        });
        // After the sort the front instance is the farthest, and its distance places the whole
        // batch among the other transparent ones.
        b.sortDistance = DistanceSquared(b.instances.front(), cameraPosition);
        _ordered.push_back(&b);
    }
    // Only the transparent tail is sorted; the opaque batches before it keep their order.
    InsertionSort(
        _ordered.begin() + static_cast<std::ptrdiff_t>(firstTransparent), _ordered.end(),
        [](const RenderBatch* x, const RenderBatch* y) { return x->sortDistance > y->sortDistance; });
}

}  // namespace Engine::Render
