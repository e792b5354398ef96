// The shader-text layer and the shader nodes on a GL without the shading
// extensions: every compile fails cleanly and geometry still renders.

#include "support/GLFixture.h"

#include <Lumivar/effects/ShaderText.h>
#include <Lumivar/effects/SoNvShader.h>
#include <Lumivar/effects/SoRegisterCombinersElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the null-terminated array of message pointers from nvparse_error_list into strings,
// stopping at the first null entry.
std::vector<std::string> errors()
{
  std::vector<std::string> list;
  for (const char *const *e = lmv::nvparse_error_list(); *e; ++e)
    list.emplace_back(*e);
  return list;
}

// A program text and what the only error of its parse says, without a GL
// context and with the software GL (which has none of the extensions).
struct ProgramCase {
  const char *text;
  const char *withoutContext;
  const char *withContext;
};

// The no-context column shows that an unknown header and an empty or whitespace-only text are
// reported before the missing context is, and that each known header fails on the context instead.
const ProgramCase kPrograms[] = {
    {"!!RC1.0\nout.rgb = tex0;", "no current GL context", "GL_NV_register_combiners is not supported"},
    {"!!TS1.0\ntexture_2d();", "no current GL context", "GL_NV_texture_shader is not supported"},
    {"!!VP1.0\nMOV o[HPOS], v[OPOS];\nEND", "no current GL context", "GL_NV_vertex_program is not supported"},
    {"!!VP1.1\nEND", "no current GL context", "GL_NV_vertex_program1_1 is not supported"},
    {"!!VSP1.0\nEND", "no current GL context", "vertex state program"},
    {"# a comment\nvs.1.1\nmov oPos, v0", "no current GL context", "GL_NV_vertex_program is not supported"},
    {"ps.1.1\ntex t0", "no current GL context", "GL_NV_texture_shader is not supported"},
    {"!!ARBfp1.0\nEND", "unknown program header \"!!ARBfp1.0\"", "unknown program header \"!!ARBfp1.0\""},
    {"", "empty program", "empty program"},
    {"  \n\t", "empty program", "empty program"},
};

// The second argument is always 0 here. Exactly one error must result, and it only has to contain
// the expected text as a substring, so messages may carry a prefix or extra detail.
void expectOneError(const char *text, const char *expected)
{
  lmv::nvparse(text, 0);
  const std::vector<std::string> list = errors();
  ASSERT_EQ(list.size(), 1u) << text;
  EXPECT_NE(list[0].find(expected), std::string::npos) << text << " gave: " << list[0];
}

} // namespace

TEST(ShaderText, ReportsEveryProgramKindWithoutAContext)
{
  // Requires that no GLX context is current, so every known header must fail for lack of a
  // context.
  ASSERT_EQ(glXGetCurrentContext(), nullptr);
  for (const ProgramCase &c : kPrograms)
    expectOneError(c.text, c.withoutContext);
  // A null text also yields exactly one error.
  lmv::nvparse(nullptr, 0);
  EXPECT_EQ(errors().size(), 1u);
}

class ShaderTextGL : public lvtest::GLTest {};

TEST_F(ShaderTextGL, ReportsMissingExtensionsAndLeavesNoGLError)
{
  // Drains any pending GL errors so the final check sees only errors raised while parsing.
  while (glGetError() != GL_NO_ERROR) {
  }
  for (const ProgramCase &c : kPrograms) {
    // As the node does: inside an open display list.
    GLuint list = glGenLists(1);
    // Parsing happens while a GL_COMPILE list is open, and the later glGetError check requires
    // that this leaves no GL error behind.
    glNewList(list, GL_COMPILE);
    expectOneError(c.text, c.withContext);
    glEndList();
    glDeleteLists(list, 1);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ShaderText, PrintsOnlyTheLastParsesErrors)
{
  // Both parses fail, but the printed list holds only the second parse's single message, with an
  // "nvparse: " prefix and a newline.
  lmv::nvparse("bogus", 0);
  lmv::nvparse("", 0);
  char *buffer = nullptr;
  size_t size = 0;
  // open_memstream is POSIX; buffer and size are valid only after the stream is closed, and the
  // buffer must be freed.
  FILE *stream = open_memstream(&buffer, &size);
  lmv::nvparse_print_error_list(stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, size), "nvparse: empty program\n");
  std::free(buffer);
}

namespace {

// A white cube filling the middle of the view, below a caching separator
// with a shader in front of it.
struct ShaderScene {
  SoSeparator *root = new SoSeparator;
  lmv::SoNvShader *shader = new lmv::SoNvShader;

  explicit ShaderScene(const char *program)
  {
    // The scene holds the only reference to root, and the destructor's unref releases every node
    // under it.
    root->ref();
    auto *camera = new SoOrthographicCamera;
    // An orthographic view 4 units high around Inventor's default 2-unit cube puts the cube over
    // the middle half of the view.
    camera->height = 4;
    root->addChild(camera);
    auto *cached = new SoSeparator;
    // With caching on, later frames may be replayed from the separator's cache, so the test can
    // show whether the shader recompiles on every frame.
    cached->renderCaching = SoSeparator::ON;
    root->addChild(cached);
    auto *model = new SoLightModel;
    // BASE_COLOR turns lighting off, so the cube keeps the exact red checked at the centre pixel.
    model->model = SoLightModel::BASE_COLOR;
    cached->addChild(model);
    auto *colour = new SoBaseColor;
    colour->rgb.setValue(1, 0, 0);
    cached->addChild(colour);
    shader->program = program;
    cached->addChild(shader);
    cached->addChild(new SoCube);
  }
  ~ShaderScene() { root->unref(); }
};

int count(const std::string &text, const std::string &what)
{
  int n = 0;
  // The search resumes one character after each match, so overlapping occurrences are counted too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

} // namespace

class SoNvShaderTest : public lvtest::GLTest {
protected:
  // Renders `frames` times, processing sensors in between, and returns what
  // went to the error stream.
  std::string renderFrames(SoNode *root, int frames)
  {
    testing::internal::CaptureStderr();
    for (int i = 0; i < frames; ++i) {
      // Runs delayed sensors, such as those fired by a field change, before each frame, so a
      // program change is seen at the next render.
      SoDB::getSensorManager()->processDelayQueue(TRUE);
      gl->render(root);
    }
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(SoNvShaderTest, CompilesOncePerProgramChangeAndGeometryStillRenders)
{
  ShaderScene scene("!!RC1.0\nout.rgb = tex0;");
  std::string err = renderFrames(scene.root, 4);
  // Four frames but one parse error, so a failed compile is not retried each frame, and
  // displayList stays 0.
  EXPECT_EQ(count(err, "SoNvShader: Parse error!\n"), 1) << err;
  EXPECT_NE(err.find("GL_NV_register_combiners is not supported"), std::string::npos) << err;
  EXPECT_EQ(scene.shader->displayList, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const SbColor middle = gl->pixel(kSize / 2, kSize / 2);
  EXPECT_GT(middle[0], 0.9f);
  EXPECT_LT(middle[1], 0.1f);

  // A new program triggers exactly one more compile over the next three frames.
  scene.shader->program = "!!TS1.0\ntexture_2d();";
  err = renderFrames(scene.root, 3);
  EXPECT_EQ(count(err, "SoNvShader: Parse error!\n"), 1) << err;
  EXPECT_NE(err.find("GL_NV_texture_shader"), std::string::npos) << err;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SoNvShaderTest, ProgramReadFromASceneFileIsCompiledAtTheFirstRender)
{
  const char text[] = "#Inventor V2.1 ascii\n"
                      "Separator { OrthographicCamera { height 4 } "
                      "SoNvShader { program \"!!VP1.0\\nEND\" } Cube {} }\n";
  SoInput in;
  // sizeof includes the terminating null, which must not be handed to the parser.
  in.setBuffer(text, sizeof(text) - 1);
  // readAll returns an unreferenced separator; it is referenced here and released at the end.
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  const std::string err = renderFrames(root, 2);
  EXPECT_EQ(count(err, "SoNvShader: Parse error!\n"), 1) << err;
  EXPECT_NE(err.find("GL_NV_vertex_program is not supported"), std::string::npos) << err;
  root->unref();
}
