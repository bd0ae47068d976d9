// Watches a window of the X server for a pixel of one colour, for bench/measure_running.sh:
//   kolmira_pixel_watch WINDOW RRGGBB [--absent] [--except=X,Y,W,H] [seconds]
// Prints "ready" once it watches, then, as soon as a grab of the window holds the colour (or,
// with --absent, no longer holds it), the wall-clock time at which that grab came back, in
// nanoseconds since the epoch (comparable with `date +%s%N`), and the time between the grabs,
// which bounds how early the colour may have shown; exits 1 when the time runs out first. Grabs
// go through shared memory, so one costs a few milliseconds even for a large window. --except
// leaves out a rectangle of the window (window pixels), where another window lies over it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

bool Holds(const XImage* image, std::uint32_t rgb, const Box& except) {
  for (int y = 0; y < image->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      if ((row[x] & 0xFFFFFFu) == rgb && !except.Contains(x, y)) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WINDOW RRGGBB [--absent] [--except=X,Y,W,H] [seconds]\n",
                 argv[0]);
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const auto rgb = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
  bool absent = false;
  double seconds = 10.0;
  Box except;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--absent") {
      absent = true;
    } else if (arg.rfind("--except=", 0) == 0) {
      std::sscanf(arg.c_str() + 9, "%d,%d,%d,%d", &except.x, &except.y, &except.w, &except.h);
    } else {
      seconds = std::atof(argv[i]);
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "no X display with shared memory\n");
    return 2;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.depth < 24) {
    std::fprintf(stderr, "no window %s of 24 bits\n", argv[1]);
    return 2;
  }
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(
      display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr, &shm,
      static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
                     IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  XSync(display, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);  // goes when both sides detach

  std::printf("ready\n");
  std::fflush(stdout);
  const std::int64_t end = NowNs() + static_cast<std::int64_t>(seconds * 1e9);
  int result = 1;
  std::int64_t last = NowNs();
  while (last < end) {
    if (!XShmGetImage(display, window, image, 0, 0, AllPlanes)) break;
    const std::int64_t back = NowNs();
    if (Holds(image, rgb, except) != absent) {
      std::printf("%lld %lld\n", static_cast<long long>(back), static_cast<long long>(back - last));
      result = 0;
      break;
    }
    last = back;
  }
  XShmDetach(display, &shm);
  shmdt(shm.shmaddr);
  XDestroyImage(image);
  XCloseDisplay(display);
  return result;
}
