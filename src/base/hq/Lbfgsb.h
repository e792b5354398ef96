#ifndef LUMIVAR_HQ_LBFGSB_H
#define LUMIVAR_HQ_LBFGSB_H

#include <cstddef>

// The reverse-communication driver of the L-BFGS-B 3.0 minimiser
// (liblbfgsb, Fortran). The library ships no header, so it is declared here.
// All arguments are passed by reference; the two trailing lengths are the
// hidden sizes of `task` and `csave` (60 each). Workspace of version 3.0:
// `wa` holds (2m + 5) n + 11 m^2 + 8 m doubles, `iwa` 3 n ints; lsave has
// 4 logicals, isave 44 ints (isave[29] counts the iterations), dsave 29
// doubles. Use it through LbfgsbDriver.
extern "C" void setulb_(int *n, int *m, double *x, double *l, double *u, int *nbd, double *f,
                        double *g, double *factr, double *pgtol, double *wa, int *iwa, char *task,
                        int *iprint, char *csave, int *lsave, int *isave, double *dsave,
                        std::size_t task_len, std::size_t csave_len);

#endif // LUMIVAR_HQ_LBFGSB_H
