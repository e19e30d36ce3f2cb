/*
 * Puts the bytes of one input into a file, runs them through the real loader and throws Fault when
 * the outcome breaks a rule. Prepare comes first, since the other functions need its registered
 * types and FuzzAssets links the asset root of its first use. Scene, Level, Template and Config
 * write into the fuzz asset folder under a UseFuzzAssets guard. Prefs and Input work on scratch
 * files, and Gltf starts with one and then turns to the asset folder for its scene. Much of the
 * state touched is process-wide (config store, preference store, model library, controller cache),
 * so the functions empty what they use.
 */
#include "fuzz/FuzzEntries.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/detail/AnimatorController.h"
#include "engine/anim/detail/GltfLoader.h"
#include "engine/anim/detail/ModelLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/runtime/RunState.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/PreferenceStore.h"
#include "fuzz/FuzzAssets.h"
#include "game/GameTypes.h"
#include "game/core/configs/CameraConfig.h"
#include "game/core/configs/CoinsConfig.h"
#include "game/core/configs/ConfigStore.h"
#include "game/core/configs/EnemyConfig.h"
#include "game/core/configs/FinishConfig.h"
#include "game/core/configs/PlayerConfig.h"
#include "game/core/configs/RagdollConfig.h"
#include "game/core/configs/RootConfig.h"
#include "game/core/configs/WaveConfig.h"

namespace Fuzz {

namespace fs = std::filesystem;
using Engine::Services::PreferenceStore;
using nlohmann::json;

namespace {
// Fault is a logic_error, so the handlers here, which catch loader errors and runtime_error, let
// it through to the caller.
void Require(bool holds, const std::string& what) {
    if (!holds) throw Fault(what);
}

// A scene's error names the data file where it shows: the scene, or a template it places (a scene
// may override what a template's other components rely on).
void RequireNamesDataFile(const std::string& message) {
    Require(message.find("file '") != std::string::npos, "the error names no data file: " + message);
}

// A load error has to say which file it is about.
void RequireNamesFile(const std::string& message, const std::string& file) {
    Require(message.find(file) != std::string::npos, "the error does not name '" + file + "': " + message);
}

// Removing first means that a link at this path is replaced by a new file instead of being written
// through to its target. Binary mode keeps every byte as given.
void WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::remove(path, ec);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty string, not an exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ClearFolder(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
}

// A record that names other records (the root one) may fail in one of those: the error names the
// record file it is about, whichever that is.
template <typename T>
void ReadRecord() {
    // The record itself is discarded: a read passes when it succeeds or when its SceneDataError
    // names a file under configs/.
    try {
        Brimvale::Configs::ConfigStore::Get<T>("Fuzz");
    } catch (const Engine::SceneDataError& e) {
        RequireNamesFile(e.what(), "file 'configs/");
    }
    // Reached after a rejection as well as after a success, so the next record type starts from an
    // empty store.
    Brimvale::Configs::ConfigStore::Clear();
}
}  // namespace

// Must run before the first use of FuzzAssets, which takes its links from the root set here.
void Prepare(const fs::path& assets) {
    Engine::Log::SetLevel(Engine::LogLevel::None);
    Engine::Assets::SetRoot(assets);
    Engine::RegisterEngineTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    Brimvale::RegisterGameTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
}

// Loads through the scene manager alone, without a runtime. The guard is declared first and so
// destroyed last: the asset root goes back only after the scene manager is gone.
void Scene(std::string_view bytes) {
    UseFuzzAssets assets;
    FuzzAssets::Instance().Write("scenes/Fuzz.json", bytes);
    Engine::SceneManager scenes;
    auto op = scenes.LoadSceneAsync("Fuzz", Engine::LoadSceneMode::Additive);
    // Each EndOfFrame gives the pending load a chance to land. A load still open after eight of
    // them counts as a fault, not as a rejection.
    for (int frame = 0; frame < 8 && !op->IsDone(); ++frame) scenes.EndOfFrame();
    Require(op->IsDone(), "the load never finished");
    // A failed load is reported in the operation, not thrown, and the scene list has to agree with
    // it: absent after an error, present without one.
    if (!op->Error().empty()) {
        RequireNamesDataFile(op->Error());
        Require(scenes.GetSceneByName("Fuzz") == nullptr, "a scene that failed to load is loaded");
    } else {
        Require(scenes.GetSceneByName("Fuzz") != nullptr, "a scene that loaded is missing");
    }
    scenes.UnloadAll();
}

void Level(std::string_view bytes) {
    UseFuzzAssets assets;
    FuzzAssets::Instance().Write("scenes/Fuzz.json", bytes);
    Engine::Runtime runtime;
    Engine::SceneManager& scenes = runtime.Scenes();
    auto op = scenes.LoadSceneAsync("Fuzz", Engine::LoadSceneMode::Additive);
    // A few frames as the game runs them: the load lands at the end of the first, then the scene's
    // objects start and update.
    try {
        // With the load landing at the end of the first frame, three of the four are left for
        // starting and updating the objects.
        for (int frame = 0; frame < 4; ++frame) runtime.Frame(1.0f / 60.0f);
    } catch (const Engine::SceneDataError& e) {
        // Objects may reject their settings only once they start or update, and that error arrives
        // as an exception out of Frame. The frame was cut short, so the checks on the operation
        // are skipped.
        RequireNamesDataFile(e.what());
        return;
    }
    Require(op->IsDone(), "the load never finished");
    if (!op->Error().empty()) {
        RequireNamesDataFile(op->Error());
        Require(scenes.GetSceneByName("Fuzz") == nullptr, "a scene that failed to load is loaded");
    } else {
        Require(scenes.GetSceneByName("Fuzz") != nullptr, "a scene that loaded is missing");
    }
}

void Template(std::string_view bytes) {
    UseFuzzAssets assets;
    FuzzAssets::Instance().Write("templates/Fuzz.json", bytes);
    Engine::SceneManager scenes;
    scenes.CreateScene("Fuzz");
    // A rejection arrives here as an exception, as there is no load operation to hold it.
    // UnloadAll below runs in both cases.
    try {
        scenes.Instantiate("Fuzz", {1, 2, 3});
    } catch (const Engine::SceneDataError& e) {
        RequireNamesFile(e.what(), "Fuzz");
    }
    scenes.UnloadAll();
}

void Config(std::string_view bytes) {
    using namespace Brimvale::Configs;
    UseFuzzAssets assets;
    FuzzAssets::Instance().Write("configs/Fuzz.json", bytes);
    // A Fault thrown in ReadRecord skips its closing Clear, so the store is emptied here too. The
    // eight reads that follow are independent: bytes rejected as a CameraConfig are still tried as
    // a WaveConfig.
    ConfigStore::Clear();
    ReadRecord<CameraConfig>();
    ReadRecord<CoinsConfig>();
    ReadRecord<EnemyConfig>();
    ReadRecord<FinishConfig>();
    ReadRecord<PlayerConfig>();
    ReadRecord<RagdollConfig>();
    ReadRecord<RootConfig>();
    ReadRecord<WaveConfig>();
}

void Prefs(std::string_view bytes) {
    const fs::path dir = FuzzAssets::Instance().Scratch() / "prefs";
    fs::create_directories(dir);
    // A corrupt copy left by an earlier input would be taken for this one's, because the existence
    // of that file is the only sign used below.
    ClearFolder(dir);
    const fs::path file = dir / "prefs.json";
    const fs::path aside = dir / "prefs.json.corrupt";
    WriteFile(file, bytes);

    // Either the file is read as a store, or it is kept aside unchanged and the store starts empty.
    PreferenceStore::Open(file);
    const bool keptAside = fs::exists(aside);
    if (keptAside) {
        Require(ReadFile(aside) == bytes, "the file kept aside differs from the unreadable save");
        Require(!fs::exists(file), "an unreadable save is still in its place");
    }
    // What the store read must survive a write and a second read unchanged.
    json before = json::object();
    if (!keptAside) {
        // With exceptions off, bad JSON gives a discarded value that is not an object, so a store
        // that accepted such bytes fails the next check.
        json doc = json::parse(bytes, nullptr, false);
        Require(doc.is_object() && doc.contains("values") && doc["values"].is_object(),
                "a save without a values object was read as a store");
        before = doc["values"];
    }
    // The game reads a number and writes it back (settings, the charge): whatever it read, the
    // store can write.
    for (auto& [key, value] : before.items())
        if (value.is_number_float()) PreferenceStore::SetFloat(key, PreferenceStore::GetFloat(key));
    // The probe gives Flush a known value to write, even when the input held none. It overwrites a
    // "FuzzProbe" of the input, which is why the loop below skips that key.
    PreferenceStore::SetInt("FuzzProbe", 7);
    Require(PreferenceStore::Flush(), "the store could not be written");
    PreferenceStore::Close();
    PreferenceStore::Open(file);
    // A second rejection would need a new name: prefs.json.corrupt.1 if the first open already
    // used prefs.json.corrupt, else prefs.json.corrupt itself.
    Require(!fs::exists(keptAside ? dir / "prefs.json.corrupt.1" : aside),
            "a save the store wrote itself is unreadable to it");
    Require(PreferenceStore::GetInt("FuzzProbe") == 7, "a value set before the write is lost");
    for (auto& [key, value] : before.items()) {
        if (key == "FuzzProbe") continue;
        Require(PreferenceStore::HasKey(key), "the key '" + key + "' is lost by a write");
        // The fallbacks reveal a value that was lost or changed type. A stored 5 gives 5 == 5,
        // while a fallback gives 1 against 2 and fails; for text, "\x01" keeps a fallback apart
        // from a stored empty string. The last float test holds only for NaN, which never equals
        // itself.
        if (value.is_string())
            Require(PreferenceStore::GetString(key, "\x01") == value.get<std::string>(),
                    "the text of '" + key + "' changed in a write");
        else if (value.is_number_integer())
            Require(PreferenceStore::GetInt(key, 1) == PreferenceStore::GetInt(key, 2),
                    "the whole number '" + key + "' is no longer one after a write");
        else
            Require(PreferenceStore::GetFloat(key, 1) == PreferenceStore::GetFloat(key, 2) ||
                        PreferenceStore::GetFloat(key, 1) != PreferenceStore::GetFloat(key, 1),
                    "the number '" + key + "' is no longer one after a write");
    }
    PreferenceStore::Close();
}

void Input(std::string_view bytes) {
    const fs::path file = FuzzAssets::Instance().Scratch() / "input.json";
    WriteFile(file, bytes);
    Engine::ScriptedInput script;
    // Only a runtime_error that names the file passes as a rejection; other exception types
    // escape.
    try {
        script = Engine::ScriptedInput::FromFile(file.string());
    } catch (const std::runtime_error& e) {
        RequireNamesFile(e.what(), file.string());
        return;
    }
    Engine::RunState run;  // fresh input
    // Frame by frame as the game feeds it, then everything left at once.
    for (int frame = 0; frame < 64 && !script.Finished(); ++frame) {
        Engine::Input::BeginFrame();
        script.Feed(frame / 60.0);
    }
    Engine::Input::BeginFrame();
    script.Feed(script.LastTime() + 1);
    Require(script.Finished(), "events are left after their time");
}

void Gltf(std::string_view bytes) {
    // substr shortens to what is there, so an input under four bytes is simply treated as text.
    const bool binary = bytes.substr(0, 4) == "glTF";
    const fs::path file = FuzzAssets::Instance().Scratch() / (binary ? "model.glb" : "model.gltf");
    WriteFile(file, bytes);
    Engine::Anim::ModelAsset model;
    try {
        // The loader reads the scratch file but is told the asset name, and its errors must give
        // the asset name.
        model = Engine::Anim::GltfLoader::Load(file, "models/Fuzz.glb");
    } catch (const Engine::Anim::ModelLoadError& e) {
        RequireNamesFile(e.what(), "models/Fuzz.glb");
        return;
    }
    // Every index the model holds points inside it: instances, renderers and animators index with
    // them unchecked.
    const int nodes = static_cast<int>(model.nodes.size());
    for (int i = 0; i < nodes; ++i) {
        const auto& n = model.nodes[i];
        // Parents coming first rules out cycles and lets one forward pass over the nodes do. Node
        // 0 can therefore only have parent -1, meaning none.
        Require(n.parent >= -1 && n.parent < i, "a node's parent does not come before it");
        Require(n.mesh >= -1 && n.mesh < static_cast<int>(model.meshes.size()),
                "a node's mesh is out of range");
        Require(n.skin >= -1 && n.skin < static_cast<int>(model.skins.size()),
                "a node's skin is out of range");
    }
    // Vertex joints are checked against the largest skin, not the skin of their own node: skins of
    // 3 and 20 joints allow 0 to 19. Starting at 1 lets joint 0 pass in a model without skins.
    size_t maxJoints = 1;
    for (const auto& skin : model.skins) {
        Require(skin.inverseBind.size() == skin.joints.size(),
                "a skin's bind matrices do not match its joints");
        for (int j : skin.joints) Require(j >= 0 && j < nodes, "a skin's joint is out of range");
        maxJoints = std::max(maxJoints, skin.joints.size());
    }
    for (const auto& mesh : model.meshes)
        for (const auto& p : mesh.primitives) {
            Require(p.mesh != nullptr, "a primitive without a mesh");
            const size_t count = p.mesh->Vertices().size();
            Require(p.mesh->Indices().size() % 3 == 0, "a mesh's indices are not whole triangles");
            for (uint32_t index : p.mesh->Indices()) Require(index < count, "a mesh's index is out of range");
            for (const auto& v : p.mesh->Vertices())
                for (uint16_t j : v.joints) Require(j < maxJoints, "a vertex's joint is out of range");
        }
    // One slot per node, shared by all clips. The track check has to precede Apply, which gets a
    // bare pointer without a size.
    std::vector<Engine::Anim::NodePose> pose(model.nodes.size());
    for (const auto& clip : model.clips) {
        for (const auto& track : clip.tracks)
            Require(track.node >= 0 && track.node < nodes, "a track's node is out of range");
        // Samples before the start, at both ends, in the middle and past the end: -1, 0, 1, 2 and
        // 3 seconds for a clip of 2 seconds.
        for (float t : {-1.0f, 0.0f, clip.duration * 0.5f, clip.duration, clip.duration + 1})
            clip.Apply(t, pose.data());
    }

    // Then as the game uses a model: an instance in a scene (an object per node), played by an
    // animator whose controller runs the model's first clip.
    UseFuzzAssets assets;
    json components = json::array({{{"type", "Engine::Anim::ModelInstance"}, {"model", "models/Fuzz.glb"}}});
    if (!model.clips.empty()) {
        json controller = {
            {"default", "Play"},
            {"states", {{"Play", {{"clip", model.clips[0].name}, {"speed", 1.5}, {"loop", true}}}}}};
        // A clip name comes from the input and may be invalid UTF-8, on which dump would throw by
        // default; the replace handler substitutes those bytes.
        FuzzAssets::Instance().Write("animation/Fuzz.json",
                                     controller.dump(-1, ' ', false, json::error_handler_t::replace));
        components.push_back({{"type", "Engine::Anim::Animator"}, {"controller", "animation/Fuzz.json"}});
    }
    // Each input uses the same controller path, so a controller cached from an earlier one must
    // not be found.
    Engine::Anim::AnimatorController::ClearCache();
    // Moves the model away, so everything taken from it, such as the clip name above, has to be
    // read before this.
    Engine::Anim::ModelLibrary::Instance().Add("models/Fuzz.glb", std::move(model));
    Engine::SceneManager scenes;
    try {
        // The scene is built in memory and never written; the last argument is the file name its
        // errors have to carry.
        scenes.LoadSceneFromData(
            "Fuzz", {{"objects", json::array({{{"name", "Model"}, {"components", components}}})}},
            "scenes/Fuzz.json");
        scenes.RunStart();
        for (int frame = 0; frame < 3; ++frame) Engine::Anim::Animator::UpdateAll(0.4f);
    } catch (const Engine::SceneDataError& e) {
        RequireNamesFile(e.what(), "scenes/Fuzz.json");
    }
    // The instances go before the library drops the model they were made from.
    scenes.UnloadAll();
    Engine::Anim::ModelLibrary::Instance().Clear();
    Engine::Anim::AnimatorController::ClearCache();
}

}  // namespace Fuzz
