// tavrel: shows, inspects and converts CSV files through the Tavrel library,
// using only what the library exports, like any host.

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <ostream>
#include <string>

#include "Output.h"
#include "OutputBuffer.h"
#include "Text.h"

namespace {

using tavrel_tool::ZString;

enum ExitCode { kSuccess = 0, kRefused = 1, kUsage = 2 };

// The names the command line gives the separators, by ID. A tab also goes by
// "\t" and by the tab character itself, which a script may well pass.
struct SeparatorName {
  int id;
  const char* name;
};
const SeparatorName kSeparatorNames[] = {{0, ","}, {1, ";"},   {2, "|"},  {3, ":"},
                                         {4, "#"}, {5, "tab"}, {5, "\t"}, {5, "\\t"}};
const int kSeparatorCount = 6;
const int kDefaultSeparatorID = 1;

// Turns a separator name or ID given on the command line into its ID.
CLI::Validator SeparatorValidator() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        for (const SeparatorName& separator : kSeparatorNames) {
          if (value == separator.name) {
            value = std::to_string(separator.id);
            return std::string();
          }
        }
        for (int id = 0; id < kSeparatorCount; ++id) {
          if (value == std::to_string(id)) return std::string();
        }
        return "'" + value +
               "' is not a separator; use one of , ; | : # tab or its ID 0 to 5 (a tab also as \\t or a tab "
               "character)";
      },
      "SEP");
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
  if (library_complained) return "the regular-expression step failed on it (see the message above)";
  // A refused load leaves the table empty except when a record was wider
  // than the first: then it stops in the row of that record.
  if (!table.IsEmpty()) {
    return "row " + std::to_string(table.MaxRows() - 1) + " has more fields than the first row, which has " +
           std::to_string(table.MaxColumns());
  }
  return "it holds no text (it is empty, or holds nothing but a byte-order mark)";
}

// Loads `path` into `table` with the separator `separator_id`. On failure
// tells the user why and returns false.
bool LoadTable(const std::string& path, int separator_id, LoggingToStandardError& logging, ZCSVTable& table) {
  ZString wide_path;
  if (!tavrel_tool::FromUtf8(path, &wide_path)) {
    std::cerr << "tavrel: cannot load " << path << ": its name is not UTF-8\n";
    return false;
  }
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
// stem of a name: Save writes "DIR/.csv" for "DIR/" and "DIR.csv" beside DIR.
std::string WhyNotAFileName(const std::string& output) {
  if (!output.empty() && output.back() == '/') {
    return "a name ending in '/' names a directory; name the file to write";
  }
  struct stat status;
  if (stat(output.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return "it is a directory; name the file to write";
  }
  return std::string();
}

// Why Save could not write `saved`, found out after the fact by trying what
// it tried: the library itself only answers false.
std::string WhyNotSaved(const std::string& saved) {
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
  // /dev/full) refuses even that; a full disk shows in its free blocks (root
  // may use the reserved ones too).
  if (write(descriptor, "", 0) < 0) {
    reason = std::strerror(errno);
  } else if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
             fstatvfs(descriptor, &file_system) == 0 &&
             (geteuid() == 0 ? file_system.f_bfree : file_system.f_bavail) == 0) {
    reason = std::strerror(ENOSPC);
  }
  close(descriptor);
  if (!existed) unlink(saved.c_str());
  return reason;
}

// Checks the name convert is to write before anything is loaded: it must be
// UTF-8 and name a file. Stores its UTF-16 form in `wide_output`; says what is
// wrong and returns false otherwise.
bool AcceptOutputName(const std::string& output, ZString* wide_output) {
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
  ZString wide_output;
  int separator_id = kDefaultSeparatorID;
  bool json = false;
  bool full = false;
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

// convert: saves the table in the library's dialect and says where.
int Convert(ZCSVTable& table, const Request& request, std::ostream& out) {
  const std::string saved = SavedName(request.output);
  if (!table.Save(request.wide_output.c_str())) {
    std::cerr << "tavrel: cannot write " << saved << ": " << WhyNotSaved(saved) << '\n';
    return kRefused;
  }
  out << saved << ": " << table.MaxRows() << " rows, " << table.MaxColumns() << " columns\n";
  return kSuccess;
}

// info: the shape of the table and how many cells hold text.
int Info(ZCSVTable& table, std::ostream& out) {
  uint64_t filled = 0;
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) filled += *table.Get(row, column) != 0;
  }
  out << "rows: " << table.MaxRows() << "\ncolumns: " << table.MaxColumns() << "\nnon-empty cells: " << filled
      << '\n';
  return kSuccess;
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
      "refused or output that could not be written, 2 a usage error.");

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

  CLI::App* convert =
      app.add_subcommand("convert", "save IN as UTF-16LE CSV, every field quoted, ';' between fields");
  convert->add_option("IN", request.file, "CSV file to load")->required();
  convert->add_option("OUT", request.output, "file to write; '.csv' is added unless OUT ends in it")
      ->required();
  AddSeparatorOption(convert, &request.separator_id);

  CLI::App* info = app.add_subcommand("info", "print the number of rows, columns and non-empty cells");
  info->add_option("FILE", request.file, "CSV file to load")->required();
  AddSeparatorOption(info, &request.separator_id);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error, out, std::cerr) == 0 ? kSuccess : kUsage;
  }
  if (convert->parsed() && !AcceptOutputName(request.output, &request.wide_output)) return kRefused;

  LoggingToStandardError logging;
  ZCSVTable table;
  try {
    if (!LoadTable(request.file, request.separator_id, logging, table)) return kRefused;
  } catch (const std::exception& error) {
    // Running out of memory on a huge file is the one failure Load lets through.
    std::cerr << "tavrel: cannot load " << request.file << ": " << error.what() << '\n';
    return kRefused;
  }

  if (show->parsed()) return Show(table, request, out);
  if (convert->parsed()) return Convert(table, request, out);
  return Info(table, out);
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
