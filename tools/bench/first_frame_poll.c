/* The first frame as a player sees it: starts a program on an X display and polls the screen
   every 2 ms until a block of pixels in its middle is no longer the bare root window. Prints the
   milliseconds from just before exec to that first picture, then ends the program.
   Usage: first_frame_poll PROGRAM [ARGS...]   (DISPLAY must name a running X server) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

enum { kSide = 32, kTimeoutMs = 10000 };

/* Whether any pixel of the block differs from the root's own colour. */
static int shows_something(Display* d, Window root, int x, int y, unsigned long bare) {
    XImage* im = XGetImage(d, root, x, y, kSide, kSide, AllPlanes, ZPixmap);
    if (!im) return 0;
    int differs = 0;
    for (int j = 0; j < kSide && !differs; ++j)
        for (int i = 0; i < kSide && !differs; ++i) differs = XGetPixel(im, i, j) != bare;
    XDestroyImage(im);
    return differs;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    int x = sw / 2 - kSide / 2, y = sh / 2 - kSide / 2;
    XImage* first = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!first) return 2;
    unsigned long bare = XGetPixel(first, 0, 0);
    XDestroyImage(first);
    if (shows_something(d, root, x, y, bare)) {
        fprintf(stderr, "the middle of the screen is not bare before the start\n");
        return 2;
    }

    double t0 = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double seen = -1;
    int status = 0;
    while (now_ms() - t0 < kTimeoutMs) {
        if (shows_something(d, root, x, y, bare)) {
            seen = now_ms() - t0;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        usleep(2000);
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    XCloseDisplay(d);
    if (seen < 0) {
        fprintf(stderr, "no picture within %d ms\n", kTimeoutMs);
        return 1;
    }
    printf("%.1f\n", seen);
    return 0;
}
