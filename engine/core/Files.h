// Reading a file of the player's or the game's whole, without ever blocking on something that is
// not a file (a pipe would block the read for ever, a device never end).
#pragma once

#include <filesystem>
#include <string>

namespace Engine::Files {

/// Reads `path` whole into `out` when it is a regular file (a link to one counts). False with `why`
/// ("file not found", "not a regular file", or the system's reason: no permission, a read error).
bool ReadRegular(const std::filesystem::path& path, std::string& out, std::string& why);

}  // namespace Engine::Files
