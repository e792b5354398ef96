#ifndef LUMIVAR_EFFECTS_SHADERTEXT_H
#define LUMIVAR_EFFECTS_SHADERTEXT_H

// The shader-text layer: turns a shading program text (register-combiner
// and texture-shader setups, vertex programs) into GL calls, which land in
// the display list that is open while it runs.
//
// The program kind comes from the header that starts the text ("!!RC1.0",
// "!!TS1.0", "!!VP1.0", "!!VP1.1", "!!VSP1.0", "vs.1.x", "ps.1.x"). Each
// kind needs its GL extension; without a current GL context, without the
// extension, or for an unknown header, the parse issues no GL call and
// leaves its reasons in the error list.

#include <cstdio>

namespace lmv {

// Parses `text` (null is an empty text) and issues the GL calls of the
// described setup. `flags` is reserved and must be 0.
void nvparse(const char *text, int flags = 0);

// The errors of the last parse as a null-terminated list of texts; the list
// is empty ({nullptr}) after a successful parse. Valid until the next parse.
const char *const *nvparse_error_list(void);

// Writes the errors of the last parse to `stream`, one per line.
void nvparse_print_error_list(FILE *stream);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SHADERTEXT_H
