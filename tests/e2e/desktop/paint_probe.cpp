// The paint probe of the desktop test and of the desktop start benchmark.
// Starts a desktop program and watches its top-level windows on the X
// display from the moment it is launched: when each window is mapped and
// unmapped, and when its pixels first show content. Content is told by
// "ink": pixels that differ sharply from their neighbour two pixels to the
// right (text, icons, borders). A page's background gradient has none; a
// flat or gradient-only window counts as empty.
//
//   tolvane-paint-probe [options] -- <command> [args...]
//     --watch TITLE      report the window of this title (repeatable)
//     --ink TITLE=N      content for that window means at least N ink pixels
//                        (default 400)
//     --until TITLE      stop once that window shows content ...
//     --settle MS        ... and has been watched that much longer (1500)
//     --timeout MS       give up after this long (60000)
//     --interval MS      between two looks at the pixels (15)
//     --trace            one line per look at each mapped window
//     --shot PREFIX      the pixels of each window when its content is first
//                        seen, as PREFIX<title>.ppm
//
// Prints one line per watched window:
//   WINDOW "<title>" map=<ms> drawn=<ms> content=<ms> maps=<n> unmaps=<n>
//          empty=<ms> hidden_empty=<0|1> ink=<max> first_ink=<n>
// (map, drawn and content -1 when never; drawn = the first look with any ink
// at all, first_ink its ink: a window whose first drawn look is its content
// never showed a half-drawn page or a loader before it; empty = the time it
// was mapped without content; hidden_empty = it was unmapped at least once
// while showing no content), then
//   END until=<ms or -1> exit=<code or signal>
// The program is sent SIGTERM at the end and waited for.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;

long elapsed_ms() {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count());
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

struct Options {
    std::vector<std::string> watch;
    std::map<std::string, long> ink;
    std::string until;
    long settle_ms = 1500;
    long timeout_ms = 60000;
    long interval_ms = 15;
    bool trace = false;
    std::string shot;
    std::vector<char*> command;
};

struct Watched {
    long first_map = -1;
    long first_drawn = -1;
    long first_ink = 0;
    long first_content = -1;
    int maps = 0;
    int unmaps = 0;
    long empty_ms = 0;
    bool hidden_empty = false;
    long max_ink = 0;
    // The state since the last look.
    bool mapped = false;
    bool content = false;
    long since = 0;
};

// The X windows under the root, by id: their title once known.
struct Tracked {
    std::string title;
    bool mapped = false;
};

std::string window_title(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    if (!title.empty()) return title;
    // GTK always sets the UTF-8 name as well.
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Writes a 32-bit image as a binary PPM file.
void save_ppm(const XImage* image, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                          static_cast<long>(y) * image->bytes_per_line;
        for (int x = 0; x < image->width; ++x) {
            const unsigned char rgb[3] = {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    std::fclose(out);
}

// Counts the ink pixels of a 32-bit image, on every second row.
long count_ink(const XImage* image) {
    long ink = 0;
    const int w = image->width;
    const int h = image->height;
    for (int y = 0; y < h; y += 2) {
        const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                          static_cast<long>(y) * image->bytes_per_line;
        for (int x = 0; x + 2 < w; ++x) {
            const unsigned char* a = row + x * 4;
            const unsigned char* b = a + 8;
            int diff =
                std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            if (diff > 48) ++ink;
        }
    }
    return ink;
}

class Grabber {
  public:
    explicit Grabber(Display* display) : display_(display) {
        shm_ = XShmQueryExtension(display) == True;
    }
    ~Grabber() { release(); }

    // The ink of the window now, or none when it cannot be read; with a
    // path, the pixels are also written there.
    std::optional<long> ink(Window window, const std::string& shot = {}) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
        if (attributes.map_state != IsViewable || attributes.depth < 24) return std::nullopt;
        const int w = attributes.width;
        const int h = attributes.height;
        if (shm_ && ensure(attributes.visual, attributes.depth, w, h)) {
            if (!XShmGetImage(display_, window, image_, 0, 0, AllPlanes)) return std::nullopt;
            if (!shot.empty()) save_ppm(image_, shot);
            return count_ink(image_);
        }
        XImage* image = XGetImage(display_, window, 0, 0, w, h, AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        long ink = image->bits_per_pixel == 32 ? count_ink(image) : 0;
        if (!shot.empty() && image->bits_per_pixel == 32) save_ppm(image, shot);
        XDestroyImage(image);
        return ink;
    }

  private:
    bool ensure(Visual* visual, int depth, int w, int h) {
        if (image_ && image_->width == w && image_->height == h && image_->depth == depth) {
            return true;
        }
        release();
        image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &info_, w, h);
        if (!image_) return false;
        info_.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * h, IPC_CREAT | 0600);
        if (info_.shmid < 0) {
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
        info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        info_.readOnly = False;
        XShmAttach(display_, &info_);
        XSync(display_, False);
        shmctl(info_.shmid, IPC_RMID, nullptr);
        return true;
    }
    void release() {
        if (!image_) return;
        XShmDetach(display_, &info_);
        XSync(display_, False);
        shmdt(info_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }

    Display* display_;
    bool shm_ = false;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--") {
            for (int j = i + 1; j < argc; ++j) options.command.push_back(argv[j]);
            break;
        } else if (arg == "--watch") {
            options.watch.push_back(value());
        } else if (arg == "--ink") {
            std::string pair = value();
            auto eq = pair.rfind('=');
            if (eq == std::string::npos) return false;
            options.ink[pair.substr(0, eq)] = std::atol(pair.c_str() + eq + 1);
        } else if (arg == "--until") {
            options.until = value();
        } else if (arg == "--settle") {
            options.settle_ms = std::atol(value().c_str());
        } else if (arg == "--timeout") {
            options.timeout_ms = std::atol(value().c_str());
        } else if (arg == "--interval") {
            options.interval_ms = std::max(1L, std::atol(value().c_str()));
        } else if (arg == "--shot") {
            options.shot = value();
        } else if (arg == "--trace") {
            options.trace = true;
        } else {
            return false;
        }
    }
    return !options.command.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tolvane-paint-probe [--watch TITLE]... [--ink TITLE=N]... "
                     "[--until TITLE] [--settle MS] [--timeout MS] [--interval MS] [--trace] "
                     "-- command [args...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tolvane-paint-probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    auto grabber_owner = std::make_unique<Grabber>(display);
    Grabber& grabber = *grabber_owner;

    std::map<std::string, Watched> watched;
    for (const auto& title : options.watch) watched[title];
    std::map<Window, Tracked> windows;

    g_start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execvp(options.command[0], options.command.data());
        std::perror("exec");
        _exit(127);
    }
    if (child < 0) return 2;

    auto on_map_change = [&](Window id, bool mapped, long now) {
        Tracked& tracked = windows[id];
        if (tracked.title.empty()) tracked.title = window_title(display, id);
        tracked.mapped = mapped;
        auto it = watched.find(tracked.title);
        if (it == watched.end()) return;
        Watched& w = it->second;
        if (mapped && !w.mapped) {
            ++w.maps;
            if (w.first_map < 0) w.first_map = now;
            w.mapped = true;
            w.content = false;
            w.since = now;
        } else if (!mapped && w.mapped) {
            ++w.unmaps;
            if (!w.content) {
                w.empty_ms += now - w.since;
                w.hidden_empty = true;
            }
            w.mapped = false;
            w.content = false;
        }
    };

    long until_at = -1;
    int status = 0;
    bool exited = false;
    long next_look = 0;
    for (;;) {
        long now = elapsed_ms();
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            now = elapsed_ms();
            if (event.type == MapNotify) on_map_change(event.xmap.window, true, now);
            if (event.type == UnmapNotify) on_map_change(event.xunmap.window, false, now);
            if (event.type == DestroyNotify) {
                on_map_change(event.xdestroywindow.window, false, now);
                windows.erase(event.xdestroywindow.window);
            }
        }
        if (now >= next_look) {
            for (auto& [id, tracked] : windows) {
                if (!tracked.mapped) continue;
                if (tracked.title.empty()) tracked.title = window_title(display, id);
                auto it = watched.find(tracked.title);
                if (it == watched.end()) continue;
                Watched& w = it->second;
                if (!w.mapped) on_map_change(id, true, now);
                std::optional<long> ink = grabber.ink(id);
                long looked = elapsed_ms();
                if (!ink) continue;
                auto limit = options.ink.find(tracked.title);
                bool content = *ink >= (limit != options.ink.end() ? limit->second : 400);
                w.max_ink = std::max(w.max_ink, *ink);
                if (*ink > 0 && w.first_drawn < 0) {
                    w.first_drawn = looked;
                    w.first_ink = *ink;
                }
                if (!w.content) w.empty_ms += looked - w.since;
                if (content && w.first_content < 0) {
                    w.first_content = looked;
                    if (!options.shot.empty()) {
                        std::string name = tracked.title;
                        for (char& c : name) {
                            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
                        }
                        (void)grabber.ink(id, options.shot + name + ".ppm");
                    }
                }
                w.content = content;
                w.since = looked;
                if (options.trace) {
                    std::printf("LOOK %ld \"%s\" ink=%ld\n", looked, tracked.title.c_str(), *ink);
                }
            }
            next_look = elapsed_ms() + options.interval_ms;
            if (until_at < 0 && !options.until.empty()) {
                auto it = watched.find(options.until);
                if (it != watched.end() && it->second.first_content >= 0) {
                    until_at = it->second.first_content;
                }
            }
        }
        now = elapsed_ms();
        if (until_at >= 0 && now - until_at >= options.settle_ms) break;
        if (now >= options.timeout_ms) break;
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::max(1L, next_look - elapsed_ms())));
    }
    long end = elapsed_ms();
    for (auto& [title, w] : watched) {
        if (w.mapped && !w.content) w.empty_ms += end - w.since;
        std::printf(
            "WINDOW \"%s\" map=%ld drawn=%ld content=%ld maps=%d unmaps=%d empty=%ld "
            "hidden_empty=%d ink=%ld first_ink=%ld\n",
            title.c_str(), w.first_map, w.first_drawn, w.first_content, w.maps, w.unmaps,
            w.empty_ms, w.hidden_empty ? 1 : 0, w.max_ink, w.first_ink);
    }
    if (!exited) {
        kill(child, SIGTERM);
        for (int i = 0; i < 300 && waitpid(child, &status, WNOHANG) != child; ++i) usleep(100000);
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }
    std::printf("END until=%ld exit=%s%d\n", until_at, WIFSIGNALED(status) ? "signal " : "",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    std::fflush(stdout);
    grabber_owner.reset();
    XCloseDisplay(display);
    return 0;
}
