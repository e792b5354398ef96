#ifndef LUMIVAR_HQ_LBFGSBDRIVER_H
#define LUMIVAR_HQ_LBFGSBDRIVER_H

#include <cstddef>
#include <string>
#include <vector>

// The state of one unbounded L-BFGS-B minimisation, driven by reverse
// communication:
//
//   LbfgsbDriver driver(n);            // x, g sized n, x = 0
//   driver.reset();
//   for (;;) {
//     int step = driver.iterate();
//     if (step == LbfgsbDriver::EVALUATE) { driver.f = f(x); driver.g = grad f(x); }
//     else if (step != LbfgsbDriver::NEW_ITERATE) break;
//   }
//
// The workspace is sized for the minimiser's version 3.0.
class LbfgsbDriver {
public:
  // What iterate() asks of the caller next.
  enum Step {
    CONVERGED = 0,          // x is the result
    EVALUATE = 1,           // set f and g at x, then iterate again
    NEW_ITERATE = 2,        // an iteration ended; iterate again
    FAILED = 3,             // an error in the arguments or an unknown task
    LINE_SEARCH_FAILED = 4  // abnormal termination in the line search
  };

  // n variables, m stored correction pairs; no bounds. With n < 1 the
  // first iterate() reports FAILED.
  explicit LbfgsbDriver(int n, int m = 8);
  LbfgsbDriver(const LbfgsbDriver &) = delete;
  LbfgsbDriver &operator=(const LbfgsbDriver &) = delete;

  // Starts a new run from the current x.
  void reset();
  // One call of the minimiser; returns a Step. x and g must keep n entries.
  int iterate();
  // Iterations completed so far.
  int iterations() const { return isave[29]; }
  // The task text the minimiser left, without trailing blanks.
  std::string taskText() const;

  std::vector<double> x;  // variables
  std::vector<double> g;  // gradient at x, set by the caller
  double f = 0.0;         // objective at x, set by the caller
  double factr = 1.0e7;   // stop when the relative reduction of f is below factr x epsilon
  double pgtol = 0.0;     // projected-gradient stop, 0 disables it
  int iprint = 0;         // the minimiser's own output level

  // Sizes of the two work arrays for n variables and m corrections.
  static std::size_t realWorkSize(int n, int m);
  static std::size_t intWorkSize(int n);

private:
  int n;
  int m;
  std::vector<double> lower, upper;  // unused with nbd 0, but passed
  std::vector<int> nbd;
  std::vector<double> wa;
  std::vector<int> iwa;
  char task[60];
  char csave[60];
  int lsave[4];
  int isave[44];
  double dsave[29];
};

#endif // LUMIVAR_HQ_LBFGSBDRIVER_H
