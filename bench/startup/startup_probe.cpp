// Times one start of a program to its window on the X display: started here, watched from the
// X server's side. "Frame" is when a patch of the window's control panel shows what it finally
// shows, for good; "map" when a patch of the map viewport does (never before the frame) (for a window without a map, the
// same patch as the frame). What the window finally shows is taken once it has stood still for
// half a second. Prints "<frame ms> <map ms>" from the start; exits 1 with a line on stderr when
// the window does not come or settle within 20 s.
//   startup_probe <frame x> <y> <map x> <y> -- <program> [argument]...
// (patch corners in the window, each patch 32 x 32 pixels)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPatch = 32;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The patch's pixels, or empty while the window cannot be read (not yet viewable).
std::string patch(xcb_connection_t* c, xcb_window_t w, int x, int y) {
  xcb_generic_error_t* error = nullptr;
  std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, x, y, kPatch, kPatch,
                                           ~0u),
                          &error),
      &free);
  free(error);
  if (!image) return {};
  return std::string(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                     static_cast<size_t>(xcb_get_image_data_length(image.get())));
}

struct Sample {
  double ms;
  std::string frame, map;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
    std::fprintf(stderr, "usage: startup_probe <frame x> <y> <map x> <y> -- <program> [arg]...\n");
    return 2;
  }
  const int fx = std::atoi(argv[1]), fy = std::atoi(argv[2]);
  const int mx = std::atoi(argv[3]), my = std::atoi(argv[4]);
  // A display just started may take a moment to accept connections.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  for (int k = 0; k < 50 && xcb_connection_has_error(c); ++k) {
    xcb_disconnect(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    c = xcb_connect(nullptr, nullptr);
  }
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "startup_probe: no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  const Clock::time_point t0 = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[6], argv + 6);
    std::perror("startup_probe: exec");
    _exit(127);
  }
  auto stop = [child](int status) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return status;
  };

  // The first window of some size mapped at the top level.
  xcb_window_t window = 0;
  while (window == 0) {
    if (ms_since(t0) > 20000) {
      std::fprintf(stderr, "startup_probe: no window within 20 s\n");
      return stop(1);
    }
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(c), &free);
    if (!event) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr), &free);
    if (geometry && geometry->width >= 600 && geometry->height >= 400) window = map->window;
  }

  std::vector<Sample> samples;
  double still_since = -1;
  while (true) {
    const double now = ms_since(t0);
    Sample s{now, patch(c, window, fx, fy), patch(c, window, mx, my)};
    const bool same = !samples.empty() && !s.frame.empty() &&
                      s.frame == samples.back().frame && s.map == samples.back().map;
    if (!same) still_since = now;
    samples.push_back(std::move(s));
    if (now - still_since >= 500) break;
    if (now > 20000) {
      std::fprintf(stderr, "startup_probe: the window did not settle within 20 s\n");
      return stop(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // From when on each patch shows its final look for good.
  const Sample& last = samples.back();
  double frame = last.ms, map = last.ms;
  for (auto it = samples.rbegin(); it != samples.rend() && it->frame == last.frame; ++it) {
    frame = it->ms;
  }
  for (auto it = samples.rbegin(); it != samples.rend() && it->map == last.map; ++it) {
    map = it->ms;
  }
  if (map < frame) map = frame;
  std::printf("%.1f %.1f\n", frame, map);
  return stop(0);
}
