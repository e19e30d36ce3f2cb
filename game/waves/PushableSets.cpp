/*
 * Keeps one replaceable source function per kind of pushable and calls it anew at every Get, so no
 * set is cached here.
 */
#include "game/waves/PushableSets.h"

#include <array>
#include <stdexcept>

namespace Brimvale::Waves {
namespace {
std::array<PushableSets::Source, PushableSets::KindCount>& Sources() {
    // Built on first use, so a source can be installed even while other statics are still being
    // constructed.
    static std::array<PushableSets::Source, PushableSets::KindCount> sources;
    return sources;
}
size_t Index(EPushableKind kind) {
    // Refuses values cast from outside the enum before they can index the array.
    int i = static_cast<int>(kind);
    if (i < 0 || i >= PushableSets::KindCount) throw std::out_of_range("kind");
    return static_cast<size_t>(i);
}
}  // namespace

void PushableSets::SetSource(EPushableKind kind, Source source) {
    Sources()[Index(kind)] = std::move(source);
}

std::span<PushableBase* const> PushableSets::Get(EPushableKind kind) {
    const Source& source = Sources()[Index(kind)];
    return source ? source() : std::span<PushableBase* const>();
}

const char* PushableSets::KindName(EPushableKind kind) {
    switch (kind) {
        case EPushableKind::Enemy:
            return "enemy";
        case EPushableKind::Prop:
            return "prop";
        case EPushableKind::Coin:
            return "coin";
    }
    // Reached only by a value outside the enum, such as a cast 3.
    throw std::out_of_range("kind");
}

}  // namespace Brimvale::Waves
