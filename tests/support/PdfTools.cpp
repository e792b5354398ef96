/*
 * Wraps the command-line PDF tools for tests. runTool spawns a program from PATH with its standard
 * output and error sent into one pipe, then collects the text and the exit status. qpdfCheck,
 * qpdfExpand, pdfInfo and renderPdf build their argument lists on top of runTool. The tools that
 * write files do so into a TempDir, whose destructor deletes the folder, so each result is read
 * back with readFile or readPnm before the function returns. readPnm parses binary 8-bit PGM or
 * PPM headers, skipping comment lines, into an Image; countDark counts the pixels below a
 * threshold in a clipped rectangle.
 */
#include "support/PdfTools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so the child inherits this process's environment, PATH included.
extern char **environ;

namespace lvtest {

namespace fs = std::filesystem;

TempDir::TempDir()
{
  // mkdtemp replaces the trailing XXXXXX in the string's own buffer; on failure path_ stays empty,
  // which the destructor treats as nothing to remove.
  std::string pattern = (fs::temp_directory_path() / "lumivar-XXXXXX").string();
  if (mkdtemp(pattern.data()))
    path_ = pattern;
}

TempDir::~TempDir()
{
  if (!path_.empty()) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
  }
}

std::string TempDir::file(const std::string &name) const
{
  return (fs::path(path_) / name).string();
}

ToolResult runTool(const std::vector<std::string> &argv)
{
  ToolResult result;
  if (argv.empty())
    return result;
  int fds[2];
  if (pipe(fds) != 0)
    return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // One pipe carries both streams: the child gets the write end duplicated onto descriptors 1 and
  // 2, then closes both original pipe descriptors so only the duplicates stay open in it.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);

  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  // The list must end with the null pointer posix_spawnp expects; the pointers stay valid because
  // argv outlives the call.
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end before reading, or read would never see end of file, since
  // the pipe would still have a writer after the child exits.
  close(fds[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
      result.output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (spawned != 0)
    return result;
  int status = 0;
  // A child killed by a signal leaves exitCode at -1, because WIFEXITED is false.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  // posix_spawnp reports a missing program as exit code 127 of the child.
  if (result.exitCode == 127)
    result.exitCode = -1;
  return result;
}

bool haveTool(const std::string &name)
{
  const char *path = std::getenv("PATH");
  // An unset PATH searches nothing, and empty entries are skipped rather than taken as the current
  // directory.
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0)
      return true;
  return false;
}

ToolResult qpdfCheck(const std::string &pdf)
{
  return runTool({"qpdf", "--check", pdf});
}

std::string qpdfExpand(const std::string &pdf)
{
  TempDir dir;
  const std::string out = dir.file("expanded.pdf");
  const ToolResult r = runTool({"qpdf", "--qdf", "--object-streams=disable", pdf, out});
  // qpdf exits with 3 for warnings, which still gives a file.
  if (r.exitCode != 0 && r.exitCode != 3)
    return {};
  // Read before dir goes out of scope, because its destructor removes expanded.pdf.
  return readFile(out);
}

std::map<std::string, std::string> pdfInfo(const std::string &pdf)
{
  std::map<std::string, std::string> info;
  const ToolResult r = runTool({"pdfinfo", pdf});
  if (r.exitCode != 0)
    return info;
  std::stringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    const size_t start = line.find_first_not_of(' ', colon + 1);
    // Example: "Page size:      590 x 590 pts" gives key "Page size" and the value from the first
    // non-space after the first colon. A colon with nothing after it gives an empty value, and a
    // later duplicate key overwrites the earlier one.
    info[line.substr(0, colon)] = start == std::string::npos ? "" : line.substr(start);
  }
  return info;
}

int Image::countDark(int x0, int y0, int x1, int y1, int threshold) const
{
  int count = 0;
  // Both ranges are inclusive and clamped to the image, so an inverted or fully outside rectangle
  // counts zero; on a 10x10 image, (-5, -5, 2, 2) checks only the 3x3 corner, 9 pixels.
  for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
      if (at(x, y) < threshold)
        ++count;
  return count;
}

Image readPnm(const std::string &path)
{
  Image image;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic;
  // Skip comments between the header fields.
  auto field = [&in](int &value) {
    in >> std::ws;
    // PNM comments start with # and run to the end of the line; any number of them may come before
    // each field.
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> value;
  };
  int width = 0, height = 0;
  field(width);
  field(height);
  field(maxValue);
  in.get(); // the one whitespace byte before the pixels
  const int channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
  // Only files with maxval 255 are accepted, and a stream failure in any header read also yields
  // the invalid Image.
  if (!in || channels == 0 || maxValue != 255 || width <= 0 || height <= 0)
    return image;
  // Computed in size_t; a 100x50 P6 image needs 100 * 50 * 3 = 15000 bytes.
  std::vector<uint8_t> data(static_cast<size_t>(width) * height * channels);
  in.read(reinterpret_cast<char *>(data.data()), static_cast<std::streamsize>(data.size()));
  // A short read leaves the stream failed, so truncated pixel data gives the invalid image rather
  // than a partial one.
  if (!in)
    return image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.data = std::move(data);
  return image;
}

Image renderPdf(const std::string &pdf, int dpi, bool grey)
{
  TempDir dir;
  const std::string prefix = dir.file("page");
  // -singlefile renders only the first page and names the output as the prefix plus an extension
  // with no page number, which is the name read back below.
  std::vector<std::string> argv = {"pdftoppm", "-r", std::to_string(dpi), "-singlefile"};
  if (grey)
    argv.push_back("-gray");
  argv.push_back(pdf);
  argv.push_back(prefix);
  if (runTool(argv).exitCode != 0)
    return {};
  // Read while dir still exists; its destructor deletes the rendered file.
  return readPnm(prefix + (grey ? ".pgm" : ".ppm"));
}

std::string readFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  std::stringstream s;
  // rdbuf copies the whole file, binary bytes included.
  s << in.rdbuf();
  return s.str();
}

} // namespace lvtest
