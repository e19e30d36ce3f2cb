// Writes small glTF files for the animation tests: a three-joint character ("Hips", "Spine",
// "Hand.R") with a skinned body, a rigid prop, and clips of every interpolation, in any of the
// three containers, with knobs for the accessor encodings an exporter may choose.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace AnimTest {

enum class Container { Glb, GltfEmbedded, GltfExternal };

struct ModelOptions {
    int indexType = 5123;      // unsigned byte 5121, unsigned short 5123, unsigned int 5125
    int jointType = 5121;      // unsigned byte or unsigned short
    int weightType = 5126;     // float, or normalized unsigned byte 5121 / short 5123
    int colorType = 5126;      // float, or normalized unsigned byte 5121
    bool interleaved = false;  // POSITION and NORMAL share one strided buffer view
    bool matrixNodes = false;  // node placements as matrices instead of TRS
};

class GltfWriter {
public:
    nlohmann::json doc = {{"asset", {{"version", "2.0"}}},
                          {"buffers", nlohmann::json::array()},
                          {"bufferViews", nlohmann::json::array()},
                          {"accessors", nlohmann::json::array()}};
    std::vector<uint8_t> bin;

    int View(const void* data, size_t bytes, int stride = 0) {
        while (bin.size() % 4) bin.push_back(0);
        nlohmann::json v = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}};
        if (stride) v["byteStride"] = stride;
        bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        doc["bufferViews"].push_back(v);
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }
    int Accessor(int view, size_t offset, int componentType, const char* type, size_t count,
                 bool normalized = false) {
        nlohmann::json a = {{"bufferView", view},
                            {"byteOffset", offset},
                            {"componentType", componentType},
                            {"type", type},
                            {"count", count}};
        if (normalized) a["normalized"] = true;
        doc["accessors"].push_back(a);
        return static_cast<int>(doc["accessors"].size()) - 1;
    }
    template <typename T>
    int Data(const std::vector<T>& values, int componentType, const char* type, size_t count,
             bool normalized = false) {
        return Accessor(View(values.data(), values.size() * sizeof(T)), 0, componentType, type, count,
                        normalized);
    }
    int Floats(const std::vector<float>& v, const char* type, size_t count) {
        return Data(v, 5126, type, count);
    }

    /// Writes the file; external buffers go next to it as "<stem>.bin".
    void Write(const std::filesystem::path& path, Container container) {
        nlohmann::json d = doc;
        d["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
        std::filesystem::create_directories(path.parent_path());
        if (container == Container::GltfExternal) {
            const std::string name = path.stem().string() + ".bin";
            d["buffers"][0]["uri"] = name;
            std::ofstream(path.parent_path() / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
        } else if (container == Container::GltfEmbedded) {
            d["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
        }
        if (container != Container::Glb) {
            std::ofstream(path, std::ios::binary) << d.dump();
            return;
        }
        std::string json = d.dump();
        while (json.size() % 4) json.push_back(' ');
        std::vector<uint8_t> body = bin;
        while (body.size() % 4) body.push_back(0);
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        u32(0x46546C67);
        u32(2);
        u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + body.size()));
        u32(static_cast<uint32_t>(json.size()));
        u32(0x4E4F534A);
        out.write(json.data(), static_cast<std::streamsize>(json.size()));
        u32(static_cast<uint32_t>(body.size()));
        u32(0x004E4942);
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    }

    static std::string Base64(const std::vector<uint8_t>& data) {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < data.size(); i += 3) {
            uint32_t n = data[i] << 16;
            if (i + 1 < data.size()) n |= data[i + 1] << 8;
            if (i + 2 < data.size()) n |= data[i + 2];
            out += k[(n >> 18) & 63];
            out += k[(n >> 12) & 63];
            out += i + 1 < data.size() ? k[(n >> 6) & 63] : '=';
            out += i + 2 < data.size() ? k[n & 63] : '=';
        }
        return out;
    }
};

template <typename T>
std::vector<T> Convert(const std::vector<float>& values, float scale) {
    std::vector<T> out;
    for (float v : values) out.push_back(static_cast<T>(v * scale + 0.5f));
    return out;
}

/// The character: "Hips" at (0, 1, 0) with "Spine" 0.5 above it and "Hand.R" 0.5 to the
/// character's right of the spine (glTF's -X); "Prop" is a rigid box child of "Hand.R". The body
/// is a quad whose lower edge follows Hips and upper edge Spine. Clips: "Idle" (1 s, the spine turns
/// 90 degrees about Y, linear), "Walk" (2 s, the hips move 2 m along +Z, linear), "Steps" (1 s,
/// hips at y 1, 2, 3 held per key), "Curve" (1 s, cubic hips height with flat tangents).
inline GltfWriter CharacterModel(const ModelOptions& o = {}) {
    GltfWriter w;
    auto& d = w.doc;
    auto place = [&](nlohmann::json node, float x, float y, float z) {
        if (o.matrixNodes)
            node["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
        else
            node["translation"] = {x, y, z};
        return node;
    };
    d["scene"] = 0;
    d["scenes"] = {{{"nodes", {0, 4}}}};
    d["nodes"] = nlohmann::json::array();
    d["nodes"].push_back(place({{"name", "Hips"}, {"children", {1}}}, 0, 1, 0));
    d["nodes"].push_back(place({{"name", "Spine"}, {"children", {2}}}, 0, 0.5f, 0));
    d["nodes"].push_back(place({{"name", "Hand.R"}, {"children", {3}}}, -0.5f, 0, 0));
    d["nodes"].push_back({{"name", "Prop"}, {"mesh", 1}});
    d["nodes"].push_back({{"name", "Body"}, {"mesh", 0}, {"skin", 0}});

    // Body quad in the bind pose (model space), facing +Z (towards a camera in front).
    const std::vector<float> pos = {-0.3f, 1.0f, 0, 0.3f, 1.0f, 0, 0.3f, 1.5f, 0, -0.3f, 1.5f, 0};
    const std::vector<float> nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    int position, normal;
    if (o.interleaved) {
        std::vector<float> both;
        for (int i = 0; i < 4; ++i) {
            both.insert(both.end(), pos.begin() + i * 3, pos.begin() + i * 3 + 3);
            both.insert(both.end(), nrm.begin() + i * 3, nrm.begin() + i * 3 + 3);
        }
        const int view = w.View(both.data(), both.size() * 4, 24);
        position = w.Accessor(view, 0, 5126, "VEC3", 4);
        normal = w.Accessor(view, 12, 5126, "VEC3", 4);
    } else {
        position = w.Floats(pos, "VEC3", 4);
        normal = w.Floats(nrm, "VEC3", 4);
    }
    const std::vector<float> col = {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    int color = o.colorType == 5121 ? w.Data(Convert<uint8_t>(col, 255), 5121, "VEC3", 4, true)
                                    : w.Floats(col, "VEC3", 4);
    const std::vector<float> jnt = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int joints = o.jointType == 5121 ? w.Data(Convert<uint8_t>(jnt, 1), 5121, "VEC4", 4)
                                     : w.Data(Convert<uint16_t>(jnt, 1), 5123, "VEC4", 4);
    const std::vector<float> wgt = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int weights = o.weightType == 5121   ? w.Data(Convert<uint8_t>(wgt, 255), 5121, "VEC4", 4, true)
                  : o.weightType == 5123 ? w.Data(Convert<uint16_t>(wgt, 65535), 5123, "VEC4", 4, true)
                                         : w.Floats(wgt, "VEC4", 4);
    const std::vector<float> idx = {0, 1, 2, 0, 2, 3};
    int indices = o.indexType == 5121   ? w.Data(Convert<uint8_t>(idx, 1), 5121, "SCALAR", 6)
                  : o.indexType == 5125 ? w.Data(Convert<uint32_t>(idx, 1), 5125, "SCALAR", 6)
                                        : w.Data(Convert<uint16_t>(idx, 1), 5123, "SCALAR", 6);
    d["meshes"] = nlohmann::json::array();
    d["meshes"].push_back({{"name", "Body"},
                           {"primitives",
                            {{{"attributes",
                               {{"POSITION", position},
                                {"NORMAL", normal},
                                {"COLOR_0", color},
                                {"JOINTS_0", joints},
                                {"WEIGHTS_0", weights}}},
                              {"indices", indices}}}}});
    // The prop: one upward triangle, coloured by its material, no normals (computed).
    const std::vector<float> tri = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
    d["meshes"].push_back(
        {{"name", "Prop"},
         {"primitives", {{{"attributes", {{"POSITION", w.Floats(tri, "VEC3", 3)}}}, {"material", 0}}}}});
    d["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}}}}};
    // Inverse bind matrices: bind worlds are translations (0,1,0), (0,1.5,0), (-0.5,1.5,0).
    const std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,    -1,    0, 1,
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,    -1.5f, 0, 1,
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -1.5f, 0, 1};
    d["skins"] = {{{"joints", {0, 1, 2}}, {"inverseBindMatrices", w.Floats(ibm, "MAT4", 3)}}};

    const float s = 0.70710678f;
    auto clip = [&](const char* name, int node, const char* path, const char* interpolation,
                    const std::vector<float>& times, const std::vector<float>& values, const char* type) {
        const int in = w.Floats(times, "SCALAR", times.size());
        const int out = w.Floats(values, type, values.size() / (std::string(type) == "VEC4" ? 4 : 3));
        d["animations"].push_back(
            {{"name", name},
             {"samplers", {{{"input", in}, {"output", out}, {"interpolation", interpolation}}}},
             {"channels", {{{"sampler", 0}, {"target", {{"node", node}, {"path", path}}}}}}});
    };
    d["animations"] = nlohmann::json::array();
    clip("Idle", 1, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, s, 0, s}, "VEC4");
    clip("Walk", 0, "translation", "LINEAR", {0, 2}, {0, 1, 0, 0, 1, 2}, "VEC3");
    clip("Steps", 0, "translation", "STEP", {0, 0.5f, 1}, {0, 1, 0, 0, 2, 0, 0, 3, 0}, "VEC3");
    clip("Curve", 0, "translation", "CUBICSPLINE", {0, 1},
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0}, "VEC3");
    return w;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace AnimTest
