// The two file operations the disk writer runs, each whole on its own: a replacement that a kill at
// any moment leaves either old or new, and an append of whole lines that leaves no part of a line
// behind. Both create the file's folder when it is missing. Blocking; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::Services::DiskFiles {

/// Writes `bytes` to "<file>.tmp", flushes it to the disk, renames it over `file` and flushes the
/// folder. On failure returns false with `why`: `file` is untouched and the temporary removed.
bool Replace(const std::filesystem::path& file, std::string_view bytes, std::string& why);

/// Appends `lines` (ending in a line break) to `file`. A file that does not end in a line break has
/// a torn last line (a write cut short by a crash or a full disk): its bytes after the last line
/// break are first moved to "<file>.torn" (appended there as a line of their own) and `note` says
/// so, so new lines never join them. An append that fails is cut off again: the file keeps whole
/// lines only. On failure returns false with `why`.
bool AppendLines(const std::filesystem::path& file, std::string_view lines, std::string& why,
                 std::string& note);

/// "<file>.torn": where AppendLines keeps a torn last line.
std::filesystem::path TornPath(const std::filesystem::path& file);

}  // namespace Engine::Services::DiskFiles
