/*
 * Acts as the user at the X display mostly by running xdotool and ImageMagick's import and convert
 * through RunTool, taking an empty result as failure and turning tool output into bools and
 * optionals. SendCloseBox talks to the X server directly through Xlib instead. FindWindowByTitle
 * and WaitForColorAt poll until a deadline, and WaitForColorAt chains SaveScreenshot and
 * PixelColor on one file each round.
 */
#include "x_display_tools.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "browser_process.h"

namespace browser_test {

std::optional<unsigned long> FindWindowByTitle(const std::string& title, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A do-while searches at least once, so a zero timeout is a single check.
  do {
    // xdotool matches a regular expression; anchor it so that only this title matches. Only a window on the
    // screen counts: the program titles its window before mapping it, and keys sent to an unmapped window fail.
    const std::optional<std::string> found =
        RunTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    // xdotool prints one window id per line; stoul stops at the first newline, so of several
    // matches the first is taken.
    if (found && !found->empty()) return std::stoul(*found);
    // The last round can end one sleep and one search after the deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<WindowGeometry> GetWindowGeometry(unsigned long window) {
  const std::optional<std::string> out =
      RunTool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
  if (!out) return std::nullopt;
  WindowGeometry g;
  std::istringstream lines(*out);
  // --shell prints lines such as "WIDTH=500"; other keys are skipped, and any of the four that is
  // missing stays 0.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // stoi throws on a value that does not start with a number.
    const int value = std::stoi(line.substr(eq + 1));
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

bool PressKey(unsigned long window, const std::string& key) {
  // --sync waits until the window has the focus, so the key is not sent to whichever window held
  // it before.
  return RunTool({"xdotool", "windowfocus", "--sync", std::to_string(window), "key", key}).has_value();
}

bool ClickAt(unsigned long window, int x, int y) {
  return RunTool({"xdotool", "mousemove", "--sync", "--window", std::to_string(window), std::to_string(x),
                  std::to_string(y), "click", "1"})
      .has_value();
}

bool DragWithMouse(unsigned long window, int fromX, int fromY, int toX, int toY) {
  const std::string id = std::to_string(window);
  // Sleeps of 0.2 s separate the press, the move and the release.
  return RunTool({"xdotool", "mousemove", "--sync", "--window", id, std::to_string(fromX), std::to_string(fromY),
                  "mousedown", "1", "sleep", "0.2", "mousemove", "--sync", "--window", id, std::to_string(toX),
                  std::to_string(toY), "sleep", "0.2", "mouseup", "1"})
      .has_value();
}

bool ResizeWindow(unsigned long window, int width, int height) {
  return RunTool({"xdotool", "windowsize", "--sync", std::to_string(window), std::to_string(width),
                  std::to_string(height)})
      .has_value();
}

bool SendCloseBox(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // Zero-initialised, so the unused data fields are 0.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // A WM_PROTOCOLS client message carrying the WM_DELETE_WINDOW atom in l[0] and a timestamp in
  // l[1] is the form used for a window's close request.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // The status says only that the event was sent. XSync flushes it before the connection is
  // closed.
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}

bool SaveScreenshot(const std::string& path) { return RunTool({"import", "-window", "root", path}).has_value(); }

std::optional<bool> AreaIsWhite(const std::string& imagePath, int x, int y, int width, int height) {
  std::ostringstream crop;
  // The ImageMagick geometry is WxH+X+Y: width 10 and height 5 at (3, 4) give "10x5+3+4".
  crop << width << "x" << height << "+" << x << "+" << y;
  // The darkest channel value in the area, 0 to 1.
  const std::optional<std::string> out =
      RunTool({"convert", imagePath, "-crop", crop.str(), "+repage", "-format", "%[fx:minima]", "info:"});
  if (!out || out->empty()) return std::nullopt;
  // fx:minima is scaled 0 to 1, so the area counts as white only when its darkest value is exactly
  // 1.0.
  return std::stod(*out) >= 1.0;
}

std::optional<std::string> PixelColor(const std::string& imagePath, int x, int y) {
  std::ostringstream crop;
  crop << "1x1+" << x << "+" << y;
  std::optional<std::string> out =
      RunTool({"convert", imagePath, "-crop", crop.str(), "+repage", "-format", "%[hex:u.p{0,0}]", "info:"});
  if (!out || out->size() < 6) return std::nullopt;
  return out->substr(0, 6);
}

bool WaitForColorAt(int x, int y, const std::string& color, const std::string& shotPath, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // Each round overwrites the same file, and a failed screenshot counts as not seen.
    if (SaveScreenshot(shotPath) && PixelColor(shotPath, x, y) == color) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::string ArtifactPath(const std::string& fileName) {
  // create_directories does nothing when the folder already exists.
  const std::string folder = std::string(BRONDEL_BINARY_DIR) + "/tests/artifacts";
  std::filesystem::create_directories(folder);
  return folder + "/" + fileName;
}

}  // namespace browser_test
