/*
 * Decides which archetypes a query covers and answers counting, membership and singleton questions
 * from them. Calls that walk the matches go through Refresh, which extends the list in the shared
 * QueryData with archetypes added since the last call. Row counts are read afresh each time, so a
 * listed archetype may hold no entities. A handle without data matches nothing.
 */
#include "engine/ecs/EntityQuery.h"

#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"

namespace Engine::Ecs {
namespace {
bool MatchesMask(const QueryDesc& desc, const ComponentMask& mask) {
    static const ComponentTypeId prefab = TypeId<Prefab>();
    static const ComponentTypeId disabled = TypeId<Disabled>();
    if (!mask.ContainsAll(desc.All) || mask.Intersects(desc.None)) return false;
    // Asking for the tag itself counts as asking for the entities that carry it.
    if (!desc.Prefabs && mask.Has(prefab) && !desc.All.Has(prefab)) return false;
    if (!desc.Disabled && mask.Has(disabled) && !desc.All.Has(disabled)) return false;
    return true;
}

std::string DescribeQuery(const QueryDesc& desc) {
    std::string text;
    desc.All.ForEach(
        [&](ComponentTypeId id) { text += (text.empty() ? "" : ", ") + GetComponentTypeInfo(id).Name; });
    return "query(" + text + ")";
}
}  // namespace

const std::vector<Archetype*>& Detail::QueryData::Refresh() {
    // Seen is the index of the next archetype to test: with Seen at 3 and 5 archetypes, only 3 and
    // 4 are tested. An archetype is never tested twice, so its index and mask must not change
    // afterwards.
    for (uint32_t n = Owner->ArchetypeCount(); Seen < n; ++Seen) {
        Archetype& a = Owner->ArchetypeAt(static_cast<uint32_t>(Seen));
        if (MatchesMask(Desc, a.Mask())) Matching.push_back(&a);
    }
    return Matching;
}

const QueryDesc& EntityQuery::Desc() const {
    static const QueryDesc empty;
    return _data ? _data->Desc : empty;
}

bool EntityQuery::IsEmpty() const {
    if (!_data) return true;
    for (Archetype* a : _data->Refresh())
        if (a->Count() > 0) return false;
    return true;
}

int EntityQuery::CalculateEntityCount() const {
    if (!_data) return 0;
    int count = 0;
    for (Archetype* a : _data->Refresh()) count += static_cast<int>(a->Count());
    return count;
}

bool EntityQuery::Matches(Entity e) const {
    if (!_data) return false;
    // Tests the entity's own archetype mask, so no Refresh is needed; a null archetype means the
    // entity does not exist.
    const Archetype* a = _data->Owner->ArchetypeOf(e);
    return a && MatchesMask(_data->Desc, a->Mask());
}

std::vector<Entity> EntityQuery::ToEntityArray() const {
    std::vector<Entity> out;
    if (!_data) return out;
    out.reserve(static_cast<size_t>(CalculateEntityCount()));
    for (Archetype* a : _data->Refresh()) out.insert(out.end(), a->Entities(), a->Entities() + a->Count());
    return out;
}

Entity EntityQuery::GetSingletonEntity() const {
    if (!_data) throw std::logic_error("GetSingleton on an empty query handle");
    Entity found;
    int count = 0;
    for (Archetype* a : _data->Refresh()) {
        if (a->Count() > 0) found = a->Entities()[0];
        count += static_cast<int>(a->Count());
    }
    // Archetypes holding 1 and 2 rows give a count of 3 and throw, so it does not matter that the
    // later one overwrote found.
    if (count != 1)
        throw std::logic_error("GetSingleton: " + DescribeQuery(_data->Desc) + " matches " +
                               std::to_string(count) + " entities; a singleton needs exactly one");
    return found;
}

void* EntityQuery::SingletonComponent(ComponentTypeId type) const {
    // Throws for a handle without data, so _data can be dereferenced below.
    Entity e = GetSingletonEntity();
    void* at = _data->Owner->GetComponentRaw(e, type);
    if (!at)
        throw std::logic_error("GetSingleton: the entity of " + DescribeQuery(_data->Desc) + " has no " +
                               GetComponentTypeInfo(type).Name);
    return at;
}

}  // namespace Engine::Ecs
