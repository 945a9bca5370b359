// What the kernel tells of a running game through /proc, for the desktop benchmarks.
#pragma once

#include <QtGlobal>
#include <fstream>
#include <sstream>
#include <string>

namespace brenvola::bench {

// A whole text file ("" when it cannot be read).
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A "Name:   1234 kB" line of /proc/<pid>/status, in kilobytes; -1 when absent.
inline long StatusKb(qint64 pid, const std::string& name) {
  std::istringstream in(ReadText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

}  // namespace brenvola::bench
