/*
 * Tests the HQ services: counting pools and their leak warning, the named global pools, stamp
 * draws, the millisecond clock, the progress meter's lines and hook, and nested trace timers. The
 * helpers run one pool or one meter with stdout captured and return what was printed. withoutTime
 * swaps the elapsed time for a fixed token so lines compare exactly. The progress hook and its
 * data are globals that a test sets and must clear again afterwards.
 */
#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/Pool.h>
#include <Lumivar/hq/ProgressMeter.h>
#include <Lumivar/hq/TraceTimer.h>

#include <gtest/gtest.h>
#include <chrono>
#include <cmath>

#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Record {
  static int alive;
  Record() { ++alive; }
  ~Record() { --alive; }
};
int Record::alive = 0;

// What a pool with the given name and live records prints when destroyed.
std::string leakLine(const char *name, int live)
{
  // Records are kept outside the pool's scope so they can be deleted after the pool has gone.
  std::vector<Record *> records;
  testing::internal::CaptureStdout();
  {
    Pool pool(name);
    for (int i = 0; i < live; ++i)
      records.push_back(pool.allocate<Record>());
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Record::alive, live); // the pool reports, it never frees
  // Deleting by hand brings Record::alive back to its earlier count, so later tests start from
  // zero.
  for (Record *r : records)
    delete r;
  return out;
}

std::string progressLine(int steps, int stepsTaken)
{
  testing::internal::CaptureStdout();
  ProgressMeter meter;
  meter.start("run", steps, 4, 4);
  for (int i = 0; i < stepsTaken; ++i)
    meter.step();
  meter.finish();
  return testing::internal::GetCapturedStdout();
}

// The line without its elapsed time.
std::string withoutTime(const std::string &line)
{
  // Only a time at the very end of the output is replaced, e.g. "run: 0...25, 12.34ms\n" becomes
  // "run: 0...25, Tms\n".
  return std::regex_replace(line, std::regex(", [0-9]+\\.[0-9]{2}ms\n$"), ", Tms\n");
}

} // namespace

TEST(HqPool, CountsAllocationsAndReleases)
{
  Pool pool("test");
  Record *a = pool.allocate<Record>();
  Record *b = pool.allocate<Record>();
  EXPECT_EQ(pool.liveCount(), 2);
  EXPECT_EQ(Record::alive, 2);
  pool.release(a);
  // Releasing null leaves the count alone: it stays at 1 after a is released.
  pool.release<Record>(nullptr);
  EXPECT_EQ(pool.liveCount(), 1);
  pool.release(b);
  EXPECT_EQ(pool.liveCount(), 0);
  EXPECT_EQ(Record::alive, 0);
}

TEST(HqPool, LeakWarningAtDestruction)
{
  EXPECT_EQ(leakLine("P::pool", 1), "Warning: P::pool leaked memory (1 element)!\n");
  EXPECT_EQ(leakLine("P::pool", 3), "Warning: P::pool leaked memory (3 elements)!\n");
  EXPECT_EQ(leakLine(nullptr, 2), "Warning: a pool leaked memory (2 elements)!\n");
  EXPECT_EQ(leakLine("P::pool", 0), "");
}

TEST(HqPool, TheElevenPoolsCarryTheirNames)
{
  const std::pair<const Pool *, const char *> pools[] = {
      {&hqpool::lineShapeVertices, "SoLineShapeHQ::pool"},
      {&hqpool::lineOutputVertices, "SoLineOutputHQ::pool"},
      {&hqpool::contourLines, "ContourLineHQ::pool"},
      {&hqpool::contourArcs, "ContourArcHQ::pool"},
      {&hqpool::colliderSegments, "StrokeCollider::segPool"},
      {&hqpool::streamlinerSeeds, "SoStreamlinerHQ::seedPool"},
      {&hqpool::heModelHalfEdges, "SbHeModelHQ::hePool"},
      {&hqpool::heModelVertices, "SbHeModelHQ::vtxPool"},
      {&hqpool::heModelTriangles, "SbHeModelHQ::triPool"},
      {&hqpool::curvatureInfos, nullptr},
      {&hqpool::flowFieldDirections, nullptr},
  };
  for (const auto &entry : pools) {
    // Pools built without a name must report null, not an empty string.
    if (entry.second)
      EXPECT_STREQ(entry.first->name(), entry.second);
    else
      EXPECT_EQ(entry.first->name(), nullptr);
  }
}

TEST(HqStamp, EveryDrawIsNew)
{
  int a = 0, b = 0, c = 0;
  // Each draw is one higher than the draw before, whichever variable receives it.
  nextStampHQ(a);
  nextStampHQ(b);
  nextStampHQ(c);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
}

// Milliseconds that run with the steady clock, at a resolution finer than a
// millisecond. Only relative bounds: a busy machine may stall the thread
// between any two reads.
TEST(HqClock, IsMonotonicInMilliseconds)
{
  using Clock = std::chrono::steady_clock;
  const Clock::time_point before = Clock::now();
  const double a = hqTimeMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double b = hqTimeMs();
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
  // The sleep gives a lower bound and the steady clock's own elapsed time an upper bound; 1e-3
  // absorbs rounding between the two clocks.
  EXPECT_GE(b - a, 20.0 - 1e-3);
  EXPECT_LE(b - a, elapsed + 1e-3);

  bool betweenWholeMilliseconds = false;
  double last = hqTimeMs();
  // Stops at the first reading with a fraction, or after 100 changes. A clock that only ever
  // changes by whole milliseconds fails here.
  for (int changes = 0; changes < 100 && !betweenWholeMilliseconds;) {
    const double now = hqTimeMs();
    EXPECT_GE(now, last);
    if (now != last) {
      ++changes;
      betweenWholeMilliseconds = now != std::floor(now);
    }
    last = now;
  }
  EXPECT_TRUE(betweenWholeMilliseconds);
}

TEST(HqProgressMeter, Lines)
{
  struct Case {
    int steps, taken;
    const char *line;
  };
  // With 50 steps the 25 mark is first passed at step 13, which prints 13/50 = 26; the 75 mark at
  // step 38, which prints 76.
  const Case cases[] = {
      {16, 16, "run: 0...25...50...75...100, Tms\n"},
      {64, 64, "run: 0...25...50...75...100, Tms\n"},
      // A step past a mark prints the progress reached.
      {50, 50, "run: 0...26...50...76...100, Tms\n"},
      // One step passes all sixteen marks at once.
      {1, 1, "run: 0...100...100...100...100, Tms\n"},
      {16, 8, "run: 0...25...50, Tms\n"},
      // Nothing to measure: the steps print nothing.
      {0, 5, "run: 0, Tms\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(withoutTime(progressLine(c.steps, c.taken)), c.line) << c.steps;
}

TEST(HqProgressMeter, LargeCountsDoNotOverflow)
{
  // Two million steps: progress x 100 passes 32 bits from the third
  // quarter on.
  EXPECT_EQ(withoutTime(progressLine(2000000, 2000000)), "run: 0...25...50...75...100, Tms\n");
}

TEST(HqProgressMeter, HookSeesStartStepsAndFinish)
{
  struct Call {
    int value, phase;
  };
  // Static, so the lambda can reach it without captures and still convert to the hook's plain
  // function pointer.
  static std::vector<Call> calls;
  calls.clear();
  progressHookHQ = [](void *data, int value, int phase) {
    EXPECT_EQ(data, &calls);
    calls.push_back({value, phase});
  };
  progressHookDataHQ = &calls;
  // Four steps with two taken: start reports 64 in phase 0, each step reports a value 16 higher,
  // and finish reports 0 in phase 2, four calls in all.
  progressLine(4, 2);
  // Cleared so later meter runs do not call a lambda that refers to this test's data.
  progressHookHQ = nullptr;
  progressHookDataHQ = nullptr;
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].value, 64);
  EXPECT_EQ(calls[0].phase, 0);
  EXPECT_EQ(calls[1].value, 16);
  EXPECT_EQ(calls[2].value, 32);
  EXPECT_EQ(calls[2].phase, 1);
  EXPECT_EQ(calls[3].value, 0);
  EXPECT_EQ(calls[3].phase, 2);
}

TEST(HqTraceTimer, NestedLinesIndent)
{
  testing::internal::CaptureStdout();
  {
    TraceTimer outer("outer");
    // inner is destroyed before outer, so its "-" line is printed first and indented one tab,
    // since outer is still open.
    TraceTimer inner("inner");
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::regex expected(
      "\\+outer\n\t\\+inner\n\t-inner: [0-9]+\\.[0-9]{2}ms\n-outer: [0-9]+\\.[0-9]{2}ms\n");
  EXPECT_TRUE(std::regex_match(out, expected)) << out;
  // The depth must return to zero once both timers have ended.
  EXPECT_EQ(traceDepthHQ, 0);
}
