#pragma once
// The browser build keeps preferences and save files in /data, a folder the page mounts on the
// browser's persistent storage (IndexedDB) and fills before the game starts. Writes land in
// memory first; FlushStorage copies them out.
namespace platform::web {

// When something under /data changed since the last call, starts copying it to persistent
// storage and returns true: resume() is called once the copy is done (or failed, which is
// logged). Returns false, and never calls resume, when there is nothing to write.
bool FlushStorage(void (*resume)());

}  // namespace platform::web
