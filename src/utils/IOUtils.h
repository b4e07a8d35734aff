#pragma once
// Per-scene save files: persistent folder + "/save_" + current scene name + suffix + ".xml".
// A file written in one scene is therefore not found from another. Faults reach the caller
// as platform::FileError, except in DeleteSaveFile, which logs them.
#include <string>

namespace pairs {

class IOUtils {
public:
    static std::string FileSuffixToPath(const std::string& sFileSuffix);
    static bool SaveFileExists();
    static bool SaveFileExists(const std::string& sFileSuffix);
    static void DeleteSaveFile();
    static void DeleteSaveFile(const std::string& sFileSuffix);
    static void SaveToFile(const std::string& sData);
    static void SaveToFile(const std::string& sData, const std::string& sFileSuffix);
    static std::string LoadXMLDataFromFile(const std::string& sFileSuffix);
    // Does nothing when there is no old file; fails when the new one exists already.
    static void RenameSaveFile(const std::string& sOldFileSuffix, const std::string& sNewFileSuffix);
};

}  // namespace pairs
