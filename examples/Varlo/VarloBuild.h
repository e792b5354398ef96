#ifndef VARLO_VARLOBUILD_H
#define VARLO_VARLOBUILD_H

// The five demo programs: the same window with another scene preset at the
// end of the two stroke pipelines.
enum class VarloBuild { Varlo, EdgeKinds, DashedHidden, ObjectColours, ChalkHidden };

#endif // VARLO_VARLOBUILD_H
