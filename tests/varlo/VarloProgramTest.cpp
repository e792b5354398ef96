// The program itself, started as the README says (from the demo's folder of
// the build tree) and ended with its "&Quit" shortcut.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const kTitle = "Silhouettes and Winged Edge Demo Application";

// The program may replace its windows while it starts: X errors about
// windows that just went are expected and ignored.
int ignoreXErrors(Display *, XErrorEvent *)
{
  return 0;
}

// The process that made the window (_NET_WM_PID), or 0.
long windowPid(Display *display, Window window)
{
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  if (property == None)
    return 0;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long *>(data);
  if (data)
    XFree(data);
  return pid;
}

// The shown top-level window with the title that the process made (other
// tests show windows of the same title on the display), searched below
// root; 0 when absent.
Window findWindow(Display *display, Window root, pid_t pid)
{
  char *name = nullptr;
  if (XFetchName(display, root, &name) && name) {
    const bool match = std::strcmp(name, kTitle) == 0;
    XFree(name);
    XWindowAttributes attributes;
    if (match && windowPid(display, root) == pid &&
        XGetWindowAttributes(display, root, &attributes) &&
        attributes.map_state == IsViewable)
      return root;
  }
  Window parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i)
      found = findWindow(display, children[i], pid);
    if (children)
      XFree(children);
  }
  return found;
}

void sendKey(Display *display, Window window, KeySym key, unsigned state)
{
  XKeyEvent event{};
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.subwindow = None;
  event.time = CurrentTime;
  event.same_screen = True;
  event.state = state;
  event.keycode = XKeysymToKeycode(display, key);
  event.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&event));
  event.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent *>(&event));
  XFlush(display);
}

bool waitForExit(pid_t pid, int seconds, int &status)
{
  for (int i = 0; i < seconds * 10; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

} // namespace

// Each of the five demo programs.
class VarloProgram : public ::testing::TestWithParam<const char *> {};

INSTANTIATE_TEST_SUITE_P(Programs, VarloProgram,
                         ::testing::Values("varlo", "varlo-edgekinds", "varlo-dashedhidden",
                                           "varlo-objectcolours", "varlo-chalkhidden"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           std::string name = info.param;
                           for (char &c : name)
                             if (c == '-')
                               c = '_';
                           return name;
                         });

TEST_P(VarloProgram, StartsFromItsFolderAndQuitsWithCtrlQ)
{
  const std::string program = std::string("./") + GetParam();
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    GTEST_SKIP() << "no X display";
  XSetErrorHandler(ignoreXErrors);
  const std::string dir = LUMIVAR_BINARY_DIR "/examples/Varlo";
  const std::string log = dir + "/" + GetParam() + "-program-test.log";

  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0)
      _exit(126);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    // The program keeps its window until the process ends.
    const char *asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);

  // The waits below guard against a program that never shows or never
  // ends: minutes, so that a busy machine or the sanitized build passes.
  Window window = 0;
  for (int i = 0; i < 1200 && !window; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = findWindow(display, DefaultRootWindow(display), pid);
  }
  int status = 0;
  if (!window) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    XCloseDisplay(display);
    FAIL() << "the window did not appear";
  }
  // Let it draw, then give it the focus (there is no window manager) and
  // press Ctrl+Q until it goes.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  bool exited = false;
  for (int attempt = 0; attempt < 50 && !exited; ++attempt) {
    if (Window shown = findWindow(display, DefaultRootWindow(display), pid))
      window = shown;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sendKey(display, window, XK_q, ControlMask);
    exited = waitForExit(pid, 2, status);
  }
  XCloseDisplay(display);
  if (!exited) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(exited) << "Ctrl+Q did not end the program";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Creating the scene ..."), std::string::npos) << text.str();
  // Every line texture was found in textures/ below the working directory.
  EXPECT_EQ(text.str().find("rgb"), std::string::npos) << text.str();
  std::remove(log.c_str());
}
