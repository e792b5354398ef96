/*
 * Drives the L-BFGS-B routine setulb_ by reverse communication. The constructor sizes all arrays
 * and workspaces once, reset() writes START into the task text, and each iterate() passes them all
 * to setulb_ and maps the first letter of the task text it leaves to a Step. The save arrays carry
 * the minimiser's state between calls, so f and g must be refreshed after every EVALUATE.
 */
#include <Lumivar/hq/LbfgsbDriver.h>

#include <Lumivar/hq/Lbfgsb.h>

#include <algorithm>
#include <cstring>

namespace {

// Fortran character arguments: blank-padded, no terminating zero.
void setFortranText(char (&text)[60], const char *value)
{
  // Blanks first, then copies at most 60 characters with no terminator, so an empty value leaves
  // 60 blanks.
  std::memset(text, ' ', sizeof(text));
  std::memcpy(text, value, std::min(std::strlen(value), sizeof(text)));
}

} // namespace

LbfgsbDriver::LbfgsbDriver(int n, int m)
    : n(n), m(std::max(1, m))
{
  const std::size_t count = static_cast<std::size_t>(std::max(0, n));
  x.assign(count, 0.0);
  g.assign(count, 0.0);
  lower.assign(count, 0.0);
  upper.assign(count, 0.0);
  // nbd 0 for every variable leaves all of them unbounded.
  nbd.assign(count, 0);
  // Uses the clamped member m, which the parameter shadows; for n = 10 and m = 8 that is (16 + 5)
  // x 10 + 704 + 64 = 978 doubles.
  wa.assign(realWorkSize(n, this->m), 0.0);
  iwa.assign(intWorkSize(n), 0);
  setFortranText(task, "");
  setFortranText(csave, "");
  std::fill(std::begin(lsave), std::end(lsave), 0);
  std::fill(std::begin(isave), std::end(isave), 0);
  std::fill(std::begin(dsave), std::end(dsave), 0.0);
}

std::size_t LbfgsbDriver::realWorkSize(int n, int m)
{
  const std::size_t nn = static_cast<std::size_t>(std::max(0, n));
  const std::size_t mm = static_cast<std::size_t>(std::max(0, m));
  return (2 * mm + 5) * nn + 11 * mm * mm + 8 * mm;
}

std::size_t LbfgsbDriver::intWorkSize(int n)
{
  return 3 * static_cast<std::size_t>(std::max(0, n));
}

void LbfgsbDriver::reset()
{
  setFortranText(task, "START");
}

int LbfgsbDriver::iterate()
{
  if (n < 1 || x.size() != static_cast<std::size_t>(n) || g.size() != x.size())
    return FAILED;
  // The bound arrays are passed although nbd 0 means no bound is read.
  setulb_(&n, &m, x.data(), lower.data(), upper.data(), nbd.data(), &f, g.data(), &factr,
          &pgtol, wa.data(), iwa.data(), task, &iprint, csave, lsave, isave, dsave,
          sizeof(task), sizeof(csave));
  switch (task[0]) {
  case 'C':
    return CONVERGED;
  case 'F':
    return EVALUATE;
  case 'N':
    return NEW_ITERATE;
  case 'A':
    return LINE_SEARCH_FAILED;
  default:
    return FAILED;
  }
}

std::string LbfgsbDriver::taskText() const
{
  std::string text(task, sizeof(task));
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
