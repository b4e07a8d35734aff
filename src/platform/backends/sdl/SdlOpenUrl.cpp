// Handing an address to the system's browser, mail program or store.
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <thread>

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#define PAIRS_OPEN_URL_WITH_XDG 1
#endif

#include "platform/Log.h"

namespace platform {

bool SdlBackend::OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Error("OpenURL: no address given");
        return false;
    }
    if (url[0] == '-') {
        // It would reach xdg-open as an option.
        Log::Error("OpenURL: refusing an address that starts with '-': " + url);
        return false;
    }
#ifdef PAIRS_OPEN_URL_WITH_XDG
    // Straight to xdg-open with an argument vector: the address never meets a shell.
    std::string prog = "xdg-open", arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Error(std::string("OpenURL: ") + std::strerror(errno));
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        Log::Error(std::string("OpenURL: could not start xdg-open: ") + std::strerror(err));
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        close(report[0]);
        execvp(argv[0], argv);
        int err = errno;
        ssize_t unused = write(report[1], &err, sizeof err);
        (void)unused;
        _exit(127);
    }
    close(report[1]);
    // The child is reaped off the frame loop; failures end up in the log.
    std::thread([pid, fd = report[0], url] {
        int err = 0;
        ssize_t n;
        do n = read(fd, &err, sizeof err);
        while (n < 0 && errno == EINTR);
        close(fd);
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (n == ssize_t(sizeof err)) {
            Log::Error("Could not open " + url + ": xdg-open could not be started (" + std::strerror(err) + ")");
        } else if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            Log::Error("Could not open " + url + ": xdg-open exited with status " + std::to_string(WEXITSTATUS(status)));
        } else if (r == pid && WIFSIGNALED(status)) {
            Log::Error("Could not open " + url + ": xdg-open was killed by signal " + std::to_string(WTERMSIG(status)));
        }
    }).detach();
    return true;
#else
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
#endif
}

}  // namespace platform
