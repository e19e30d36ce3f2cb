/*
 * Converts a glTF file, text or binary, into a ModelAsset whose x axis is mirrored against the
 * file's. Load reads the bytes, removes the images from the JSON and lets tinygltf parse the rest
 * through file callbacks limited to the model's folder. Builder then fixes the node order, which
 * skins, meshes and animations depend on, and converts these in turn, fetching their numbers
 * through Reader, which checks an accessor against its buffer before decoding it. Problems end in
 * a ModelLoadError that starts with the model's display name.
 */
#include "engine/anim/detail/GltfLoader.h"

#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Engine::Anim {

namespace {

using Render::SkinnedMesh;
using Render::SkinnedVertex;

// Images are never drawn: they are dropped from the file before the library reads it, and one that
// gets through anyway is not decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Reporting success without touching the image lets the library carry on with the rest of the
    // model.
    return true;
}

void DropImages(nlohmann::json& doc) {
    // A texture's "source" is an index into "images", so both go together. The texture entries
    // themselves stay, which keeps the texture indices used by materials valid.
    doc.erase("images");
    if (doc.contains("textures") && doc["textures"].is_array())
        for (auto& texture : doc["textures"])
            if (texture.is_object()) texture.erase("source");
}

// The folder a model may read its buffers from: nothing outside it (an absolute uri, one that goes
// up with "..", a link that leads out), and nothing but regular files.
struct Folder {
    // Must be in canonical form already, because Holds compares it piece by piece with a canonical
    // path. Load prepares it that way.
    std::filesystem::path path;

    // Compares whole path components, not characters. For the folder /data/models, the file
    // /data/models/hero.bin is held, while /data/models2/hero.bin is not, and neither is the
    // folder itself, since nothing of the resolved path is left after the match. Links and ".."
    // are resolved before the comparison.
    bool Holds(const std::string& file) const {
        std::error_code ec;
        const std::filesystem::path resolved =
            std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
        if (ec) return false;
        auto inside = std::mismatch(path.begin(), path.end(), resolved.begin(), resolved.end());
        return inside.first == path.end() && inside.second != resolved.end();
    }
};

bool FileExists(const std::string& file, void* folder) {
    std::error_code ec;
    // The untyped pointer is the Folder that Load registers together with these callbacks;
    // ReadWholeFile gets the same one.
    return static_cast<Folder*>(folder)->Holds(file) && std::filesystem::is_regular_file(file, ec);
}

// Paths are taken as written: no home folder, no variables (the library's own expansion runs the
// shell's word expansion on them).
std::string ExpandFilePath(const std::string& file, void*) {
    return file;
}

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* folder) {
    std::string bytes, why;
    // Asks Holds again instead of relying on the library having called FileExists for this file
    // first.
    if (!static_cast<Folder*>(folder)->Holds(file)) {
        if (err) *err += "'" + file + "' is outside the model's folder";
        return false;
    }
    if (!Files::ReadRegular(file, bytes, why)) {
        if (err) *err += "'" + file + "': " + why;
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    // The library's callback set has a slot for writing; this fills it with a refusal.
    if (err) *err += "models are only read";
    return false;
}

// A binary glTF: a 12-byte header, a JSON chunk, then an optional binary chunk.
uint32_t Word(std::string_view bytes, size_t at) {
    // Copied rather than read through a cast pointer, since the bytes need not be aligned for a
    // 32-bit value. The caller makes sure that four bytes exist at the offset.
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

bool SplitGlb(std::string_view bytes, std::string_view& json, std::string_view& bin) {
    constexpr uint32_t kMagic = 0x46546C67, kJson = 0x4E4F534A;
    // Twenty bytes are the file header plus the first chunk's length, at 12, and type, at 16. The
    // size is tested first so that the Word calls after it stay inside the data.
    if (bytes.size() < 20 || Word(bytes, 0) != kMagic || Word(bytes, 12 + 4) != kJson) return false;
    const size_t jsonLength = Word(bytes, 12);
    // Subtracting from a size known to be at least 20 cannot wrap around.
    if (jsonLength > bytes.size() - 20) return false;
    json = bytes.substr(20, jsonLength);
    // Everything after the JSON, the binary chunk's own length and type included, so JoinGlb can
    // append it unchanged.
    bin = bytes.substr(20 + jsonLength);
    return true;
}

// Wraps the edited JSON in a new header, because dropping the images changed its length. Chunks
// are aligned to four bytes and JSON may be padded with spaces: 1021 bytes of JSON become 1024,
// and with 508 bytes of binary data the total written at offset 8 is 20 + 1024 + 508 = 1552.
std::string JoinGlb(std::string json, std::string_view bin) {
    while (json.size() % 4) json += ' ';
    std::string out(20, '\0');
    auto put = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    put(0, 0x46546C67);
    put(4, 2);
    put(8, static_cast<uint32_t>(20 + json.size() + bin.size()));
    put(12, static_cast<uint32_t>(json.size()));
    put(16, 0x4E4F534A);
    out += json;
    out += bin;
    return out;
}

// Flips x and is its own inverse, which is why the matrix version of Mirror can use it on both
// sides.
const Matrix4 kMirror = glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1));

Vector3 Mirror(Vector3 v) {
    return {-v.x, v.y, v.z};
}
// Flipping x keeps the sense of a turn about x and reverses turns about y and z: a quarter turn of
// +90 degrees about y becomes one of -90.
Quaternion Mirror(Quaternion q) {
    return Quaternion(q.w, q.x, -q.y, -q.z);
}
// Changes the basis on the input and the output side. Entries in the first row or the first column
// change sign, except the one in both, so scale along x stays as it is.
Matrix4 Mirror(const Matrix4& m) {
    return kMirror * m * kMirror;
}

// Only feeds error messages; a type without a case here still shows its number.
std::string TypeName(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return "SCALAR";
        case TINYGLTF_TYPE_VEC2:
            return "VEC2";
        case TINYGLTF_TYPE_VEC3:
            return "VEC3";
        case TINYGLTF_TYPE_VEC4:
            return "VEC4";
        case TINYGLTF_TYPE_MAT4:
            return "MAT4";
        default:
            return "type " + std::to_string(type);
    }
}

std::string ComponentName(int c) {
    switch (c) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return "byte";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return "unsigned byte";
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return "short";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return "unsigned short";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return "unsigned int";
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return "float";
        default:
            return "component type " + std::to_string(c);
    }
}

// An accessor without data stands for zeros; more of them than this is not a model of this game.
constexpr size_t kMaxElementsWithoutData = size_t{1} << 20;

// Gives Builder checked access to the numbers in the file. It refers to the parsed model without
// owning it, so the model has to outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& m, std::string file) : _m(m), _file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ModelLoadError(_file + ": " + where + ": " + what);
    }

    /// Reads an accessor as up to four floats an element (matrices: sixteen), converting integer
    /// components as the format says: normalized ones to [0, 1] or [-1, 1], others as they are.
    /// `allowed` lists the component types this use accepts, `types` the element types.
    std::vector<float> Read(int index, const std::string& where, std::initializer_list<int> types,
                            std::initializer_list<int> allowed, bool requireNormalized = false) const {
        // Indices in the file are untrusted numbers, so each check here comes before the first use
        // of the value it covers.
        if (index < 0 || index >= static_cast<int>(_m.accessors.size()))
            Fail(where, "accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = _m.accessors[index];
        const std::string at = where + " (accessor " + std::to_string(index) + ")";
        if (a.sparse.isSparse) Fail(at, "sparse accessors are not supported");
        if (std::find(types.begin(), types.end(), a.type) == types.end())
            Fail(at, "wrong element type " + TypeName(a.type));
        if (std::find(allowed.begin(), allowed.end(), a.componentType) == allowed.end())
            Fail(at, "component type " + ComponentName(a.componentType) + " is not allowed here");
        const bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Raised for colours, weights and rotations, where a plain integer such as 200 would be
        // far outside the range expected; floats pass either way.
        if (requireNormalized && !isFloat && !a.normalized) Fail(at, "integer components must be normalized");
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        // An empty accessor yields an empty list without a look at its buffer view.
        if (a.count == 0) return {};
        // Every count is checked against the data before anything is allocated for it.
        if (a.bufferView < 0) {
            // All zeros, as the format says; there is no buffer to bound it, so a limit does.
            if (a.count > kMaxElementsWithoutData)
                Fail(at, std::to_string(a.count) + " elements without a buffer view; at most " +
                             std::to_string(kMaxElementsWithoutData));
            return std::vector<float>(a.count * static_cast<size_t>(components), 0.0f);
        }
        if (a.bufferView >= static_cast<int>(_m.bufferViews.size())) Fail(at, "buffer view does not exist");
        const tinygltf::BufferView& view = _m.bufferViews[a.bufferView];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(_m.buffers.size()))
            Fail(at, "buffer does not exist");
        const std::vector<unsigned char>& data = _m.buffers[view.buffer].data;
        const size_t element = static_cast<size_t>(components) * static_cast<size_t>(size);
        // A stride of zero means tightly packed. For three floats an element is 12 bytes, and a
        // stride of 16 leaves 4 bytes of other data between elements.
        const size_t stride = view.byteStride ? view.byteStride : element;
        if (stride < element) Fail(at, "byte stride is smaller than an element");
        // In this order no sum or product can overflow.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
            a.byteOffset > view.byteLength || element > view.byteLength - a.byteOffset ||
            a.count - 1 > (view.byteLength - a.byteOffset - element) / stride)
            Fail(at, std::to_string(a.count) + " elements read past the end of its buffer");
        // The last element needs only its own bytes, not a full stride. With 12-byte elements, a
        // stride of 16 and a view of 60 bytes, (60 - 12) / 16 = 3, so four elements are accepted
        // and the last one ends exactly at byte 60.
        const size_t begin = view.byteOffset + a.byteOffset;
        std::vector<float> out(a.count * static_cast<size_t>(components), 0.0f);
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = data.data() + begin + i * stride;
            for (int c = 0; c < components; ++c)
                out[i * components + c] = Component(p + c * size, a.componentType, a.normalized);
        }
        return out;
    }

    std::vector<uint32_t> ReadIndices(int index, const std::string& where) const {
        // The float version is decoded for every component type and its length sizes the result.
        // An unsigned int accessor without a buffer view keeps the zeros it gets here.
        std::vector<float> raw =
            Read(index, where, {TINYGLTF_TYPE_SCALAR},
                 {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
        // Unsigned ints above 2^24 do not survive a float; read them again exactly.
        const tinygltf::Accessor& a = _m.accessors[index];
        // For instance, 16777217 would come back from a float as 16777216 and name the
        // neighbouring vertex.
        std::vector<uint32_t> out(raw.size());
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT && a.bufferView >= 0) {
            const tinygltf::BufferView& view = _m.bufferViews[a.bufferView];
            const size_t stride = view.byteStride ? view.byteStride : 4;
            const unsigned char* base = _m.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset;
            for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], base + i * stride, 4);
        } else {
            for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint32_t>(raw[i]);
        }
        return out;
    }

    // Does no range check, so the accessor must have gone through Read first, as it has wherever
    // ReadPrimitive compares counts.
    size_t Count(int accessor) const { return _m.accessors[accessor].count; }

private:
    static float Component(const unsigned char* p, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied byte by byte because a component may sit at an address that is not
                // aligned for its type; the wider integers below are read the same way.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<int8_t>(*p);
                // Signed types have one more negative value than positive: -128 / 127 is about
                // -1.008 and is clamped to -1. The 16-bit case does the same for -32768.
                return normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? v / 65535.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? std::max(v / 32767.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return static_cast<float>(v);
            }
            default:
                return 0.0f;
        }
    }

    const tinygltf::Model& _m;
    std::string _file;
};

constexpr std::initializer_list<int> kFloatOnly = {TINYGLTF_COMPONENT_TYPE_FLOAT};
// The list only names types. Callers pass requireNormalized with it, and with kAnyNormalized
// below, to turn away integers not flagged as normalized.
constexpr std::initializer_list<int> kFloatOrNormalized = {TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
constexpr std::initializer_list<int> kAnyNormalized = {
    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
    TINYGLTF_COMPONENT_TYPE_SHORT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};

// Holds the asset while it is being put together. Build moves the asset out at the end, so a
// Builder serves for one model.
class Builder {
public:
    Builder(const tinygltf::Model& m, const std::string& file) : _m(m), _r(m, file) { _asset.file = file; }

    ModelAsset Build() {
        // Has to run first: it fills _newIndex, through which skins and animations name nodes.
        // Skins come before meshes because JointLimit looks up the joint counts of finished skins.
        OrderNodes();
        for (size_t i = 0; i < _m.skins.size(); ++i) ReadSkin(static_cast<int>(i));
        for (size_t i = 0; i < _m.meshes.size(); ++i) ReadMesh(static_cast<int>(i));
        for (size_t i = 0; i < _m.animations.size(); ++i) ReadAnimation(static_cast<int>(i));
        return std::move(_asset);
    }

private:
    // Gives for example "node 4 'Hand.R'", with the index as in the file. The index must already
    // be known to be valid.
    std::string NodeWhere(int gltfNode) const {
        const std::string& n = _m.nodes[gltfNode].name;
        return "node " + std::to_string(gltfNode) + (n.empty() ? "" : " '" + n + "'");
    }

    // The roots drawn: those of the default scene (the first when none is named), or every root
    // when the file has no scenes.
    std::vector<int> SceneRoots(const std::vector<int>& parent) const {
        const int count = static_cast<int>(_m.nodes.size());
        std::vector<int> roots;
        if (_m.scenes.empty()) {
            for (int i = 0; i < count; ++i)
                if (parent[i] == -1) roots.push_back(i);
            return roots;
        }
        // A negative index is the library's way of saying that the file names no default scene.
        const int scene = _m.defaultScene >= 0 ? _m.defaultScene : 0;
        if (scene >= static_cast<int>(_m.scenes.size()))
            _r.Fail("scene " + std::to_string(scene), "the default scene does not exist");
        for (int n : _m.scenes[scene].nodes) {
            const std::string where = "scene " + std::to_string(scene);
            if (n < 0 || n >= count) _r.Fail(where, "node " + std::to_string(n) + " does not exist");
            if (parent[n] != -1) _r.Fail(where, NodeWhere(n) + " is not a root node");
            // A root listed twice in a scene is taken once; otherwise its whole subtree would be
            // built twice.
            if (std::find(roots.begin(), roots.end(), n) == roots.end()) roots.push_back(n);
        }
        return roots;
    }

    // A node whose chain of parents never ends sits on a cycle.
    void CheckCycles(const std::vector<int>& parent) const {
        // Follows each node's parents until a root or an already settled node. With parents 0 to
        // 1, 1 to 2 and 2 to 1, the walk from 0 marks all three and then meets 1 again, still on
        // the current chain, so node 1 is reported. Settled nodes are not walked again, which
        // keeps the work proportional to the node count. Without this check the nodes of a cycle
        // would silently go missing, as no root leads to them.
        const int count = static_cast<int>(parent.size());
        std::vector<char> state(count, 0);  // 0 not seen, 1 on the chain being walked, 2 ends at a root
        std::vector<int> chain;
        for (int i = 0; i < count; ++i) {
            chain.clear();
            int n = i;
            while (n != -1 && state[n] == 0) {
                state[n] = 1;
                chain.push_back(n);
                n = parent[n];
            }
            if (n != -1 && state[n] == 1) _r.Fail(NodeWhere(n), "is part of a cycle in the node hierarchy");
            for (int c : chain) state[c] = 2;
        }
    }

    // Parents before children, in the order of the scene's roots: the order instances build objects
    // in. Nodes of other scenes are left out: a file with several scenes draws its default one.
    void OrderNodes() {
        const int count = static_cast<int>(_m.nodes.size());
        std::vector<int> parent(count, -1);
        for (int i = 0; i < count; ++i)
            for (int child : _m.nodes[i].children) {
                if (child < 0 || child >= count)
                    _r.Fail(NodeWhere(i), "child " + std::to_string(child) + " does not exist");
                // Also catches a child listed twice by the same node, since its parent is set by
                // the second time.
                if (parent[child] != -1 || child == i) _r.Fail(NodeWhere(child), "has more than one parent");
                parent[child] = i;
            }
        CheckCycles(parent);
        // -1 stays for nodes outside the drawn scene. ReadSkin treats such a joint as an error,
        // while ReadAnimation skips the channel.
        _newIndex.assign(count, -1);
        std::vector<int> stack;
        for (int root : SceneRoots(parent)) {
            stack.push_back(root);
            while (!stack.empty()) {
                const int n = stack.back();
                stack.pop_back();
                _newIndex[n] = static_cast<int>(_asset.nodes.size());
                // The parent's new index is known by now, because children are pushed only after
                // their parent was stored.
                _asset.nodes.push_back(ReadNode(n, parent[n] < 0 ? -1 : _newIndex[parent[n]]));
                const auto& children = _m.nodes[n].children;
                // Pushed last to first so that the first child is popped first. A root A with
                // children B and C, where B has a child D, is stored as A, B, D, C with parents
                // -1, 0, 1, 0.
                for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
            }
        }
    }

    // Converts one node's name, placement and mesh references. The name falls back to the file's
    // index, not the new one, so it matches what error messages call the node.
    ModelNode ReadNode(int i, int parent) {
        const tinygltf::Node& n = _m.nodes[i];
        ModelNode node;
        node.name = n.name.empty() ? "Node " + std::to_string(i) : n.name;
        node.parent = parent;
        if (n.matrix.size() == 16) {
            Matrix4 m;
            // Both the file and glm store matrices column by column, so the sixteen numbers are
            // copied straight across.
            for (int k = 0; k < 16; ++k) glm::value_ptr(m)[k] = static_cast<float>(n.matrix[k]);
            // Mirrored before the split, so translation, rotation and scale all come out already
            // in the mirrored space.
            m = Mirror(m);
            // Outputs that glm::decompose demands; a rest placement has no field for them, so they
            // are not used.
            Vector3 skew;
            Vector4 perspective;
            if (!glm::decompose(m, node.rest.scale, node.rest.rotation, node.rest.translation, skew,
                                perspective))
                _r.Fail(NodeWhere(i), "matrix cannot be split into translation, rotation and scale");
            node.rest.rotation = glm::normalize(node.rest.rotation);
        } else {
            if (n.translation.size() == 3)
                node.rest.translation = Mirror(Vector3(n.translation[0], n.translation[1], n.translation[2]));
            // The file stores x, y, z, w and the constructor wants w first, hence index 3 in
            // front. Scale needs no mirroring, as a factor along an axis is the same after the
            // axis is flipped.
            if (n.rotation.size() == 4)
                node.rest.rotation = Mirror(glm::normalize(
                    Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                               static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
            if (n.scale.size() == 3) node.rest.scale = Vector3(n.scale[0], n.scale[1], n.scale[2]);
        }
        // Negative indices mean none and pass; only indices past the end are errors.
        if (n.mesh >= static_cast<int>(_m.meshes.size())) _r.Fail(NodeWhere(i), "mesh does not exist");
        if (n.skin >= static_cast<int>(_m.skins.size())) _r.Fail(NodeWhere(i), "skin does not exist");
        node.mesh = n.mesh;
        // A skin on a node without a mesh has nothing to deform, so it is dropped.
        node.skin = n.mesh >= 0 ? n.skin : -1;
        return node;
    }

    void ReadSkin(int s) {
        const tinygltf::Skin& skin = _m.skins[s];
        const std::string where =
            "skin " + std::to_string(s) + (skin.name.empty() ? "" : " '" + skin.name + "'");
        ModelSkin out;
        if (skin.joints.empty()) _r.Fail(where, "has no joints");
        if (skin.joints.size() > SkinnedMesh::kMaxJoints)
            _r.Fail(where, std::to_string(skin.joints.size()) + " joints; at most " +
                               std::to_string(SkinnedMesh::kMaxJoints) + " are supported");
        // Joints are stored as indices into the reordered nodes, in the skin's own order, because
        // vertices name joints by their position in this list.
        for (int j : skin.joints) {
            if (j < 0 || j >= static_cast<int>(_m.nodes.size()))
                _r.Fail(where, "joint node " + std::to_string(j) + " does not exist");
            if (_newIndex[j] < 0) _r.Fail(where, NodeWhere(j) + ", a joint, is not in the scene drawn");
            out.joints.push_back(_newIndex[j]);
        }
        // Identity stands when the file gives no inverse bind matrices.
        out.inverseBind.assign(skin.joints.size(), Matrix4(1.0f));
        if (skin.inverseBindMatrices >= 0) {
            std::vector<float> m = _r.Read(skin.inverseBindMatrices, where + ": inverseBindMatrices",
                                           {TINYGLTF_TYPE_MAT4}, kFloatOnly);
            // More matrices than joints are accepted, and the surplus is ignored.
            if (m.size() / 16 < skin.joints.size()) _r.Fail(where, "fewer inverse bind matrices than joints");
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                std::memcpy(glm::value_ptr(out.inverseBind[j]), &m[j * 16], sizeof(float) * 16);
                // Mirrored like the vertices and the node placements; leaving it out would pull a
                // skinned mesh apart even in its bind pose.
                out.inverseBind[j] = Mirror(out.inverseBind[j]);
            }
        }
        _asset.skins.push_back(std::move(out));
    }

    Color BaseColor(int material) const {
        // A primitive with no material, or one without a four-part factor, gets the default Color.
        if (material < 0 || material >= static_cast<int>(_m.materials.size())) return {};
        const auto& f = _m.materials[material].pbrMetallicRoughness.baseColorFactor;
        if (f.size() != 4) return {};
        return Color(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                     static_cast<float>(f[3]));
    }

    // The largest joint count of the skins a mesh is drawn with, so joint indices can be checked.
    size_t JointLimit(int mesh) const {
        // Zero when no node draws the mesh with a skin, which tells ReadPrimitive to leave joints
        // and weights aside.
        size_t limit = 0;
        for (const ModelNode& n : _asset.nodes)
            if (n.mesh == mesh && n.skin >= 0) limit = std::max(limit, _asset.skins[n.skin].joints.size());
        return limit;
    }

    void ReadMesh(int meshIndex) {
        const tinygltf::Mesh& mesh = _m.meshes[meshIndex];
        ModelMesh out;
        out.name = mesh.name.empty() ? "Mesh " + std::to_string(meshIndex) : mesh.name;
        const size_t jointLimit = JointLimit(meshIndex);
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const std::string where = "mesh '" + out.name + "' primitive " + std::to_string(p);
            const tinygltf::Primitive& prim = mesh.primitives[p];
            // The value -1 means that the file gave no mode, and it is treated as triangles here
            // and in Triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                prim.mode != TINYGLTF_MODE_TRIANGLE_FAN && prim.mode != -1) {
                Log::Warning(_asset.file + ": " + where + ": points and lines are not drawn; skipped");
                continue;
            }
            ModelPrimitive primitive;
            primitive.color = BaseColor(prim.material);
            // The name carries the primitive's index in the file, so it does not shift when an
            // earlier primitive was skipped.
            primitive.mesh = ReadPrimitive(prim, where, out.name + " " + std::to_string(p), jointLimit);
            out.primitives.push_back(std::move(primitive));
        }
        _asset.meshes.push_back(std::move(out));
    }

    int Attribute(const tinygltf::Primitive& prim, const char* name) const {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    }

    std::shared_ptr<SkinnedMesh> ReadPrimitive(const tinygltf::Primitive& prim, const std::string& where,
                                               const std::string& name, size_t jointLimit) {
        // Positions are the one required attribute, and their count sets the number of vertices
        // that the other attributes must match.
        const int position = Attribute(prim, "POSITION");
        if (position < 0) _r.Fail(where, "has no POSITION attribute");
        std::vector<float> pos = _r.Read(position, where + ": POSITION", {TINYGLTF_TYPE_VEC3}, kFloatOnly);
        const size_t count = pos.size() / 3;
        std::vector<SkinnedVertex> vertices(count);
        for (size_t i = 0; i < count; ++i)
            vertices[i].position = Mirror(Vector3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));

        // Called after each Read and before the loop over count, which would run past the end of a
        // shorter attribute.
        auto sameCount = [&](int accessor, const char* attr) {
            if (_r.Count(accessor) != count)
                _r.Fail(where, std::string(attr) + " has a different count than POSITION");
        };
        const int normal = Attribute(prim, "NORMAL");
        if (normal >= 0) {
            std::vector<float> n = _r.Read(normal, where + ": NORMAL", {TINYGLTF_TYPE_VEC3}, kFloatOnly);
            sameCount(normal, "NORMAL");
            for (size_t i = 0; i < count; ++i)
                vertices[i].normal = Mirror(Vector3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]));
        }
        if (const int color = Attribute(prim, "COLOR_0"); color >= 0) {
            std::vector<float> c =
                _r.Read(color, where + ": COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                        kFloatOrNormalized, true);
            sameCount(color, "COLOR_0");
            const size_t k = c.size() / count;
            for (size_t i = 0; i < count; ++i)
                vertices[i].color =
                    Vector4(c[i * k], c[i * k + 1], c[i * k + 2], k == 4 ? c[i * k + 3] : 1.0f);
        }
        const int joints = Attribute(prim, "JOINTS_0"), weights = Attribute(prim, "WEIGHTS_0");
        // Fails when exactly one of the two is present; both or neither is fine.
        if ((joints >= 0) != (weights >= 0)) _r.Fail(where, "JOINTS_0 and WEIGHTS_0 come together");
        if (joints >= 0 && jointLimit > 0) {
            std::vector<float> j =
                _r.Read(joints, where + ": JOINTS_0", {TINYGLTF_TYPE_VEC4},
                        {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            std::vector<float> w =
                _r.Read(weights, where + ": WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, kFloatOrNormalized, true);
            sameCount(joints, "JOINTS_0");
            sameCount(weights, "WEIGHTS_0");
            for (size_t i = 0; i < count; ++i) {
                SkinnedVertex& v = vertices[i];
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    // Exact, since the allowed types go up to 65535, well within what a float
                    // holds without rounding.
                    const auto index = static_cast<uint32_t>(j[i * 4 + k]);
                    const float weight = std::max(w[i * 4 + k], 0.0f);
                    // Only slots with weight are checked. Unused ones may hold leftover numbers,
                    // and these are replaced by joint 0 below so that no index out of range
                    // reaches the mesh.
                    if (weight > 0 && index >= jointLimit)
                        _r.Fail(where, "vertex " + std::to_string(i) + " names joint " +
                                           std::to_string(index) + " of a skin of " +
                                           std::to_string(jointLimit));
                    v.joints[k] = static_cast<uint16_t>(weight > 0 ? index : 0);
                    v.weights[k] = weight;
                    // Used below to bring the weights to a total of one: 0.5, 0.3, 0.1 and 0 add
                    // up to 0.9 and become about 0.556, 0.333, 0.111 and 0.
                    sum += weight;
                }
                // Exporters round weights; a vertex with none follows the first joint.
                v.weights = sum > 0 ? v.weights / sum : Vector4(1, 0, 0, 0);
            }
        }

        std::vector<uint32_t> indices;
        if (prim.indices >= 0) {
            indices = _r.ReadIndices(prim.indices, where + ": indices");
        } else {
            // Without an index list the vertices are used in the order they are stored.
            indices.resize(count);
            for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint32_t>(i);
        }
        // Comes before ComputeNormals, which looks up vertices by these numbers without checking
        // them.
        for (uint32_t i : indices)
            if (i >= count)
                _r.Fail(where,
                        "index " + std::to_string(i) + " is past the " + std::to_string(count) + " vertices");
        // Brings strips and fans into a plain triangle list first, since the corner swap that
        // follows works on groups of three: 0, 1, 2 becomes 0, 2, 1.
        indices = Triangles(indices, prim.mode);
        // Mirroring turns the winding around; swapping two corners turns it back.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
        // Has to follow the swap, because the direction of a computed normal depends on the order
        // of the corners. It replaces both vertices and indices, so it also precedes their move
        // into the mesh.
        if (normal < 0) ComputeNormals(vertices, indices);
        return std::make_shared<SkinnedMesh>(name, std::move(vertices), std::move(indices));
    }

    // A strip 0, 1, 2, 3, 4 becomes (0, 1, 2), (2, 1, 3), (2, 3, 4), with every second triangle
    // reordered so that all face the same way. A fan 0, 1, 2, 3 becomes (0, 1, 2), (0, 2, 3).
    // Fewer than three indices give an empty list.
    static std::vector<uint32_t> Triangles(const std::vector<uint32_t>& in, int mode) {
        if (mode == TINYGLTF_MODE_TRIANGLES || mode == -1) {
            std::vector<uint32_t> out = in;
            // Cuts off an incomplete last triangle: 7 indices become 6.
            out.resize(out.size() / 3 * 3);
            return out;
        }
        std::vector<uint32_t> out;
        for (size_t i = 2; i < in.size(); ++i) {
            if (mode == TINYGLTF_MODE_TRIANGLE_FAN)
                out.insert(out.end(), {in[0], in[i - 1], in[i]});
            else if (i % 2 == 0)
                out.insert(out.end(), {in[i - 2], in[i - 1], in[i]});
            else
                out.insert(out.end(), {in[i - 1], in[i - 2], in[i]});
        }
        return out;
    }

    // Flat normals, as the format asks for meshes without them: each corner gets its face's.
    static void ComputeNormals(std::vector<SkinnedVertex>& v, std::vector<uint32_t>& indices) {
        std::vector<SkinnedVertex> flat;
        flat.reserve(indices.size());
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            // Copies, not references: a vertex shared by several faces needs a different normal in
            // each.
            SkinnedVertex a = v[indices[t]], b = v[indices[t + 1]], c = v[indices[t + 2]];
            Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            const float len = glm::length(n);
            // A triangle without area has no direction, so it gets straight up instead of a
            // division by zero.
            n = len > 0 ? n / len : Vector3(0, 1, 0);
            a.normal = b.normal = c.normal = n;
            flat.insert(flat.end(), {a, b, c});
        }
        v = std::move(flat);
        // Every corner now has its own vertex, so the indices simply count up. A quad of 4
        // vertices and 6 indices ends up with 6 vertices.
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    }

    void ReadAnimation(int a) {
        const tinygltf::Animation& anim = _m.animations[a];
        AnimationClip clip;
        // Unnamed animations are given their index in the file as a name, so they can still be
        // told apart.
        clip.name = anim.name.empty() ? "Animation " + std::to_string(a) : anim.name;
        const std::string where = "animation '" + clip.name + "'";
        for (size_t c = 0; c < anim.channels.size(); ++c) {
            const tinygltf::AnimationChannel& ch = anim.channels[c];
            const std::string at = where + " channel " + std::to_string(c);
            AnimationTrack track;
            if (ch.target_path == "translation")
                track.path = TrackPath::Translation;
            else if (ch.target_path == "rotation")
                track.path = TrackPath::Rotation;
            else if (ch.target_path == "scale")
                track.path = TrackPath::Scale;
            else if (ch.target_path == "weights") {
                Log::Warning(_asset.file + ": " + at + ": morph target weights are not animated; skipped");
                continue;
            } else {
                _r.Fail(at, "unknown target path '" + ch.target_path + "'");
            }
            if (ch.target_node < 0) continue;  // targets something an extension defines
            if (ch.target_node >= static_cast<int>(_m.nodes.size()))
                _r.Fail(at, "target node does not exist");
            if (_newIndex[ch.target_node] < 0) continue;  // a node of another scene
            track.node = _newIndex[ch.target_node];
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
                _r.Fail(at, "sampler does not exist");
            const tinygltf::AnimationSampler& s = anim.samplers[ch.sampler];
            if (s.interpolation == "STEP")
                track.interpolation = TrackInterpolation::Step;
            else if (s.interpolation == "CUBICSPLINE")
                track.interpolation = TrackInterpolation::CubicSpline;
            else if (s.interpolation == "LINEAR" || s.interpolation.empty())
                track.interpolation = TrackInterpolation::Linear;
            else
                _r.Fail(at, "unknown interpolation '" + s.interpolation + "'");
            track.times = _r.Read(s.input, at + ": input", {TINYGLTF_TYPE_SCALAR}, kFloatOnly);
            for (size_t k = 0; k < track.times.size(); ++k) {
                // Sample searches the times by bisection, which needs them sorted, and a NaN would
                // break the ordering. Equal neighbours are allowed.
                if (!std::isfinite(track.times[k]) || (k > 0 && track.times[k] < track.times[k - 1]))
                    _r.Fail(at, "key times must be finite and ascending");
            }
            const bool rotation = track.path == TrackPath::Rotation;
            const int width = rotation ? 4 : 3;
            std::vector<float> values =
                _r.Read(s.output, at + ": output", {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3},
                        rotation ? kAnyNormalized : kFloatOnly, rotation);
            // A cubic key holds an in-tangent, a value and an out-tangent, so 5 keys of a cubic
            // rotation need 15 values, or 60 floats. Sample indexes the values by key without
            // checking, which is why the count has to match exactly.
            const size_t perKey = track.interpolation == TrackInterpolation::CubicSpline ? 3 : 1;
            if (values.size() / width != track.times.size() * perKey)
                _r.Fail(at, "output has " + std::to_string(values.size() / width) + " values for " +
                                std::to_string(track.times.size()) + " keys");
            track.values.resize(values.size() / width);
            // Applies the same sign changes as the Mirror functions, in the track's x, y, z, w
            // order. Flipping signs is linear, so the tangents of cubic tracks go through it
            // unchanged in meaning.
            for (size_t k = 0; k < track.values.size(); ++k) {
                const float* v = &values[k * width];
                if (rotation)
                    track.values[k] = Vector4(v[0], -v[1], -v[2], v[3]);
                else if (track.path == TrackPath::Translation)
                    track.values[k] = Vector4(-v[0], v[1], v[2], 0);
                else
                    track.values[k] = Vector4(v[0], v[1], v[2], 0);
            }
            // The clip lasts as long as its longest track. A track without keys adds nothing to
            // the duration but is still kept.
            if (!track.times.empty()) clip.duration = std::max(clip.duration, track.times.back());
            clip.tracks.push_back(std::move(track));
        }
        // Stored even when all its channels were skipped, so clip indices match the file's
        // animations.
        _asset.clips.push_back(std::move(clip));
    }

    const tinygltf::Model& _m;
    Reader _r;
    ModelAsset _asset;
    std::vector<int> _newIndex;  // glTF node -> asset node
};

}  // namespace

ModelAsset GltfLoader::Load(const std::filesystem::path& path, const std::string& displayName) {
    std::string bytes, why;
    if (!Files::ReadRegular(path, bytes, why)) throw ModelLoadError(displayName + ": " + why);
    const std::string ext = path.extension().string();
    // Exactly these two spellings select the binary format; any other extension is read as JSON
    // text.
    const bool binary = ext == ".glb" || ext == ".GLB";
    // The JSON is read here first: its nesting is bounded (the library converts extras and
    // extensions recursively) and its images are dropped, since nothing draws them.
    std::string_view jsonText = bytes, binChunk;
    // On success both views point into bytes, which therefore must stay unchanged until JoinGlb
    // has copied the binary part.
    if (binary && !SplitGlb(bytes, jsonText, binChunk))
        throw ModelLoadError(displayName + ": not a binary glTF file (a header or chunk is broken)");
    nlohmann::json doc;
    std::string error;
    if (!Json::TryParse(jsonText, doc, error)) throw ModelLoadError(displayName + ": " + error);
    if (!doc.is_object()) throw ModelLoadError(displayName + ": not a glTF file (no JSON object)");
    DropImages(doc);
    const std::string json = doc.dump();

    // The model's own path is resolved first, so for a linked model this is the folder of the
    // link's target. The callbacks get its address, so it has to live until parsing is done.
    Folder folder{std::filesystem::weakly_canonical(std::filesystem::absolute(path)).parent_path()};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &folder});
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    // Relative buffer names in the file are resolved against this folder.
    const std::string base = folder.path.string();
    if (binary) {
        const std::string glb = JoinGlb(json, binChunk);
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn,
                                         reinterpret_cast<const unsigned char*>(glb.data()),
                                         static_cast<unsigned>(glb.size()), base);
    } else {
        ok = loader.LoadASCIIFromString(&model, &err, &warn, json.data(), static_cast<unsigned>(json.size()),
                                        base);
    }
    if (!ok) {
        // Falls back to the warnings when the library gave no error text, and trims trailing line
        // breaks so the message ends cleanly.
        std::string what = err.empty() ? warn : err;
        while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
        throw ModelLoadError(displayName + ": " + (what.empty() ? "not a glTF file" : what));
    }
    // Builder only refers to the parsed model, which stays alive here until the finished asset has
    // been moved out.
    return Builder(model, displayName).Build();
}

}  // namespace Engine::Anim
