// Per-scene save files.
#include "utils/IOUtils.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "utils/XMLSerialization.h"

namespace pairs {

// Builds a save file's path from the active scene's name and a suffix, and runs the file
// operations on that path. Each operation asks for the path anew, so it acts on the scene that is
// active at the time of the call. SaveFileExists turns a path error into false and DeleteSaveFile
// logs it, while saving, loading and renaming let it through to the caller.
std::string IOUtils::FileSuffixToPath(const std::string& sFileSuffix) {
    platform::Engine* e = platform::Engine::Current();
    if (!e)
        throw platform::FileError("there is no save file: no engine is running",
                                  std::make_error_code(std::errc::no_such_file_or_directory));
    return XMLSerialization::PersistentPath("save_" + e->activeSceneName() + sFileSuffix + ".xml");
}

bool IOUtils::SaveFileExists() { return SaveFileExists(""); }

// Callers guard their loads with this, so a suffix that makes no file name inside the
// folder (or no running engine) answers "no such file" rather than throwing.
bool IOUtils::SaveFileExists(const std::string& sFileSuffix) {
    try {
        return platform::Files::Exists(FileSuffixToPath(sFileSuffix));
    } catch (const platform::FileError&) {
        return false;
    }
}

void IOUtils::DeleteSaveFile() { DeleteSaveFile(""); }

void IOUtils::DeleteSaveFile(const std::string& sFileSuffix) {
    // The path is built inside the try as well, so a missing engine ends up in the log just like a
    // failed delete.
    try {
        platform::Files::Delete(FileSuffixToPath(sFileSuffix));
    } catch (const std::exception& e) {
        platform::Log::Info(e.what());
    }
}

void IOUtils::SaveToFile(const std::string& sData) { SaveToFile(sData, ""); }

void IOUtils::SaveToFile(const std::string& sData, const std::string& sFileSuffix) {
    XMLSerialization::CreateXML(FileSuffixToPath(sFileSuffix), sData);
}

std::string IOUtils::LoadXMLDataFromFile(const std::string& sFileSuffix) {
    return XMLSerialization::LoadXML(FileSuffixToPath(sFileSuffix));
}

void IOUtils::RenameSaveFile(const std::string& sOldFileSuffix, const std::string& sNewFileSuffix) {
    std::string from = FileSuffixToPath(sOldFileSuffix);
    // Returns before the new path is built, so a new suffix that makes no valid name goes
    // unreported when there is no old file.
    if (!platform::Files::Exists(from)) return;
    platform::Files::Move(from, FileSuffixToPath(sNewFileSuffix));
}

}  // namespace pairs
