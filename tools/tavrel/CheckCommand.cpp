#include <algorithm>
#include <utility>

#include "Commands.h"
#include "Failure.h"
#include "Guard.h"

namespace NTool {
namespace {

// Reads the file at `widePath`, called `name` in messages, into `bytes` as
// Load reads it; on failure says why and returns false.
bool ReadBytes(const std::string& name, const ZText& widePath, std::string* bytes) {
  std::string reason;
  if (ReadAsLoadDoes(widePath, bytes, &reason)) return true;
  SayCannot("check", name, reason);
  return false;
}

// Checks `input`: prints its findings to `out`, or adds them to
// `jsonFindings` when it is not null. Returns its exit status.
int CheckFile(const ZInput& input, std::vector<ZFileFindings>* jsonFindings, std::ostream& out) {
  if (!input.read) {
    SayCannot("check", input.name, input.whyNotRead);
    return kTrouble;
  }
  // JSON names the file as it is: its strings escape what could steer a terminal.
  const std::string file = input.argument == kStandardStream ? kStandardInputName : input.argument;
  ZFileFindings found{file, CheckBytes(std::string(input.bytes), input.separatorId)};
  const int status = found.findings.empty() ? kSuccess : kFindings;
  if (jsonFindings) {
    jsonFindings->push_back(std::move(found));
  } else if (found.findings.empty()) {
    out << input.name << ": nothing to report\n";
  } else {
    PrintFindings(input.name, found.findings, out);
  }
  return status;
}

}  // namespace

int Check(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out) {
  std::vector<ZFileFindings> jsonFindings;
  int status = kSuccess;
  for (const std::string& file : request.files) {
    ZInput input;
    const int fileStatus = RunGuarded(input, ZCommand::kCheck, logging, [&]() -> int {
      if (!OpenInput(file, request.separatorId, "check", &input)) return kTrouble;
      return CheckFile(input, request.json ? &jsonFindings : nullptr, out);
    });
    // A file not read outweighs findings, which outweigh nothing found.
    status = std::max(status, fileStatus);
  }
  if (request.json) PrintFindingsJson(jsonFindings, out);
  return status;
}

std::unique_ptr<std::vector<ZFinding>> CheckLoadedFile(const std::string& path, const ZText& widePath,
                                                       int separatorId) {
  std::string bytes;
  if (!IsRegularFile(path) || !ReadBytes(path, widePath, &bytes)) return nullptr;
  return std::make_unique<std::vector<ZFinding>>(CheckBytes(bytes, separatorId));
}

}  // namespace NTool
