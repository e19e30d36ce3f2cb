#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Ui {

namespace {

constexpr const char* kManifest = "textures/sprites.json";

struct SpriteCache {
    std::map<std::string, Sprite> sprites;
    nlohmann::json manifest;
    bool manifestRead = false;
};

SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

std::string BaseName(const std::string& name) {
    const std::string ext = ".png";
    // "panel.png" and "panel" thus share one cache entry. The strict comparison leaves a name that
    // is just ".png" whole.
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name.substr(0, name.size() - ext.size());
    return name;
}

// The slicing border listed for a sprite; a malformed manifest is reported once and ignored.
Vector4 BorderOf(const std::string& name) {
    SpriteCache& cache = Cache();
    if (!cache.manifestRead) {
        cache.manifestRead = true;
        if (Assets::Exists(kManifest)) {
            try {
                cache.manifest = Json::Parse(Assets::ReadText(kManifest), kManifest);
                if (!cache.manifest.is_object())
                    throw std::runtime_error("file '" + std::string(kManifest) +
                                             "': expected an object of sprite names");
            } catch (const std::exception& e) {
                Log::Warning(std::string(e.what()) + "; sprites have no slicing borders");
                cache.manifest = nlohmann::json::object();
            }
        }
    }
    if (!cache.manifest.contains(name)) return Vector4(0);
    const nlohmann::json& entry = cache.manifest[name];
    const nlohmann::json border =
        entry.is_object() && entry.contains("border") ? entry["border"] : nlohmann::json();
    if (border.is_number()) return Vector4(border.get<float>());
    if (border.is_array() && border.size() == 4 &&
        std::all_of(border.begin(), border.end(), [](auto& v) { return v.is_number(); }))
        return {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(),
                border[3].get<float>()};
    Log::Warning(std::string(kManifest) + ": sprite \"" + name +
                 "\": \"border\" must be a number or [left, bottom, right, top]");
    return Vector4(0);
}

// The pixels of a PNG: RGBA, or its alpha alone when every pixel is white (the shapes that images
// tint), which the renderer draws as white with that alpha at a quarter of the memory, on the CPU
// and in the driver. Empty when it cannot be read or decoded, with the reason as it follows the
// sprite's name in a warning.
std::vector<uint8_t> DecodePng(const std::string& file, int& w, int& h, int& channels, std::string& why) {
    std::string bytes;
    try {
        bytes = Assets::ReadText(file);
    } catch (const std::exception& e) {
        why = std::string(" is missing (") + e.what() + ")";
        return {};
    }
    int fileChannels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &fileChannels, 4);
    if (!data) {
        why = ": " + file + " is not a readable PNG (" + stbi_failure_reason() + ")";
        return {};
    }
    const size_t count = static_cast<size_t>(w) * h;
    bool white = true;
    for (size_t i = 0; i < count && white; ++i)
        white = data[4 * i] == 255 && data[4 * i + 1] == 255 && data[4 * i + 2] == 255;
    std::vector<uint8_t> pixels;
    if (white) {
        channels = 1;
        pixels.resize(count);
        for (size_t i = 0; i < count; ++i) pixels[i] = data[4 * i + 3];
    } else {
        channels = 4;
        pixels.assign(data, data + count * 4);
    }
    stbi_image_free(data);
    return pixels;
}

std::shared_ptr<const Render::Image2D> LoadPng(const std::string& name) {
    const std::string file = "textures/" + name + ".png";
    auto image = std::make_shared<Render::Image2D>();
    std::string why;
    image->pixels = DecodePng(file, image->width, image->height, image->channels, why);
    if (image->pixels.empty()) {
        Log::Warning("sprite \"" + name + "\"" + why + "; drawing a plain quad");
        return nullptr;
    }
    // The file is the sprite's CPU copy: decoded here for its size and kind, then again when the
    // renderer first draws it, so a sprite that a level loads and never shows holds no pixels.
    image->remake = [file, w = image->width, h = image->height, c = image->channels] {
        int width = 0, height = 0, channels = 0;
        std::string why;
        std::vector<uint8_t> pixels = DecodePng(file, width, height, channels, why);
        if (width != w || height != h || channels != c) return std::vector<uint8_t>();
        return pixels;
    };
    std::vector<uint8_t>().swap(image->pixels);
    return image;
}

}  // namespace

Sprite Sprite::Load(const std::string& requested) {
    const std::string name = BaseName(requested);
    if (name.empty()) return {};
    auto& sprites = Cache().sprites;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    Sprite s;
    s._name = name;
    s._image = LoadPng(name);  // a failure is cached too, so it is reported once
    // The border is looked up only for a decoded picture, so a missing file does not add a
    // manifest warning to its own.
    if (s._image) s._border = BorderOf(name);
    sprites.emplace(name, s);
    return s;
}

void Sprite::ClearCache() {
    // The manifest goes too and is read afresh. Sprites already handed out keep their pixels
    // through the shared pointer.
    Cache() = SpriteCache{};
}

void ReadSprite(const SettingsReader& reader, std::string_view field, Sprite& out) {
    std::string name;
    // A null counts as absent and keeps `out`, whereas an empty name loads as the empty sprite and
    // so clears it.
    if (!reader.Has(field) || reader.Raw(field).is_null()) return;
    reader.Field(field, name);
    out = Sprite::Load(name);
}

void ReadSprites(const SettingsReader& reader, std::string_view field, std::vector<Sprite>& out) {
    if (!reader.Has(field) || reader.Raw(field).is_null()) return;
    std::vector<std::string> names;
    reader.Field(field, names);
    // The list replaces the old one whole, in the order given and with repeats kept.
    out.clear();
    for (const std::string& n : names) out.push_back(Sprite::Load(n));
}

}  // namespace Engine::Ui
