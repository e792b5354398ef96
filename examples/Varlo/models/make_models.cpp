// Writes the sample models (sphere.iv, torus.iv, ...) into the folder given
// as the only argument.

#include "SampleModels.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_models <output folder>\n");
    return 2;
  }
  for (const lvmodels::Model &model : lvmodels::sampleModels()) {
    const std::string path = std::string(argv[1]) + "/" + model.name + ".iv";
    std::ofstream out(path);
    lvmodels::writeInventor(out, model);
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_models: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
