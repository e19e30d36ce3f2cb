/*
 * Holds one replaceable callback and asks it on every call, so the radius is not cached; without
 * one the result is nullopt.
 */
#include "game/core/configs/CurrentWaveRadius.h"

namespace Brimvale::Configs {
namespace {
std::function<int()>& Source() {
    static std::function<int()> source;
    return source;
}
}  // namespace

std::optional<int> CurrentWaveRadius() {
    if (!Source()) return std::nullopt;
    return Source()();
}

void SetCurrentWaveRadiusSource(std::function<int()> source) {
    Source() = std::move(source);
}

}  // namespace Brimvale::Configs
