// The waves manager's current radius, which WaveConfig::Speed follows (the final wave of a level
// may use another radius than the configured one). Empty while no waves manager is registered.
#pragma once

#include <functional>
#include <optional>

namespace Brimvale::Configs {

std::optional<int> CurrentWaveRadius();
/// The waves manager registers its radius here; an empty function removes it.
void SetCurrentWaveRadiusSource(std::function<int()> source);

}  // namespace Brimvale::Configs
