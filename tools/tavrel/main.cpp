// tavrel: shows, inspects and converts CSV files through the Tavrel library,
// like any host through what the library exports; check, and the notes of the
// other commands on text a Load drops, use the library's own split as well.

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Check.h"
#include "Output.h"
#include "OutputBuffer.h"
#include "Separators.h"
#include "Text.h"

namespace {

using tavrel_tool::kDefaultSeparatorID;

enum ExitCode { kSuccess = 0, kRefused = 1, kUsage = 2 };

// Turns a separator name or ID given on the command line into its ID.
CLI::Validator SeparatorValidator() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const int id = tavrel_tool::SeparatorIdOf(value);
        if (id >= 0) {
          value = std::to_string(id);
          return std::string();
        }
        return "'" + value +
               "' is not a separator; use one of , ; | : # tab or its ID 0 to 5 (a tab also as \\t or a tab "
               "character)";
      },
      "SEP");
}

// --force, for the commands that refuse a large table.
void AddForceOption(CLI::App* command, bool* force) {
  command->add_flag("--force", *force,
                    "load the file even when its table takes more than " +
                        std::to_string(tavrel_tool::kLargeTableFactor) + " times the file's size in memory");
}

void AddSeparatorOption(CLI::App* command, int* separator_id) {
  command
      ->add_option(
          "--separator,-s", *separator_id,
          "field separator: , ; | : # tab (also \\t or a tab character), or its ID 0 to 5 (default ;)")
      ->transform(SeparatorValidator())
      ->type_name("SEP");
}

// Reads --columns into `selection`; a range it cannot read is a usage error.
CLI::Validator ColumnRangeValidator(tavrel_tool::Selection* selection) {
  return CLI::Validator(
      [selection](std::string& value) -> std::string {
        if (tavrel_tool::ParseColumnRange(value, selection)) return std::string();
        return "'" + value +
               "' is not a column range; use A-B, A- or A, column numbers from 0, A no greater than B";
      },
      "A-B");
}

// Messages of the library reach the user on standard error; the context
// records that one came, so that a refused load can point at it.
void PrintLibraryMessage(void* context, const char*, uint32_t, uint32_t, Logging::ZLevel, const ZChar* text) {
  *static_cast<bool*>(context) = true;
  std::string message = tavrel_tool::ToUtf8(tavrel_tool::CodePoints(text));
  message.erase(message.find_last_not_of('\n') + 1);
  std::cerr << "tavrel: " << message << '\n';
}

// Logging is set up for as long as one of these lives.
class LoggingToStandardError {
 public:
  LoggingToStandardError() { Logging::Initialize(&PrintLibraryMessage, &message_seen_); }
  ~LoggingToStandardError() { Logging::Shutdown(); }
  LoggingToStandardError(const LoggingToStandardError&) = delete;
  LoggingToStandardError& operator=(const LoggingToStandardError&) = delete;

  bool message_seen() const { return message_seen_; }

 private:
  bool message_seen_ = false;
};

// Why the library may have refused `path`, found out after the fact: the
// library itself only answers false.
std::string WhyRefused(const std::string& path, ZCSVTable& table, bool library_complained) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  // Only a regular file is opened here: a FIFO would keep the tool waiting for
  // a writer (the library itself reads one without waiting, to its end).
  if (S_ISREG(status.st_mode)) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fclose(file);
    } else {
      return std::string("it cannot be read: ") + std::strerror(errno);
    }
  }
  if (library_complained) return "the library refused it (see its message above)";
  // A refused load leaves the table empty except when a record was wider
  // than the first: then it stops in the row of that record.
  if (!table.IsEmpty()) {
    return "row " + std::to_string(table.MaxRows() - 1) + " has more fields than the first row, which has " +
           std::to_string(table.MaxColumns());
  }
  return "it holds no text (it is empty, or holds nothing but a byte-order mark)";
}

// Loads `path` (`wide_path`) into `table` with the separator `separator_id`.
// On failure tells the user why and returns false.
bool LoadTable(const std::string& path, const ZText& wide_path, int separator_id,
               LoggingToStandardError& logging, ZCSVTable& table) {
  table.SetSeparator(separator_id);
  if (table.Load(wide_path.c_str())) return true;
  std::cerr << "tavrel: cannot load " << path << ": " << WhyRefused(path, table, logging.message_seen())
            << '\n';
  return false;
}

// The name Save writes to: `path`, with ".csv" appended unless it ends so in
// any letter case.
std::string SavedName(const std::string& path) {
  const bool has_csv = path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".csv") == 0;
  return has_csv ? path : path + ".csv";
}

// Reads `path` (`wide_path`) into `bytes` as Load reads it; on failure says
// why and returns false.
bool ReadBytes(const std::string& path, const ZText& wide_path, std::string* bytes) {
  std::string reason;
  if (tavrel_tool::ReadAsLoadDoes(wide_path, bytes, &reason)) return true;
  std::cerr << "tavrel: cannot check " << path << ": " << reason << '\n';
  return false;
}

// Whether `path` names a regular file, symbolic links followed.
bool IsRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The findings of check for a regular file that a Load just read: a FIFO or
// a pipe cannot be read twice. Null when `path` names anything else.
std::unique_ptr<std::vector<tavrel_tool::Finding>> CheckLoadedFile(const std::string& path,
                                                                   const ZText& wide_path, int separator_id) {
  std::string bytes;
  if (!IsRegularFile(path) || !ReadBytes(path, wide_path, &bytes)) return nullptr;
  return std::make_unique<std::vector<tavrel_tool::Finding>>(tavrel_tool::CheckBytes(bytes, separator_id));
}

// The command that shows the findings for `path` split at `separator_id`.
std::string CheckCommand(const std::string& path, int separator_id) {
  std::string command = "tavrel check ";
  if (separator_id != kDefaultSeparatorID) {
    command += std::string("--separator ") + tavrel_tool::SeparatorOptionName(separator_id) + " ";
  }
  return command + path;
}

// show and info: one line on standard error when the Load just made dropped
// text, which check shows in full. Only a regular file is read again.
void NoteDroppedText(const std::string& path, const ZText& wide_path, int separator_id) {
  if (!IsRegularFile(path)) return;
  const uint64_t places = tavrel_tool::CountPlacesLosingText(wide_path, separator_id);
  if (places == 0) return;
  std::cerr << "tavrel: the Load of " << path << " dropped text in " << places
            << (places == 1 ? " place" : " places") << "; `" << CheckCommand(path, separator_id)
            << "` shows where\n";
}

// Columns of the terminal on standard output; else $COLUMNS; else 80.
int TerminalWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0 && value < 100000) return static_cast<int>(value);
  }
  return 80;
}

// Why `output` cannot name the file that convert writes, found before anything
// is loaded; empty when it can. A directory would otherwise be taken for the
// stem of a name: Save writes "DIR/.csv" for "DIR/" and "DIR.csv" beside DIR;
// an empty name would write ".csv".
std::string WhyNotAFileName(const std::string& output) {
  if (output.empty()) return "the name is empty; name the file to write";
  if (!output.empty() && output.back() == '/') {
    return "a name ending in '/' names a directory; name the file to write";
  }
  struct stat status;
  if (stat(output.c_str(), &status) != 0) return std::string();
  if (S_ISDIR(status.st_mode)) return "it is a directory; name the file to write";
  // A device or a FIFO is not written at all: Save appends ".csv" to its name.
  if (!S_ISREG(status.st_mode) && SavedName(output) != output) {
    return "Save would write " + SavedName(output) + " instead, since the name does not end in .csv";
  }
  return std::string();
}

// The size of the file Save writes for `table`: UTF-16, a byte-order mark,
// every field quoted with its quotation marks doubled, a separator between
// fields and a carriage return after each row.
uint64_t SavedBytes(ZCSVTable& table) {
  uint64_t units = 1;
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    units += 1;
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) {
      units += column > 0 ? 3 : 2;
      for (const ZChar* unit = table.Get(row, column); *unit != 0; ++unit) units += *unit == '"' ? 2 : 1;
    }
  }
  return 2 * units;
}

// Why Save could not write the `bytes` bytes of `saved`, found out after the
// fact by trying what it tried: the library itself only answers false.
std::string WhyNotSaved(const std::string& saved, uint64_t bytes) {
  struct stat status;
  const bool existed = stat(saved.c_str(), &status) == 0;
  if (existed && S_ISDIR(status.st_mode)) return "it is a directory";
  // The system says why a file cannot be created or opened (a missing folder,
  // no permission). O_NONBLOCK: like the library, the tool does not wait for
  // a FIFO's reader.
  const int descriptor =
      open(saved.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL), 0666);
  if (descriptor < 0 && errno == ENXIO && existed && S_ISFIFO(status.st_mode)) {
    return "it is a FIFO that no one reads";
  }
  if (descriptor < 0) return std::strerror(errno);
  std::string reason = "it could not be written in full";
  struct statvfs file_system;
  // Writing nothing changes no file, but a device that takes no data (as
  // /dev/full) refuses even that. A full disk shows in its free blocks (root
  // may use the reserved ones too): Save writes a regular file anew beside
  // the old one, whose room is free again once it has failed.
  if (write(descriptor, "", 0) < 0) {
    reason = std::strerror(errno);
  } else if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
             fstatvfs(descriptor, &file_system) == 0 &&
             (geteuid() == 0 ? file_system.f_bfree : file_system.f_bavail) * file_system.f_frsize < bytes) {
    reason = std::strerror(ENOSPC);
  }
  close(descriptor);
  if (!existed) unlink(saved.c_str());
  return reason;
}

// Checks the name convert is to write before anything is loaded: it must be
// UTF-8 and name a file. Stores its UTF-16 form in `wide_output`; says what is
// wrong and returns false otherwise.
bool AcceptOutputName(const std::string& output, ZText* wide_output) {
  if (!tavrel_tool::FromUtf8(output, wide_output)) {
    std::cerr << "tavrel: cannot write " << output << ": its name is not UTF-8\n";
    return false;
  }
  const std::string reason = WhyNotAFileName(output);
  if (reason.empty()) return true;
  std::cerr << "tavrel: cannot write " << output << ": " << reason << '\n';
  return false;
}

// What the command line asks for.
struct Request {
  std::string file;
  std::string output;
  ZText wide_output;
  ZText wide_file;
  int separator_id = kDefaultSeparatorID;
  bool json = false;
  bool full = false;
  bool force = false;
  tavrel_tool::Selection selection;
};

// show: the table as a grid fitted to the terminal, or as JSON.
int Show(ZCSVTable& table, const Request& request, std::ostream& out) {
  if (request.selection.first_column >= table.MaxColumns()) {
    std::cerr << "tavrel: --columns starts at column " << request.selection.first_column
              << ", but the columns of " << request.file << " are 0 to " << table.MaxColumns() - 1 << '\n';
    return kUsage;
  }
  if (request.json) {
    tavrel_tool::PrintJson(table, request.selection, out);
  } else {
    tavrel_tool::PrintGrid(table, request.selection, request.full ? 0 : TerminalWidth(), out);
  }
  return kSuccess;
}

// Whether two tables hold the same cells; `row` and `column` get the first
// cell that differs, or the first that one table has and the other lacks.
bool SameCells(ZCSVTable& a, ZCSVTable& b, uint32_t* row, uint32_t* column) {
  for (*row = 0; *row < std::max(a.MaxRows(), b.MaxRows()); ++*row) {
    for (*column = 0; *column < std::max(a.MaxColumns(), b.MaxColumns()); ++*column) {
      const bool in_a = *row < a.MaxRows() && *column < a.MaxColumns();
      const bool in_b = *row < b.MaxRows() && *column < b.MaxColumns();
      if (in_a != in_b) return false;
      if (in_a &&
          std::char_traits<ZChar>::compare(a.Get(*row, *column), b.Get(*row, *column),
                                           std::char_traits<ZChar>::length(a.Get(*row, *column)) + 1) != 0) {
        return false;
      }
    }
  }
  return true;
}

// convert, once it has saved: warns on standard error when a Load of the
// saved file would not give the table back, and says where, the way check
// would (the exit status stays 0). Only a regular file is read back: what
// went into a FIFO belongs to its reader.
void WarnUnlessReadsBack(ZCSVTable& table, const std::string& saved) {
  struct stat status;
  ZText wide_saved;
  if (stat(saved.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      !tavrel_tool::FromUtf8(saved, &wide_saved)) {
    return;
  }
  const int saved_separator_id = 1;  // Save writes ";" whatever the table's separator
  ZCSVTable back;
  back.SetSeparator(saved_separator_id);
  uint32_t row = 0;
  uint32_t column = 0;
  if (back.Load(wide_saved.c_str()) && SameCells(table, back, &row, &column)) return;
  std::cerr << "tavrel: warning: " << saved << " will not load back as the table it holds: ";
  const auto findings = CheckLoadedFile(saved, wide_saved, saved_separator_id);
  const auto first = findings ? std::find_if(findings->begin(), findings->end(), tavrel_tool::LosesText)
                              : std::vector<tavrel_tool::Finding>::const_iterator();
  if (findings && first != findings->end()) {
    std::ostringstream where;
    tavrel_tool::PrintFindings(saved, std::vector<tavrel_tool::Finding>{*first}, where);
    std::cerr << "at " << where.str();
    const auto places = std::count_if(findings->begin(), findings->end(), tavrel_tool::LosesText);
    if (places > 1) {
      std::cerr << "tavrel: " << places << " places in all; `" << CheckCommand(saved, saved_separator_id)
                << "` shows them\n";
    }
  } else {
    std::cerr << "row " << row << ", column " << column << " of the table reads back differently\n";
  }
}

// convert: saves the table in the library's dialect and says where.
int Convert(ZCSVTable& table, const Request& request, std::ostream& out) {
  const std::string saved = SavedName(request.output);
  if (!table.Save(request.wide_output.c_str())) {
    std::cerr << "tavrel: cannot write " << saved << ": " << WhyNotSaved(saved, SavedBytes(table)) << '\n';
    return kRefused;
  }
  out << saved << ": " << table.MaxRows() << " rows, " << table.MaxColumns() << " columns\n";
  WarnUnlessReadsBack(table, saved);
  return kSuccess;
}

// check: every place where a Load would not do what a person expects.
int Check(const Request& request, std::ostream& out) {
  std::string bytes;
  if (!ReadBytes(request.file, request.wide_file, &bytes)) return kRefused;
  const std::vector<tavrel_tool::Finding> findings = tavrel_tool::CheckBytes(bytes, request.separator_id);
  if (request.json) {
    tavrel_tool::PrintFindingsJson(findings, out);
  } else if (findings.empty()) {
    out << request.file << ": nothing to report\n";
  } else {
    tavrel_tool::PrintFindings(request.file, findings, out);
  }
  return findings.empty() ? kSuccess : kRefused;
}

// info: the shape of the table and what it takes in memory.
void PrintShape(const NInspect::ZTableMeasure& measure, std::ostream& out) {
  out << "rows: " << measure.rows << "\ncolumns: " << measure.columns << "\nmemory: " << measure.bytes
      << " bytes\n";
}

// info, once the table is loaded: its shape unless `shape_printed`, and how
// many cells hold text.
int Info(ZCSVTable& table, bool shape_printed, std::ostream& out) {
  NInspect::ZTableMeasure measure{table.MaxRows(), table.MaxColumns(),
                                  NInspect::RowsBytes(table.MaxRows(), table.MaxColumns())};
  uint64_t filled = 0;
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) {
      const size_t length = std::char_traits<ZChar>::length(table.Get(row, column));
      filled += length != 0;
      measure.bytes += NInspect::CellTextBytes(length);
    }
  }
  if (!shape_printed) PrintShape(measure, out);
  out << "non-empty cells: " << filled << '\n';
  return kSuccess;
}

// The measure of the table a Load of the request's file builds, taken before
// it is built; false for anything but a regular file (a pipe cannot be read
// twice) and where Load builds no table. `file_bytes` gets the file's size.
bool MeasureBeforeLoad(const Request& request, NInspect::ZTableMeasure* measure, uint64_t* file_bytes) {
  struct stat status;
  if (stat(request.file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *file_bytes = static_cast<uint64_t>(status.st_size);
  return NInspect::MeasureFile(request.wide_file, ZCSVTable().GetSeparator(request.separator_id), measure);
}

// show and convert: false, having said why, when the request's file would
// load into a large table (IsLargeTable) and --force is not given.
bool AcceptTableSize(const Request& request) {
  NInspect::ZTableMeasure measure;
  uint64_t file_bytes = 0;
  if (request.force || !MeasureBeforeLoad(request, &measure, &file_bytes) ||
      !tavrel_tool::IsLargeTable(measure.bytes, file_bytes)) {
    return true;
  }
  std::cerr << "tavrel: not loading " << request.file << ": its " << tavrel_tool::TableSizeText(measure)
            << ", more than " << tavrel_tool::kLargeTableFactor << " times the file's " << file_bytes
            << " bytes; --force loads it all the same\n";
  return false;
}

// Reads the command line and does what it asks, writing to `out` what goes
// to standard output. Returns the exit status.
int Run(int argc, char** argv, std::ostream& out) {
  if (!tavrel_tool::UseUtf8Locale()) {
    std::cerr << "tavrel: no UTF-8 locale (C.UTF-8) is available\n";
    return kRefused;
  }

  CLI::App app("Shows, inspects and converts CSV files with the Tavrel library.", "tavrel");
  app.set_version_flag("--version", "tavrel " TAVREL_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done (also when a reader such as head stops reading early), 1 a file the library "
      "refused or output that could not be written, 2 a usage error, or a table that show or convert load "
      "only with --force.");

  Request request;
  CLI::App* show = app.add_subcommand(
      "show",
      "print the table as a grid, rows and columns numbered from 0, each cell on one line: "
      "\\n \\r \\t \\\\ and \\uXXXX stand for line breaks, tabs, backslashes and other controls");
  show->add_option("FILE", request.file, "CSV file to load")->required();
  AddSeparatorOption(show, &request.separator_id);
  show->add_option("--rows,-n", request.selection.rows, "show only the first N rows");
  show->add_option("--columns,-c", "show only columns A to B (A- to the last, A alone), numbered from 0")
      ->check(ColumnRangeValidator(&request.selection))
      ->type_name("A-B");
  show->add_flag("--full,-f", request.full,
                 "show every column, cells whole, instead of the columns that fit the terminal width");
  show->add_flag("--json", request.json, "print a JSON array of rows, each an array of strings");
  AddForceOption(show, &request.force);

  CLI::App* convert =
      app.add_subcommand("convert", "save IN as UTF-16LE CSV, every field quoted, ';' between fields");
  convert->add_option("IN", request.file, "CSV file to load")->required();
  convert->add_option("OUT", request.output, "file to write; '.csv' is added unless OUT ends in it")
      ->required();
  AddSeparatorOption(convert, &request.separator_id);
  AddForceOption(convert, &request.force);

  CLI::App* info = app.add_subcommand(
      "info",
      "print the number of rows and columns and the bytes the table takes in memory (before loading it), "
      "then the number of non-empty cells");
  info->add_option("FILE", request.file, "CSV file to load")->required();
  AddSeparatorOption(info, &request.separator_id);

  CLI::App* check = app.add_subcommand(
      "check",
      "report what a Load of FILE would do that you may not expect: text it drops, the record where it "
      "stops, lines cut at a NUL byte, an encoding or line ends it misreads, a better separator; each with "
      "its line in the file and its row and column in the table. Exit status 0: nothing to report, 1: "
      "findings");
  check->add_option("FILE", request.file, "CSV file to check")->required();
  AddSeparatorOption(check, &request.separator_id);
  check->add_flag("--json", request.json, "print the findings as a JSON array of objects");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error, out, std::cerr) == 0 ? kSuccess : kUsage;
  }
  if (convert->parsed() && !AcceptOutputName(request.output, &request.wide_output)) return kRefused;
  const char* const verb = check->parsed() ? "check" : "load";
  if (!tavrel_tool::FromUtf8(request.file, &request.wide_file)) {
    std::cerr << "tavrel: cannot " << verb << " " << request.file << ": its name is not UTF-8\n";
    return kRefused;
  }

  LoggingToStandardError logging;
  ZCSVTable table;
  try {
    if (check->parsed()) return Check(request, out);
    if ((show->parsed() || convert->parsed()) && !AcceptTableSize(request)) return kUsage;
    NInspect::ZTableMeasure measure;
    uint64_t file_bytes = 0;
    const bool shape_printed = info->parsed() && MeasureBeforeLoad(request, &measure, &file_bytes);
    if (shape_printed) {
      PrintShape(measure, out);
      out.flush();
    }
    if (!LoadTable(request.file, request.wide_file, request.separator_id, logging, table)) return kRefused;
    if (!convert->parsed()) NoteDroppedText(request.file, request.wide_file, request.separator_id);
    if (show->parsed()) return Show(table, request, out);
    if (convert->parsed()) return Convert(table, request, out);
    return Info(table, shape_printed, out);
  } catch (const std::bad_alloc&) {
    // Load refuses a table the process could never hold before building it,
    // and says so in the log; else memory ran out on the way.
    std::cerr << "tavrel: cannot " << verb << " " << request.file << ": "
              << (logging.message_seen() ? "its table takes more memory than this process can obtain"
                                         : "memory ran out")
              << '\n';
    return kRefused;
  } catch (const std::exception& error) {
    std::cerr << "tavrel: cannot " << verb << " " << request.file << ": " << error.what() << '\n';
    return kRefused;
  }
}

// The exit status once standard output is flushed: `status` when all of it
// was written, or when its reader had gone (a pipe closed early, as by head,
// is no fault: the tool ends quietly); otherwise 1, after saying why.
int Finish(int status, std::ostream& out, const tavrel_tool::FileDescriptorBuffer& buffer) {
  out.flush();
  const int error = buffer.error();
  if (error == 0 || error == EPIPE) return status;
  std::cerr << "tavrel: cannot write to standard output: " << std::strerror(error) << '\n';
  return kRefused;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away early then shows as EPIPE from write, which
  // Finish takes quietly, instead of killing the tool with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  tavrel_tool::FileDescriptorBuffer standard_output_buffer(STDOUT_FILENO);
  std::ostream standard_output(&standard_output_buffer);
  return Finish(Run(argc, argv, standard_output), standard_output, standard_output_buffer);
}
