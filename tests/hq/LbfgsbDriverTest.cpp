// The L-BFGS-B layer: convergence on separable quadratics of many sizes
// (the large ones overflow a workspace sized by the older formula, which the
// sanitizer build catches), the iteration count, and failure reporting.

#include <Lumivar/hq/LbfgsbDriver.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Objective = std::function<double(const std::vector<double> &, std::vector<double> &)>;

// Runs the driver to its end; returns the last Step and counts evaluations.
int minimise(LbfgsbDriver &driver, const Objective &objective, int &evaluations,
             int maxSteps = 100000)
{
  evaluations = 0;
  driver.reset();
  for (int k = 0; k < maxSteps; ++k) {
    const int step = driver.iterate();
    if (step == LbfgsbDriver::EVALUATE) {
      driver.f = objective(driver.x, driver.g);
      ++evaluations;
    } else if (step != LbfgsbDriver::NEW_ITERATE) {
      return step;
    }
  }
  return -1;
}

// f = sum (i + 1) (x_i - c_i)^2 with c_i = sin(i + 1), minimum 0 at c.
double quadratic(const std::vector<double> &x, std::vector<double> &g)
{
  double f = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double d = x[i] - std::sin(double(i + 1));
    f += double(i + 1) * d * d;
    g[i] = 2.0 * double(i + 1) * d;
  }
  return f;
}

} // namespace

TEST(LbfgsbDriver, WorkspaceFollowsVersionThreeFormula)
{
  // (2m + 5) n + 11 m^2 + 8 m doubles and 3n ints; the older formula
  // (2m + 4) n + 12 m^2 + 12 m falls short by n - 96 doubles (m = 8).
  EXPECT_EQ(LbfgsbDriver::realWorkSize(200, 8), size_t(21 * 200 + 11 * 64 + 64));
  EXPECT_EQ(LbfgsbDriver::intWorkSize(200), size_t(600));
  for (int n : {96, 97, 200}) {
    const size_t older = size_t((2 * 8 + 4) * n + 12 * 64 + 12 * 8);
    EXPECT_EQ(LbfgsbDriver::realWorkSize(n, 8) - older, size_t(n - 96)) << n;
  }
}

TEST(LbfgsbDriver, ConvergesOnQuadraticsOfManySizes)
{
  for (int n : {1, 5, 96, 97, 200, 1000}) {
    SCOPED_TRACE(n);
    LbfgsbDriver driver(n);
    int evaluations = 0;
    const int step = minimise(driver, quadratic, evaluations);
    EXPECT_EQ(step, LbfgsbDriver::CONVERGED) << driver.taskText();
    EXPECT_EQ(driver.taskText().rfind("CONVERGENCE", 0), 0u) << driver.taskText();
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(driver.x[i], std::sin(double(i + 1)), 1e-3) << i;
    EXPECT_GT(driver.iterations(), 0);
    EXPECT_GE(evaluations, driver.iterations());
  }
}

TEST(LbfgsbDriver, StartsFromTheGivenPoint)
{
  // Starting at the minimum: the first evaluation already has a zero
  // gradient, so the run ends without an iteration.
  LbfgsbDriver driver(3);
  for (int i = 0; i < 3; ++i)
    driver.x[i] = std::sin(double(i + 1));
  int evaluations = 0;
  EXPECT_EQ(minimise(driver, quadratic, evaluations), LbfgsbDriver::CONVERGED);
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(driver.iterations(), 0);
}

TEST(LbfgsbDriver, ReportsFailures)
{
  // A gradient of the wrong sign: no step along the "descent" direction
  // decreases f, so the line search gives up.
  LbfgsbDriver wrong(4);
  int evaluations = 0;
  const int step = minimise(
      wrong,
      [](const std::vector<double> &x, std::vector<double> &g) {
        const double f = quadratic(x, g);
        for (double &gi : g)
          gi = -gi;
        return f;
      },
      evaluations);
  EXPECT_TRUE(step == LbfgsbDriver::LINE_SEARCH_FAILED || step == LbfgsbDriver::FAILED)
      << wrong.taskText();

  LbfgsbDriver empty(0);
  empty.reset();
  EXPECT_EQ(empty.iterate(), LbfgsbDriver::FAILED);

  // A caller that resized x is refused instead of overrunning it.
  LbfgsbDriver resized(4);
  resized.reset();
  resized.x.resize(8);
  EXPECT_EQ(resized.iterate(), LbfgsbDriver::FAILED);
}
