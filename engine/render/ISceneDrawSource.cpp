/*
 * Holds the shared list of draw sources as plain pointers that it doesn't own.
 */
#include "engine/render/ISceneDrawSource.h"

#include <algorithm>

namespace Engine::Render {

namespace {
std::vector<ISceneDrawSource*>& Sources() {
    // Built on first use, so registering works even during static initialisation.
    static std::vector<ISceneDrawSource*> sources;
    return sources;
}
}  // namespace

void ISceneDrawSource::Register(ISceneDrawSource* source) {
    auto& s = Sources();
    if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void ISceneDrawSource::Unregister(ISceneDrawSource* source) {
    std::erase(Sources(), source);
}

// This is the live list; registering or unregistering while looping over it can invalidate the
// iterators.
const std::vector<ISceneDrawSource*>& ISceneDrawSource::All() {
    return Sources();
}

}  // namespace Engine::Render
