// The browser's lasting storage for the game's files: the folder where SDL keeps a program's files
// ("/libsdl", the save and the analytics file) is mounted on IndexedDB by the page before the game
// starts. Writes land in memory first; PersistChanges, once a frame, sends them to IndexedDB as soon
// as a file there changed (and the page sends them again when it is hidden or closed), so closing
// the tab right after a level loses nothing.
#pragma once

namespace Engine::Services::WebStorage {

/// Sends the files to IndexedDB when one changed, was added or removed since the last time.
/// Cheap when nothing changed (a look at a handful of files); never waits for the database.
void PersistChanges();

}  // namespace Engine::Services::WebStorage
