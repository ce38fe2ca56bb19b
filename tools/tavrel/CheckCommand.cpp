#include <iostream>

#include "Commands.h"
#include "Separators.h"

namespace NTool {
namespace {

// Reads `path` (`widePath`) into `bytes` as Load reads it; on failure says
// why and returns false.
bool ReadBytes(const std::string& path, const ZText& widePath, std::string* bytes) {
  std::string reason;
  if (ReadAsLoadDoes(widePath, bytes, &reason)) return true;
  std::cerr << "tavrel: cannot check " << path << ": " << reason << '\n';
  return false;
}

}  // namespace

int Check(const ZRequest& request, std::ostream& out) {
  std::string bytes;
  if (!ReadBytes(request.file, request.wideFile, &bytes)) return kRefused;
  const std::vector<ZFinding> findings = CheckBytes(bytes, request.separatorId);
  if (request.json) {
    PrintFindingsJson(findings, out);
  } else if (findings.empty()) {
    out << request.file << ": nothing to report\n";
  } else {
    PrintFindings(request.file, findings, out);
  }
  return findings.empty() ? kSuccess : kRefused;
}

std::string CheckCommandLine(const std::string& path, int separatorId) {
  std::string command = "tavrel check ";
  if (separatorId != kDefaultSeparatorID) {
    command += std::string("--separator ") + SeparatorOptionName(separatorId) + " ";
  }
  return command + path;
}

std::unique_ptr<std::vector<ZFinding>> CheckLoadedFile(const std::string& path, const ZText& widePath,
                                                       int separatorId) {
  std::string bytes;
  if (!IsRegularFile(path) || !ReadBytes(path, widePath, &bytes)) return nullptr;
  return std::make_unique<std::vector<ZFinding>>(CheckBytes(bytes, separatorId));
}

}  // namespace NTool
