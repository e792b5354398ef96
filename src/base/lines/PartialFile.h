#ifndef LUMIVAR_LINES_PARTIALFILE_H
#define LUMIVAR_LINES_PARTIALFILE_H

#include <filesystem>
#include <string>

// Removes what a failed write left at `path`, so that no half-written file
// stays behind; devices and other special files are left alone.
inline void discardPartialFile(const std::string &path)
{
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec))
    std::filesystem::remove(path, ec);
}

#endif // LUMIVAR_LINES_PARTIALFILE_H
