// Loads configuration records from assets/configs/<name>.json once and shares them for the run.
// A missing field or an invalid value is a load error naming the file and the field.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"

namespace Brimvale::Configs {

class ConfigStore {
public:
    /// The shared record of type T named `name` ("WaveConfig"); loaded on first use.
    /// Throws Engine::SceneDataError naming file and field.
    template <typename T>
    static std::shared_ptr<T> Get(const std::string& name) {
        auto& cache = Cache<T>();
        if (auto it = cache.find(name); it != cache.end()) return it->second;
        const std::string file = "configs/" + name + ".json";
        nlohmann::json data = ReadJson(file);
        auto record = std::make_shared<T>();
        Engine::SettingsReader reader(data, file, "", "", nullptr);
        T::Read(reader, *record);
        reader.RequireAllKnown();
        cache[name] = record;
        return record;
    }
    /// Forgets every loaded record (tests).
    static void Clear();

private:
    static nlohmann::json ReadJson(const std::string& file);
    template <typename T>
    static std::map<std::string, std::shared_ptr<T>>& Cache() {
        static std::map<std::string, std::shared_ptr<T>> cache;
        static bool registered = (RegisterClear([] { Cache<T>().clear(); }), true);
        (void)registered;
        return cache;
    }
    static void RegisterClear(void (*clear)());
};

}  // namespace Brimvale::Configs
