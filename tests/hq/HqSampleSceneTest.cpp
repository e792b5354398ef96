// The sample scene of the HQ line pipeline (examples/Varlo/models/
// hqlines.iv), read and rendered on sample models: it writes a PDF and a
// TGA whose ink lies on the model and covers part of it, and files that
// show what the screen shows when the camera's near or far plane cuts the
// model. Prints the time of building the mesh and of each stage of the
// first frame.

#include "HqLineSource.h"

#include <Lumivar/hq/SoLineOutputHQ.h>

#include <support/GLFixture.h>
#include <support/MeshFixtures.h>
#include <support/PdfTools.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

using namespace hqtest;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Marks the time at which the GL render traversal reaches it.
struct Stopwatch {
  std::vector<std::pair<std::string, double>> marks;
  static void mark(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    auto *self = static_cast<std::pair<Stopwatch *, std::string> *>(data);
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    self->first->marks.emplace_back(self->second, now);
  }
};

// The sample scene as the build writes it, with the named sample model in
// place of the torus.
std::string sceneText(const std::string &name)
{
  std::ifstream in(LUMIVAR_SOURCE_DIR "/examples/Varlo/models/hqlines.iv");
  const std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name == name)
      return lvmodels::sceneWithModel(scene, model);
  return std::string();
}

// The window pixels (rows from the bottom) drawn dark.
std::vector<bool> darkPixels(lvtest::GLContext &gl)
{
  const std::vector<uint8_t> rgb = gl.readColor();
  std::vector<bool> mask(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < mask.size(); ++i)
    mask[i] = rgb[3 * i] < 128;
  return mask;
}

// Which window pixels the model covers, rows from the bottom: the model
// drawn black on white through the scene's camera.
std::vector<bool> modelMask(lvtest::GLContext &gl, SoCamera *camera, SoNode *model)
{
  SoSeparator *root = new SoSeparator;
  root->ref();
  root->addChild(camera);
  SoLightModel *light = new SoLightModel;
  light->model = SoLightModel::BASE_COLOR;
  root->addChild(light);
  SoBaseColor *black = new SoBaseColor;
  black->rgb.setValue(0, 0, 0);
  root->addChild(black);
  root->addChild(model);
  gl.render(root);
  root->unref();
  return darkPixels(gl);
}

// The mask grown by r pixels.
std::vector<bool> grow(const std::vector<bool> &mask, int r)
{
  std::vector<bool> out(mask.size());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!mask[size_t(y) * kWidth + x])
        continue;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < kWidth && v < kHeight)
            out[size_t(v) * kWidth + u] = true;
        }
    }
  return out;
}

// Window pixels (rows from the bottom) of the TGA darker than the
// threshold.
std::vector<bool> tgaInk(const std::string &bytes, int threshold)
{
  std::vector<bool> ink(size_t(kWidth) * kHeight);
  if (bytes.size() != 18u + ink.size())
    return ink;
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x)
      ink[size_t(kHeight - 1 - row) * kWidth + x] =
          static_cast<unsigned char>(bytes[18 + size_t(row) * kWidth + x]) < threshold;
  return ink;
}

// Window pixels (rows from the bottom) under page pixels darker than the
// threshold: the page fits the sheet's 595 points to the window's width.
std::vector<bool> pdfInk(const lvtest::Image &page, int threshold)
{
  std::vector<bool> ink(size_t(kWidth) * kHeight);
  const float s = 595.0f / kWidth;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.at(x, y) < threshold) {
        const int wx = std::min(int(x / s), kWidth - 1);
        const int wy = std::min(int((page.height - 1 - y) / s), kHeight - 1);
        ink[size_t(wy) * kWidth + wx] = true;
      }
  return ink;
}

int count(const std::vector<bool> &mask)
{
  int n = 0;
  for (bool b : mask)
    n += b;
  return n;
}

// Pixels of `ink` farther than r pixels from every pixel of `near`.
int farFrom(const std::vector<bool> &ink, const std::vector<bool> &near, int r)
{
  const std::vector<bool> around = grow(near, r);
  int n = 0;
  for (size_t i = 0; i < ink.size(); ++i)
    n += ink[i] && !around[i];
  return n;
}

class HqSampleScene : public ::testing::TestWithParam<const char *> {};

} // namespace

TEST_P(HqSampleScene, WritesPdfAndTgaOnTheModel)
{
  initHqTests();
  lvtest::GLContext gl(kWidth, kHeight);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";

  const std::string text = sceneText(GetParam());
  ASSERT_FALSE(text.empty());
  SoSeparator *root = nullptr;
  {
    SoInput in;
    in.setBuffer(text.data(), text.size());
    root = SoDB::readAll(&in);
  }
  ASSERT_NE(root, nullptr);
  root->ref();
  SoNode *model = SoNode::getByName("HQModel");
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->isOfType(SoSeparator::getClassTypeId()));
  ASSERT_GT(static_cast<SoSeparator *>(model)->getNumChildren(), 0);
  lvtest::TempDir dir;

  auto *pdf = static_cast<SoLineOutputHQ *>(SoNode::getByName("HQPdf"));
  auto *tga = static_cast<SoLineOutputHQ *>(SoNode::getByName("HQTga"));
  ASSERT_NE(pdf, nullptr);
  ASSERT_NE(tga, nullptr);
  pdf->write(dir.file("hq.pdf").c_str());
  tga->write(dir.file("hq.tga").c_str());

  // Stage marks in front of each stage, and an output that only builds the
  // outlines (their time apart from the writing).
  Stopwatch watch;
  std::vector<std::unique_ptr<std::pair<Stopwatch *, std::string>>> labels;
  RecordingOutputHQ *outlines = new RecordingOutputHQ;
  outlines->countOnly = true;
  outlines->write("");
  root->insertChild(outlines, root->findChild(SoNode::getByName("HQPdf")));
  const std::pair<const char *, const char *> stages[] = {
      {"HQMesh", "half-edge model"},
      {"HQCurvature", "curvature"},
      {"HQField", "field"},
      {"HQStreamlines", "streamlines"},
      {"HQThickness", "thickness and density"},
      {"HQSettings", "settings and shape"},
      {nullptr, "outlines"},
      {"HQPdf", "PDF"},
      {"HQTga", "TGA"}};
  for (const auto &stage : stages) {
    SoNode *before = stage.first ? SoNode::getByName(stage.first) : outlines;
    ASSERT_NE(before, nullptr) << stage.first;
    ASSERT_GE(root->findChild(before), 0) << stage.first;
    labels.push_back(std::make_unique<std::pair<Stopwatch *, std::string>>(&watch, stage.second));
    SoCallback *mark = new SoCallback;
    mark->setCallback(Stopwatch::mark, labels.back().get());
    root->insertChild(mark, root->findChild(before));
  }
  labels.push_back(std::make_unique<std::pair<Stopwatch *, std::string>>(&watch, "end"));
  SoCallback *end = new SoCallback;
  end->setCallback(Stopwatch::mark, labels.back().get());
  root->addChild(end);

  // The generator builds its mesh from a node sensor, as in a viewer's
  // event loop: run the queue once before the frame.
  testing::internal::CaptureStdout();
  const auto meshStart = std::chrono::steady_clock::now();
  SoDB::getSensorManager()->processDelayQueue(FALSE);
  const double meshTime =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - meshStart).count();
  gl.render(root, SbViewportRegion(kWidth, kHeight));
  const std::string said = testing::internal::GetCapturedStdout();
  std::printf("HQ sample scene on %s, stage times (ms): winged-edge mesh %.1f,", GetParam(), meshTime);
  for (size_t k = 0; k + 1 < watch.marks.size(); ++k)
    std::printf(" %s %.1f%s", watch.marks[k].first.c_str(),
                watch.marks[k + 1].second - watch.marks[k].second,
                k + 2 < watch.marks.size() ? "," : "\n");
  std::printf("HQ sample scene on %s: %zu outlines, %zu dots\n", GetParam(),
              outlines->outlines.size(), outlines->dotRadii.size());
  EXPECT_FALSE(pdf->isWritePending()) << said;
  EXPECT_FALSE(tga->isWritePending()) << said;
  EXPECT_GT(outlines->outlines.size(), 20u);

  // Where the model lies on screen, with room for the line widths.
  SoCamera *camera = static_cast<SoCamera *>(SoNode::getByName("HQCamera"));
  ASSERT_NE(camera, nullptr);
  const std::vector<bool> mask = modelMask(gl, camera, model);
  const int covered = count(mask);
  ASSERT_GT(covered, kWidth * kHeight / 10);

  // TGA: exact size; ink only on the model, over a good share of it.
  const std::string bytes = lvtest::readFile(dir.file("hq.tga"));
  ASSERT_EQ(bytes.size(), 18u + size_t(kWidth) * kHeight);
  const std::vector<bool> tgaPixels = tgaInk(bytes, 128);
  const int ink = count(tgaPixels);
  std::printf("HQ sample scene on %s: TGA ink covers %.1f%% of the model\n", GetParam(),
              100.0 * ink / covered);
  EXPECT_EQ(farFrom(tgaPixels, mask, 4), 0);
  EXPECT_GT(ink, covered / 10);
  EXPECT_LT(ink, covered * 9 / 10);

  // PDF: a valid A4-fitted page whose ink lies on the model too.
  if (lvtest::haveTool("qpdf") && lvtest::haveTool("pdftoppm")) {
    EXPECT_EQ(lvtest::qpdfCheck(dir.file("hq.pdf")).exitCode, 0);
    EXPECT_EQ(lvtest::pdfInfo(dir.file("hq.pdf"))["Page size"], "595 x 446 pts");
    const lvtest::Image page = lvtest::renderPdf(dir.file("hq.pdf"), 72);
    ASSERT_TRUE(page.valid());
    const float s = 595.0f / kWidth;
    int pageInk = 0; // page pixels
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        pageInk += page.at(x, y) < 128;
    EXPECT_EQ(farFrom(pdfInk(page, 128), mask, 4), 0);
    EXPECT_GT(pageInk, covered * s * s / 10);
  }
  root->unref();
}

INSTANTIATE_TEST_SUITE_P(SampleModels, HqSampleScene, ::testing::Values("torus", "large"));


// The writers draw what the screen draws, also when the camera's near or
// far plane cuts through the model: the files' ink lies within 3 pixels of
// the screen's, the screen's within 3 pixels of the files' marks (the
// files shade thin dots that the screen draws whole), and all of it on
// what GL draws of the model through that camera.
TEST(HqSampleSceneCameras, FilesShowWhatTheScreenShows)
{
  initHqTests();
  lvtest::GLContext gl(kWidth, kHeight);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";
  const struct {
    const char *what;
    float nearDistance, farDistance;
  } cameras[] = {{"the scene's camera", 1.0f, 10.0f},
                 {"far plane through the torus", 1.0f, 4.4f},
                 {"near plane through the torus", 3.9f, 10.0f}};
  const std::string text = sceneText("torus");
  ASSERT_FALSE(text.empty());
  for (const auto &c : cameras) {
    SCOPED_TRACE(c.what);
    SoInput in;
    in.setBuffer(text.data(), text.size());
    SoSeparator *root = SoDB::readAll(&in);
    ASSERT_NE(root, nullptr);
    root->ref();
    auto *camera = static_cast<SoPerspectiveCamera *>(SoNode::getByName("HQCamera"));
    auto *pdf = static_cast<SoLineOutputHQ *>(SoNode::getByName("HQPdf"));
    auto *tga = static_cast<SoLineOutputHQ *>(SoNode::getByName("HQTga"));
    SoNode *model = SoNode::getByName("HQModel");
    ASSERT_TRUE(camera && pdf && tga && model);
    camera->nearDistance = c.nearDistance;
    camera->farDistance = c.farDistance;
    lvtest::TempDir dir;
    pdf->write(dir.file("hq.pdf").c_str());
    tga->write(dir.file("hq.tga").c_str());
    testing::internal::CaptureStdout();
    SoDB::getSensorManager()->processDelayQueue(FALSE);
    gl.render(root, SbViewportRegion(kWidth, kHeight));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pdf->isWritePending()) << said;
    EXPECT_FALSE(tga->isWritePending()) << said;

    const std::vector<bool> screen = darkPixels(gl);
    // What GL draws of the model through this camera, with room for the
    // line widths.
    const std::vector<bool> onModel = grow(modelMask(gl, camera, model), 4);
    const int screenInk = count(screen);
    EXPECT_GT(screenInk, 1000);
    EXPECT_EQ(farFrom(screen, onModel, 0), 0);

    struct File {
      const char *what;
      std::vector<bool> ink, marks;
    };
    std::vector<File> files;
    const std::string tgaBytes = lvtest::readFile(dir.file("hq.tga"));
    files.push_back({"TGA", tgaInk(tgaBytes, 128), tgaInk(tgaBytes, 240)});
    if (lvtest::haveTool("pdftoppm")) {
      const lvtest::Image page = lvtest::renderPdf(dir.file("hq.pdf"), 72);
      files.push_back({"PDF", pdfInk(page, 128), pdfInk(page, 240)});
    }
    for (const File &file : files) {
      const int ink = count(file.ink), stray = farFrom(file.ink, screen, 3),
                missing = farFrom(screen, file.marks, 3);
      std::printf("%s, %s: %d ink pixels (screen %d), %d farther than 3 px from the screen's, "
                  "%d of the screen's farther than 3 px from them\n",
                  c.what, file.what, ink, screenInk, stray, missing);
      EXPECT_EQ(farFrom(file.ink, onModel, 0), 0) << file.what;
      EXPECT_LE(stray, ink / 50) << file.what;
      EXPECT_LE(missing, screenInk / 50) << file.what;
    }
    root->unref();
  }
}
