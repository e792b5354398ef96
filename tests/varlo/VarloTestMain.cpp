// Entry of the demo's window tests. The Qt application must exist before
// the window and outlive every test. There is one window per process, so a
// run of the whole program starts every test in a process of its own (ctest
// does the same, one test per entry).

#include "VarloTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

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

// Runs each selected test as `argv0 --gtest_filter=Suite.Name`; returns the
// number of failed runs.
int runEachInOwnProcess(const char *argv0)
{
  std::vector<std::string> names;
  const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j)
      if (suite.GetTestInfo(j)->should_run())
        names.push_back(std::string(suite.name()) + "." +
                        suite.GetTestInfo(j)->name());
  }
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

int selectedTests()
{
  return ::testing::UnitTest::GetInstance()->test_to_run_count();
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
  if (selectedTests() > 1)
    return runEachInOwnProcess(argv[0]) == 0 ? 0 : 1;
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
