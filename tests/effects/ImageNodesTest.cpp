// The image nodes in the GL render action: when the filters rerun, how they
// treat images they cannot use, and the frame buffer round trip of the
// reader and the paster.
#include "support/GLFixture.h"

#include <Lumivar/effects/SoImageDitherer.h>
#include <Lumivar/effects/SoImageFilterer.h>
#include <Lumivar/effects/SoImageIncrementalTexturer.h>
#include <Lumivar/effects/SoImagePaster.h>
#include <Lumivar/effects/SoImageReader.h>
#include <Lumivar/effects/SoImageSelector.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Casts the sides to short for SbVec2s. The vector must hold width * height * components bytes.
void setImage(SoSFImage &field, int width, int height, int components, const Bytes &bytes)
{
  field.setValue(SbVec2s(static_cast<short>(width), static_cast<short>(height)), components,
                 bytes.data());
}

struct Image {
  int width = 0, height = 0, components = 0;
  Bytes bytes;
};

// Copies the field's image into an owned vector. When the field has no bytes, the sizes are kept
// and the byte vector stays empty.
Image imageOf(const SoSFImage &field)
{
  Image image;
  SbVec2s size;
  const unsigned char *bytes = field.getValue(size, image.components);
  image.width = size[0];
  image.height = size[1];
  if (bytes)
    image.bytes.assign(bytes, bytes + static_cast<size_t>(image.width) * image.height *
                                          image.components);
  return image;
}

bool contains(const std::string &text, const char *part)
{
  return text.find(part) != std::string::npos;
}

class ImageNodes : public lvtest::GLTest {
protected:
  // Renders `node` alone and returns what it printed.
  std::string render(SoNode *node)
  {
    testing::internal::CaptureStdout();
    gl->render(node);
    return testing::internal::GetCapturedStdout();
  }
};

} // namespace

// Each node type must be registered under the listed parent. The scene text sets an enum, an image
// and an int field, which must read back as written.
TEST(ImageNodeTypes, RegisterUnderTheirParentsAndReadFromSceneFiles)
{
  lvtest::initLibrary();
  const struct {
    const char *name;
    const char *parent;
  } classes[] = {
      {"SoImageModifier", "Node"},         {"SoImageSelector", "SoImageModifier"},
      {"SoImageFilterer", "SoImageModifier"}, {"SoImageDitherer", "SoImageModifier"},
      {"SoImageIncrementalTexturer", "SoImageModifier"},
      {"SoImageReader", "Node"},           {"SoImagePaster", "Node"},
  };
  for (const auto &c : classes) {
    const SoType type = SoType::fromName(c.name);
    ASSERT_FALSE(type.isBad()) << c.name;
    EXPECT_EQ(type.getParent().getName(), SbName(c.parent)) << c.name;
  }

  const char text[] = "#Inventor V2.1 ascii\n"
                      "Separator {\n"
                      "  SoImageFilterer { filterMethod DARKEN input 2 1 3 0x0a0b0c 0x0d0e0f }\n"
                      "  SoImageDitherer { ditherMethod DITHER_MATRIX ditherMatrix 1 1 1 0x80 }\n"
                      "  SoImageSelector { threshold 7 }\n"
                      "}\n";
  SoInput in;
  in.setBuffer(text, sizeof(text) - 1);
  // Stdout is captured while reading because setting a modifier's input prints a message, as the
  // next test shows.
  testing::internal::CaptureStdout();
  SoSeparator *root = SoDB::readAll(&in);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(root, nullptr);
  root->ref();
  SoImageFilterer *filter = static_cast<SoImageFilterer *>(root->getChild(0));
  EXPECT_EQ(filter->filterMethod.getValue(), int(SoImageFilterer::DARKEN));
  // The image value 2 1 3 gives width, height and components, then one hex value per pixel:
  // 0x0a0b0c is 10 11 12.
  EXPECT_EQ(imageOf(filter->input).bytes, (Bytes{10, 11, 12, 13, 14, 15}));
  SoImageDitherer *ditherer = static_cast<SoImageDitherer *>(root->getChild(1));
  EXPECT_EQ(ditherer->ditherMethod.getValue(), int(SoImageDitherer::DITHER_MATRIX));
  EXPECT_EQ(imageOf(ditherer->ditherMatrix).bytes, Bytes{0x80});
  EXPECT_EQ(static_cast<SoImageSelector *>(root->getChild(2))->threshold.getValue(), 7);
  root->unref();
}

// Setting input prints the change message at once. The filter then runs at the next render,
// halving 10..60 to 5..30.
TEST_F(ImageNodes, FiltererRerunsOnlyAfterItsInputChanged)
{
  SoImageFilterer *filter = new SoImageFilterer;
  filter->ref();
  filter->filterMethod = SoImageFilterer::DARKEN;
  testing::internal::CaptureStdout();
  setImage(filter->input, 2, 1, 3, {10, 20, 30, 40, 50, 60});
  EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "modifier: input changed CB!\n"));

  EXPECT_TRUE(contains(render(filter), "darkening image!!!\n"));
  EXPECT_EQ(imageOf(filter->output).bytes, (Bytes{5, 10, 15, 20, 25, 30}));

  // Neither another render nor a new method alone reruns it.
  setImage(filter->output, 1, 1, 3, {1, 2, 3});
  filter->filterMethod = SoImageFilterer::LIGHTEN;
  EXPECT_EQ(render(filter), "");
  EXPECT_EQ(imageOf(filter->output).bytes, (Bytes{1, 2, 3}));

  // A new input does; lightening resizes the stale output first.
  setImage(filter->input, 1, 2, 3, {100, 187, 200, 0, 1, 2});
  const std::string printed = render(filter);
  EXPECT_TRUE(contains(printed, "lightening image!!!\n"));
  EXPECT_TRUE(contains(printed, "resizing osize..."));
  const Image out = imageOf(filter->output);
  EXPECT_EQ(out.width, 1);
  EXPECT_EQ(out.height, 2);
  // Lightened as in the kernel test: 100 goes to 136, 187 and 200 go to 255, and 0, 1, 2 stay.
  EXPECT_EQ(out.bytes, (Bytes{136, 255, 255, 0, 1, 2}));

  // Softening a 2 x 2 image copies it, since every pixel is border.
  filter->filterMethod = SoImageFilterer::SOFTEN;
  setImage(filter->input, 2, 2, 3, Bytes(12, 9));
  render(filter);
  EXPECT_EQ(imageOf(filter->output).bytes, Bytes(12, 9));
  filter->unref();
}

// Each filter method gets a one-component input it cannot use. It prints output unchanged and
// keeps the preset 7 8 9.
TEST_F(ImageNodes, FiltersLeaveTheOutputAloneForImagesTheyCannotUse)
{
  SoImageFilterer *filter = new SoImageFilterer;
  filter->ref();
  setImage(filter->output, 1, 1, 3, {7, 8, 9});
  for (int method : {SoImageFilterer::SOFTEN, SoImageFilterer::LIGHTEN, SoImageFilterer::DARKEN}) {
    SCOPED_TRACE(method);
    filter->filterMethod = method;
    // Five grey pixels: sized for one component, not for three.
    setImage(filter->input, 5, 1, 1, {1, 2, 3, 4, 5});
    EXPECT_TRUE(contains(render(filter), "output unchanged"));
    EXPECT_EQ(imageOf(filter->output).bytes, (Bytes{7, 8, 9}));
  }
  filter->unref();

  SoImageSelector *selector = new SoImageSelector;
  selector->ref();
  // A is 1 x 1 while input and B are 2 x 1, so the selector runs but leaves output empty.
  setImage(selector->input, 2, 1, 3, {0, 0, 0, 255, 255, 255});
  setImage(selector->A, 1, 1, 3, {1, 1, 1});
  setImage(selector->B, 2, 1, 3, {2, 2, 2, 2, 2, 2});
  const std::string printed = render(selector);
  EXPECT_TRUE(contains(printed, "combining image!!!\n"));
  EXPECT_TRUE(contains(printed, "output unchanged"));
  EXPECT_EQ(imageOf(selector->output).width, 0);
  // Setting A reruns the selector.
  setImage(selector->A, 2, 1, 3, {1, 1, 1, 1, 1, 1});
  render(selector);
  // The black pixel takes B and the white pixel takes A.
  EXPECT_EQ(imageOf(selector->output).bytes, (Bytes{2, 2, 2, 1, 1, 1}));
  selector->unref();
}

TEST_F(ImageNodes, DithererRerunsForANewMatrixAndRepeatsWithTheSameSeed)
{
  SoImageDitherer *ditherer = new SoImageDitherer;
  ditherer->ref();
  setImage(ditherer->input, 4, 1, 3, Bytes(12, 100));

  // Random (the default): the same seed, the same pattern.
  srand(99);
  render(ditherer);
  const Bytes first = imageOf(ditherer->output).bytes;
  // Setting the input again makes the ditherer run at the next render.
  setImage(ditherer->input, 4, 1, 3, Bytes(12, 100));
  srand(99);
  render(ditherer);
  EXPECT_EQ(imageOf(ditherer->output).bytes, first);

  ditherer->ditherMethod = SoImageDitherer::DITHER_MATRIX;
  // Setting the matrix alone reruns the ditherer. With entries 50 and 150 over grey 100, even
  // columns (50 <= 100) turn white and odd columns black.
  setImage(ditherer->ditherMatrix, 2, 1, 1, {50, 150});
  const std::string printed = render(ditherer);
  EXPECT_TRUE(contains(printed, "matrix dithering image!!!\n"));
  EXPECT_TRUE(contains(printed, "dither (4,1,3)...set output to 4,1\n"));
  EXPECT_EQ(imageOf(ditherer->output).bytes,
            (Bytes{255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}));
  ditherer->unref();
}

TEST_F(ImageNodes, IncrementalTexturerWithoutTonesDoesNothing)
{
  SoImageIncrementalTexturer *texturer = new SoImageIncrementalTexturer;
  texturer->ref();
  // Without tone images the texturer prints BEGIN, output unchanged and END, and output stays
  // empty.
  setImage(texturer->input, 2, 2, 3, Bytes(12, 128));
  const std::string printed = render(texturer);
  EXPECT_TRUE(contains(printed, "ImageIncrementalTexturer BEGIN\n"));
  EXPECT_TRUE(contains(printed, "output unchanged"));
  EXPECT_TRUE(contains(printed, "ImageIncrementalTexturer END\n"));
  EXPECT_EQ(imageOf(texturer->output).width, 0);

  SoSFImage *tones[] = {&texturer->image0, &texturer->image1, &texturer->image2,
                        &texturer->image3, &texturer->image4, &texturer->image5,
                        &texturer->image6, &texturer->image7, &texturer->image8,
                        &texturer->image9};
  // Ten 1 x 1 tones, tone k at grey 25k, are tiled over the 2 x 2 input.
  for (int k = 0; k < 10; ++k)
    setImage(*tones[k], 1, 1, 3, Bytes(3, static_cast<uint8_t>(25 * k)));
  render(texturer);
  // Grey 128: band 4, 16 of 28 steps from 100 to 125.
  EXPECT_EQ(imageOf(texturer->output).bytes, Bytes(12, 114));
  texturer->unref();
}

// Pastes images of 1 to 4 components and odd widths, reads the frame back
// with the reader and finds them in its lower-left corner.
TEST_F(ImageNodes, PastedImagesReadBackUnchanged)
{
  // Byte i is 17 + 29i, taken mod 256 by the cast, so neighbouring bytes differ.
  for (int components = 1; components <= 4; ++components) {
    for (int width : {1, 3, 5, 7}) {
      SCOPED_TRACE(testing::Message() << components << " components, width " << width);
      const int height = 3;
      Bytes bytes;
      for (int i = 0; i < width * height * components; ++i)
        bytes.push_back(static_cast<uint8_t>(17 + 29 * i));
      // Full alpha, so that no blending state could matter.
      if (components == 2 || components == 4)
        for (size_t i = components - 1; i < bytes.size(); i += components)
          bytes[i] = 255;

      SoSeparator *root = new SoSeparator;
      root->ref();
      SoImagePaster *paster = new SoImagePaster;
      setImage(paster->image, width, height, components, bytes);
      SoImageReader *reader = new SoImageReader;
      root->addChild(paster);
      root->addChild(reader);
      const std::string printed = render(root);
      // The reader takes the whole 128 x 128 viewport.
      EXPECT_TRUE(contains(printed, "reading buffer (0,0,128,128)...ok!\n")) << printed;

      const Image read = imageOf(reader->image);
      ASSERT_EQ(read.width, kSize);
      ASSERT_EQ(read.height, kSize);
      // The read image is RGB at frame size whatever component count was pasted.
      ASSERT_EQ(read.components, 3);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x <= width; ++x) {
          const uint8_t *got = &read.bytes[(static_cast<size_t>(x) + kSize * y) * 3];
          for (int c = 0; c < 3; ++c) {
            uint8_t expected = 255; // background right of the image
            if (x < width) {
              const uint8_t *pixel = &bytes[(static_cast<size_t>(x) + width * y) * components];
              // One- and two-component images read back as their first byte, a grey, in all three
              // channels. Alpha never shows.
              expected = components >= 3 ? pixel[c] : pixel[0];
            }
            ASSERT_EQ(got[c], expected) << x << "," << y << " channel " << c;
          }
        }
      root->unref();
    }
  }
}

TEST_F(ImageNodes, ReaderRoundsTheWidthDownToAMultipleOfFour)
{
  // A context 806 wide with a viewport of 803. The reader rounds 803 down to 800, the largest
  // multiple of four.
  lvtest::GLContext wide(806, 8);
  ASSERT_TRUE(wide.valid());
  SoImageReader *reader = new SoImageReader;
  reader->ref();
  testing::internal::CaptureStdout();
  wide.render(reader, SbViewportRegion(803, 8), SbColor(0, 0, 1));
  EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "reading buffer (0,0,800,8)..."));
  Image read = imageOf(reader->image);
  EXPECT_EQ(read.width, 800);
  EXPECT_EQ(read.height, 8);
  // With a blue background, byte 799 * 3 + 2 is the blue channel of the last pixel read in row 0,
  // so it is 255.
  EXPECT_EQ(read.bytes[799 * 3 + 2], 255);

  // Three pixels round down to none: the image keeps what it held.
  testing::internal::CaptureStdout();
  // Three pixels round down to zero width, so the reader prints nothing and leaves its image at
  // 800.
  wide.render(reader, SbViewportRegion(3, 8));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(imageOf(reader->image).width, 800);
  reader->unref();
}

// Below a separator that caches, the reader and the paster still run in
// every frame.
TEST_F(ImageNodes, ReaderAndPasterAreNeverCached)
{
  SoSeparator *root = new SoSeparator;
  root->ref();
  // Caching is forced on. A cached reader would not pick up the new background in later frames.
  root->renderCaching = SoSeparator::ON;
  SoImageReader *reader = new SoImageReader;
  root->addChild(reader);
  const SbColor backgrounds[] = {SbColor(1, 1, 1), SbColor(0, 0, 0), SbColor(1, 0, 0),
                                 SbColor(0, 1, 0)};
  for (const SbColor &background : backgrounds) {
    testing::internal::CaptureStdout();
    gl->render(root, background);
    testing::internal::GetCapturedStdout();
    const Image read = imageOf(reader->image);
    ASSERT_EQ(read.bytes.size(), size_t(kSize * kSize * 3));
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(read.bytes[c], uint8_t(background[c] * 255)) << c;
  }
  root->unref();
}

// A grey square, read from the frame, dithered with a 4 x 4 matrix and
// pasted back: the frame shows the ordered pattern inside the square and
// white around it.
TEST_F(ImageNodes, ReadDitherPasteShowsTheDitherPatternInTheFrame)
{
  // The same ordered matrix as the kernel test, with one grey byte per entry.
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Bytes matrix;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      matrix.push_back(static_cast<uint8_t>(16 * kBayer[y][x] + 8));

  SoSeparator *root = new SoSeparator;
  root->ref();
  SoOrthographicCamera *camera = new SoOrthographicCamera;
  camera->position.setValue(0, 0, 5);
  camera->height = 2;
  root->addChild(camera);
  SoLightModel *lightModel = new SoLightModel;
  // BASE_COLOR draws the cube in its flat colour without shading, so the square is one grey.
  lightModel->model = SoLightModel::BASE_COLOR;
  root->addChild(lightModel);
  SoBaseColor *grey = new SoBaseColor;
  grey->rgb.setValue(0.39f, 0.39f, 0.39f); // about 100: 6 of 16 ranks white
  root->addChild(grey);
  // A 1 x 1 face in a view 2 high over 128 pixels covers pixels 32 to 95 in each direction.
  SoCube *cube = new SoCube;
  cube->width = 1;
  cube->height = 1;
  root->addChild(cube);
  SoImageReader *reader = new SoImageReader;
  root->addChild(reader);
  SoImageDitherer *ditherer = new SoImageDitherer;
  ditherer->ditherMethod = SoImageDitherer::DITHER_MATRIX;
  setImage(ditherer->ditherMatrix, 4, 4, 1, matrix);
  // The reader's image feeds the ditherer, and the ditherer's output feeds the paster. One render
  // therefore reads the frame, dithers it and pastes it back, in child order.
  ditherer->input.connectFrom(&reader->image);
  root->addChild(ditherer);
  SoImagePaster *paster = new SoImagePaster;
  paster->image.connectFrom(&ditherer->output);
  root->addChild(paster);

  const std::string printed = render(root);
  EXPECT_TRUE(contains(printed, "matrix dithering image!!!\n"));
  EXPECT_TRUE(contains(printed, "paster (128,128,3)..."));
  const Bytes frame = gl->readColor();
  int blackInSquare = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint8_t *pixel = &frame[(static_cast<size_t>(x) + kSize * y) * 3];
      // The inside region stays 4 pixels within the square's edge and the outside region 4 pixels
      // beyond it. Pixels near the edge are not checked.
      const bool inside = x >= 36 && x < 92 && y >= 36 && y < 92;
      const bool outside = x < 28 || x >= 100 || y < 28 || y >= 100;
      if (inside) {
        // The square's grey is about 100, so ranks 0 to 5 turn white.
        const uint8_t expected = kBayer[y % 4][x % 4] < 6 ? 255 : 0;
        ASSERT_EQ(pixel[0], expected) << x << "," << y;
        blackInSquare += pixel[0] == 0;
      } else if (outside) {
        // The white background stays white after dithering, since 255 is above every matrix byte.
        ASSERT_EQ(pixel[0], 255) << x << "," << y;
      }
      ASSERT_EQ(pixel[0], pixel[1]);
      ASSERT_EQ(pixel[0], pixel[2]);
    }
  // 56 is a multiple of 4, so the inside holds 196 whole tiles with 10 black entries each, 1960 in
  // all.
  EXPECT_EQ(blackInSquare, 56 * 56 * 10 / 16);
  root->unref();
}
