#include <Lumivar/effects/ShaderText.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>
#include <string>
#include <vector>

namespace lmv {

namespace {

struct ProgramKind {
  const char *header;    // what the text starts with
  const char *name;      // how errors name the kind
  const char *extension; // the GL extension it needs
};

// Longer headers before their prefixes ("!!VP1.1" before "!!VP1.0" is not
// needed, but "!!VSP1.0" must not be taken for a vertex program).
const ProgramKind kKinds[] = {
    {"!!RC1.0", "register combiner setup", "GL_NV_register_combiners"},
    {"!!TS1.0", "texture shader setup", "GL_NV_texture_shader"},
    {"!!VP1.0", "vertex program", "GL_NV_vertex_program"},
    {"!!VP1.1", "vertex program 1.1", "GL_NV_vertex_program1_1"},
    {"!!VSP1.0", "vertex state program", "GL_NV_vertex_program"},
    {"vs.1.", "vertex shader", "GL_NV_vertex_program"},
    {"ps.1.", "pixel shader", "GL_NV_texture_shader"},
};

std::vector<std::string> errorTexts;
std::vector<const char *> errorList{nullptr};

void addError(const std::string &text)
{
  errorTexts.push_back(text);
}

void publishErrors()
{
  errorList.clear();
  for (const std::string &text : errorTexts)
    errorList.push_back(text.c_str());
  errorList.push_back(nullptr);
}

// The program text after leading white space and comment lines ('#', and
// "//" in the DirectX-style kinds).
const char *skipLeadingSpace(const char *text)
{
  for (;;) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
      ++text;
    if (*text == '#' || (text[0] == '/' && text[1] == '/')) {
      while (*text && *text != '\n')
        ++text;
      continue;
    }
    return text;
  }
}

// Whether the current context lists `extension` as a whole word.
bool hasExtension(const char *extension)
{
  const char *all = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  if (!all)
    return false;
  const std::size_t length = std::strlen(extension);
  for (const char *at = std::strstr(all, extension); at; at = std::strstr(at + 1, extension)) {
    const bool startsWord = at == all || at[-1] == ' ';
    const bool endsWord = at[length] == '\0' || at[length] == ' ';
    if (startsWord && endsWord)
      return true;
  }
  return false;
}

} // namespace

void nvparse(const char *text, int flags)
{
  errorTexts.clear();
  const char *body = skipLeadingSpace(text ? text : "");
  if (flags != 0)
    addError("nvparse: unknown flags");
  else if (*body == '\0')
    addError("nvparse: empty program");
  else {
    const ProgramKind *kind = nullptr;
    for (const ProgramKind &k : kKinds)
      if (std::strncmp(body, k.header, std::strlen(k.header)) == 0) {
        kind = &k;
        break;
      }
    if (!kind) {
      std::string header(body, std::strcspn(body, " \t\r\n"));
      addError("nvparse: unknown program header \"" + header + "\"");
    } else if (!glXGetCurrentContext()) {
      addError(std::string("nvparse: no current GL context for the ") + kind->name);
    } else if (!hasExtension(kind->extension)) {
      addError(std::string("nvparse: ") + kind->extension + " is not supported, needed by the " +
               kind->name);
    } else {
      // Translating program bodies into GL calls is not part of this
      // layer: a supported kind is still reported, so nothing half-set-up
      // lands in the display list.
      addError(std::string("nvparse: the ") + kind->name + " cannot be translated by this build");
    }
  }
  publishErrors();
}

const char *const *nvparse_error_list(void)
{
  return errorList.data();
}

void nvparse_print_error_list(FILE *stream)
{
  if (!stream)
    return;
  for (const std::string &text : errorTexts)
    std::fprintf(stream, "%s\n", text.c_str());
}

} // namespace lmv
