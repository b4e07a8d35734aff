// Whole-file helpers and the persistent and cache folders.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const char* action, const std::string& what, int err) {
    std::error_code code(err, std::generic_category());
    throw FileError(std::string("cannot ") + action + " " + what + ": " + code.message(), code);
}
[[noreturn]] void Fail(const char* action, const std::filesystem::path& file, int err) {
    Fail(action, file.string(), err);
}

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Durability of the rename itself; a folder that can't be opened or flushed is no reason
// to report a write that did reach the file as failed.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

namespace Files {

namespace {
std::filesystem::path DataSubfolder(const char* name) {
    Engine* e = Engine::Current();
    if (!e)
        throw FileError(std::string("there is no ") + name + " folder: no engine is running",
                        std::make_error_code(std::errc::no_such_file_or_directory));
    auto dir = e->options().dataDir / name;
    // A folder that can't be made shows up as a clear error on the first write into it.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}
}  // namespace

// Save and object files get a folder of their own: file names can't hold "/", so none of
// them reaches the preference store or the cache beside it in the data folder.
std::filesystem::path PersistentDataPath() { return DataSubfolder("saves"); }

std::filesystem::path TemporaryCachePath() { return DataSubfolder("cache"); }

bool Exists(const std::filesystem::path& file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Delete(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0) return;
    // ENOTDIR: a part of the folder path is a file, so this file is not there either.
    if (errno == ENOENT || errno == ENOTDIR) return;
    Fail("delete", file, errno);
}

void Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) Fail("move", from, errno);
    if (!S_ISREG(st.st_mode)) Fail("move", from, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EXDEV) Fail("move", from.string() + " to " + to.string(), err);
#endif
    // A file system without the no-replace rename: test first, then move.
    struct stat target;
    if (::lstat(to.c_str(), &target) == 0) Fail("move", from.string() + " to " + to.string(), EEXIST);
    if (std::rename(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) Fail("move", from.string() + " to " + to.string(), errno);
    // Another file system: copy, then remove the original.
    std::error_code ec;
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec))
        Fail("move", from.string() + " to " + to.string(), ec.value());
    if (::unlink(from.c_str()) != 0) Fail("remove the moved file", from, errno);
}

void WriteAllText(const std::filesystem::path& file, std::string_view text) {
    auto folder = file.parent_path();
    // Hidden, next to the target (a rename only replaces atomically within one file system),
    // and unique, so that two writers never share a temporary file.
    std::string leaf = file.filename().string().substr(0, 200);
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." + leaf + ".XXXXXX";
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');

    Fd f;
    f.fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (f.fd < 0) Fail("write", file, errno);
    auto fail = [&](int err) {
        if (f.fd >= 0) ::close(f.release());
        ::unlink(tmp.data());
        Fail("write", file, err);
    };
    if (::fchmod(f.fd, 0644) != 0) fail(errno);
    if (!WriteAll(f.fd, text)) fail(errno);
    if (::fsync(f.fd) != 0) fail(errno);
    if (::close(f.release()) != 0) fail(errno);
    if (std::rename(tmp.data(), file.c_str()) != 0) fail(errno);
    SyncFolder(folder);
}

std::string ReadAllText(const std::filesystem::path& file) {
    Fd f;
    f.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) Fail("read", file, errno);
    struct stat st;
    if (::fstat(f.fd, &st) != 0) Fail("read", file, errno);
    if (S_ISDIR(st.st_mode)) Fail("read", file, EISDIR);
    std::string out;
    if (st.st_size > 0) out.reserve(size_t(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read", file, errno);
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return out;
}

}  // namespace Files
}  // namespace platform
