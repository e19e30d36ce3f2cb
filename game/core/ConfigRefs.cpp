/*
 * Resolves the names in the component's settings to shared records from the config store, one per
 * field.
 */
#include "game/core/ConfigRefs.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigStore.h"

namespace Brimvale {

namespace {
// Rethrows nothing itself: a store error goes to the reader's Fail together with the field name,
// so the message points at the faulty setting. No value is returned after Fail, so Fail must not
// return.
template <typename T>
std::shared_ptr<T> Load(Engine::SettingsReader& r, const char* field) {
    std::string name;
    r.Field(field, name);
    try {
        return Configs::ConfigStore::Get<T>(name);
    } catch (const std::exception& e) {
        r.Fail(field, e.what());
    }
}
}  // namespace

void ConfigRefs::Read(Engine::SettingsReader& r) {
    EnemyConfig = Load<Configs::EnemyConfig>(r, "EnemyConfig");
    WaveConfig = Load<Configs::WaveConfig>(r, "WaveConfig");
    CameraConfig = Load<Configs::CameraConfig>(r, "CameraConfig");
    RagdollConfig = Load<Configs::RagdollConfig>(r, "RagdollConfig");
    PlayerConfig = Load<Configs::PlayerConfig>(r, "PlayerConfig");
}

}  // namespace Brimvale
