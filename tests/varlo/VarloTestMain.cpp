// Entry of the demo's window tests. The Qt application must exist before
// the window and outlive every test. There is one window per process, so a
// run of the whole program starts every test in a process of its own (ctest
// does the same, one test per entry).

#include "VarloTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <fnmatch.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's walk over dynamically allocated thread-local storage
// sometimes reads a stale entry and crashes ("Tracer caught signal 11") in
// processes that load as many modules as Qt, SoQt and the GL driver do.
// Thread-local storage is not scanned for pointers here, and what the
// system libraries keep only there is not reported; the environment's
// options and suppressions still apply on top.
extern "C" const char *__lsan_default_options()
{
  return "use_tls=0";
}

extern "C" const char *__lsan_default_suppressions()
{
  return "leak:libglib-2.0.so\n"
         "leak:add_to_global_resize\n";
}
#endif

namespace {

// True when the name matches one of the ':'-separated patterns (with '*'
// and '?'), as GoogleTest's filter reads them.
bool matchesAny(const std::string &name, const std::string &patterns)
{
  size_t start = 0;
  while (start <= patterns.size()) {
    const size_t end = std::min(patterns.find(':', start), patterns.size());
    const std::string pattern = patterns.substr(start, end - start);
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// The tests the filter selects. GoogleTest applies its filter only when
// the tests run, so it is applied here: positive patterns, then '-' and
// the negative ones; disabled tests stay out.
std::vector<std::string> selectedTests()
{
  const std::string filter = ::testing::GTEST_FLAG(filter);
  const size_t dash = filter.find('-');
  std::string positive = filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  if (positive.empty())
    positive = "*";
  std::vector<std::string> names;
  const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (matchesAny(name, positive) && !matchesAny(name, negative) &&
          !matchesAny(name, "DISABLED_*:*.DISABLED_*"))
        names.push_back(name);
    }
  }
  return names;
}

// Runs each test as `argv0 --gtest_filter=Suite.Name`; returns the number
// of failed runs.
int runEachInOwnProcess(const char *argv0, const std::vector<std::string> &names)
{
  int failed = 0;
  for (const std::string &name : names) {
    const std::string filter = "--gtest_filter=" + name;
    const pid_t pid = fork();
    if (pid == 0) {
      execl(argv0, argv0, filter.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("FAILED: %s\n", name.c_str());
      ++failed;
    }
  }
  std::printf("%zu tests in own processes, %d failed\n", names.size(), failed);
  return failed;
}

} // namespace

// Skips every test: without an X display there is no window.
class DisplayEnvironment : public ::testing::Environment {
public:
  void SetUp() override
  {
    GTEST_SKIP() << "no X display";
  }
};

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  const std::vector<std::string> selected = selectedTests();
  if (selected.size() > 1)
    return runEachInOwnProcess(argv[0], selected) == 0 ? 0 : 1;
  if (!varlotest::haveDisplay()) {
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
    return RUN_ALL_TESTS();
  }
  // The application stays until the process ends: destroying it closes the
  // display and unloads the GL driver, whose allocations the leak check at
  // exit would then report as leaks of an unknown module.
  static QApplication *app = new QApplication(argc, argv);
  const int result = RUN_ALL_TESTS();
  varlotest::destroyWindow();
  QApplication::processEvents();
  (void)app;
  return result;
}
