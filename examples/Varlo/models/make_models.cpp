// Writes the sample models (sphere.iv, torus.iv, ...) into the folder given
// as the first argument; with a second argument, the sample scene of the HQ
// line pipeline read from that path, with the torus in it, as hqlines.iv.

#include "SampleModels.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

bool writeText(const std::string &path, const std::string &text)
{
  std::ofstream out(path);
  out << text;
  out.close();
  if (!out)
    std::fprintf(stderr, "make_models: cannot write %s\n", path.c_str());
  return bool(out);
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_models <output folder> [HQ scene]\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const lvmodels::Model &model : lvmodels::sampleModels()) {
    std::ostringstream text;
    lvmodels::writeInventor(text, model);
    if (!writeText(folder + "/" + model.name + ".iv", text.str()))
      return 1;
    if (argc == 3 && model.name == "torus") {
      std::ifstream in(argv[2]);
      const std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in || scene.empty()) {
        std::fprintf(stderr, "make_models: cannot read %s\n", argv[2]);
        return 1;
      }
      if (!writeText(folder + "/hqlines.iv", lvmodels::sceneWithModel(scene, model)))
        return 1;
    }
  }
  return 0;
}
