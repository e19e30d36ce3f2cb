// The fuzz entry points: each takes the bytes of one outside file and feeds them through the code
// the game reads that kind of file with, then checks what must hold for any input. A rejection the
// loader reports in its own terms (its error type, naming the file) returns normally; anything else
// escapes to the caller: a crash, a sanitizer report, a stray exception, or a Fault.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace Fuzz {

/// A property that must hold for every input did not.
class Fault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Once per fuzzing process: quiet logs, the asset root, the engine's and the game's type lists
/// (the test binaries' main does the same).
void Prepare(const std::filesystem::path& assets);

/// A scene file (assets/scenes), loaded the way the game loads a level, then unloaded.
void Scene(std::string_view bytes);
/// A scene file loaded into a running engine (the project container included) and run for a few
/// frames, so that its objects start and update with whatever settings it holds.
void Level(std::string_view bytes);
/// A template file (assets/templates), instantiated into a scene, then unloaded.
void Template(std::string_view bytes);
/// A configuration record file (assets/configs), read as each kind of record the game has.
void Config(std::string_view bytes);
/// A save file, opened, changed, written and opened again.
void Prefs(std::string_view bytes);
/// A scripted input file, read and fed to the input state.
void Input(std::string_view bytes);
/// A glTF model (binary when it starts with the binary magic, else text), loaded and sampled.
void Gltf(std::string_view bytes);

}  // namespace Fuzz
