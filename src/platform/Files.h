#pragma once
// Whole-file helpers for save files. The persistent folder is the "saves" subfolder of the
// engine's data folder (EngineOptions::dataDir), the cache folder its "cache" subfolder, so
// that a run with --data-dir keeps everything it writes in one place and no save file name
// can reach the preference store. Every failure is thrown as a
// FileError that names the file and the reason.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, std::error_code code) : std::runtime_error(what), code_(code) {}
    const std::error_code& code() const { return code_; }

private:
    std::error_code code_;
};

namespace Files {

// The running engine's folder for save and object files; created on first use. Throws when
// no engine is running.
std::filesystem::path PersistentDataPath();
// A folder the game may clear at any time; created on first use.
std::filesystem::path TemporaryCachePath();

// True for a regular file (or a link to one); never throws.
bool Exists(const std::filesystem::path& file);
// Deleting a file that is not there is not an error.
void Delete(const std::filesystem::path& file);
// Fails when `from` is not a file or when `to` already exists; never replaces anything.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);
// Replaces the file as a whole: a temporary file in the same folder is written, flushed to
// the disk and renamed over the old one, so a failure leaves the old content (or no file)
// and no partial file behind. The folder must exist.
void WriteAllText(const std::filesystem::path& file, std::string_view text);
// The whole file as bytes (UTF-8 text), without a leading UTF-8 byte-order mark.
std::string ReadAllText(const std::filesystem::path& file);

}  // namespace Files
}  // namespace platform
