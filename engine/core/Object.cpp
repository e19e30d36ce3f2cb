/*
 * Hands out ids from 1 upwards and empties the shared life token on destruction.
 */
#include "engine/core/Object.h"

namespace Engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : _id(g_nextId++), _life(std::make_shared<ObjectLife>()) {
    _life->object = this;
}

Object::~Object() {
    _life->object = nullptr;
}

}  // namespace Engine
