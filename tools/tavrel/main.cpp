// tavrel: shows, inspects and converts CSV files through the Tavrel library,
// using only what the library exports, like any host.

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "Output.h"
#include "Text.h"

namespace {

using tavrel_tool::ZString;

enum ExitCode { kSuccess = 0, kRefused = 1, kUsage = 2 };

// The separator catalogue by ID, as the command line names it.
const char* const kSeparatorNames[] = {",", ";", "|", ":", "#", "tab"};
const int kSeparatorCount = 6;
const int kDefaultSeparatorID = 1;

// Turns a separator name or ID given on the command line into its ID.
CLI::Validator SeparatorValidator() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        for (int id = 0; id < kSeparatorCount; ++id) {
          if (value == kSeparatorNames[id] || value == std::to_string(id)) {
            value = std::to_string(id);
            return std::string();
          }
        }
        return "'" + value + "' is not a separator; use one of , ; | : # tab or its ID 0 to 5";
      },
      "SEP");
}

void AddSeparatorOption(CLI::App* command, int* separator_id) {
  command
      ->add_option("--separator,-s", *separator_id,
                   "field separator: , ; | : # tab, or its ID 0 to 5 (default ;)")
      ->transform(SeparatorValidator())
      ->type_name("SEP");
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
  // The library reads regular files only; opening a FIFO here would wait for a writer.
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
  } else {
    return std::string("it cannot be read: ") + std::strerror(errno);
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

}  // namespace

int main(int argc, char** argv) {
  if (!tavrel_tool::UseUtf8Locale()) {
    std::cerr << "tavrel: no UTF-8 locale (C.UTF-8) is available\n";
    return kRefused;
  }

  CLI::App app("Shows, inspects and converts CSV files with the Tavrel library.", "tavrel");
  app.set_version_flag("--version", "tavrel " TAVREL_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done, 1 a file the library refused or a file that could not be written, "
      "2 a usage error.");

  std::string file;
  std::string output;
  int separator_id = kDefaultSeparatorID;
  bool json = false;
  bool full = false;
  uint32_t rows = UINT32_MAX;

  CLI::App* show = app.add_subcommand(
      "show",
      "print the table as a grid, rows and columns numbered from 0, each cell on one line: "
      "\\n \\r \\t \\\\ and \\uXXXX stand for line breaks, tabs, backslashes and other controls");
  show->add_option("FILE", file, "CSV file to load")->required();
  AddSeparatorOption(show, &separator_id);
  show->add_option("--rows,-n", rows, "show only the first N rows");
  show->add_flag("--full,-f", full, "show cells whole instead of cutting them to the terminal width");
  show->add_flag("--json", json, "print a JSON array of rows, each an array of strings");

  CLI::App* convert =
      app.add_subcommand("convert", "save IN as UTF-16LE CSV, every field quoted, ';' between fields");
  convert->add_option("IN", file, "CSV file to load")->required();
  convert->add_option("OUT", output, "file to write; '.csv' is added unless OUT ends in it")->required();
  AddSeparatorOption(convert, &separator_id);

  CLI::App* info = app.add_subcommand("info", "print the number of rows, columns and non-empty cells");
  info->add_option("FILE", file, "CSV file to load")->required();
  AddSeparatorOption(info, &separator_id);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kSuccess : kUsage;
  }

  LoggingToStandardError logging;
  ZCSVTable table;
  try {
    if (!LoadTable(file, separator_id, logging, table)) return kRefused;
  } catch (const std::exception& error) {
    // Running out of memory on a huge file is the one failure Load lets through.
    std::cerr << "tavrel: cannot load " << file << ": " << error.what() << '\n';
    return kRefused;
  }

  if (show->parsed()) {
    if (json) {
      tavrel_tool::PrintJson(table, rows, std::cout);
    } else {
      tavrel_tool::PrintGrid(table, rows, full ? 0 : TerminalWidth(), std::cout);
      if (rows < table.MaxRows()) {
        const uint32_t more = table.MaxRows() - rows;
        std::cout << "(" << more << (more == 1 ? " more row)\n" : " more rows)\n");
      }
    }
  } else if (convert->parsed()) {
    ZString wide_output;
    if (!tavrel_tool::FromUtf8(output, &wide_output)) {
      std::cerr << "tavrel: cannot write " << output << ": its name is not UTF-8\n";
      return kRefused;
    }
    if (!table.Save(wide_output.c_str())) {
      std::cerr << "tavrel: cannot write " << SavedName(output)
                << ": it could not be created or written (a missing folder, no permission, a full disk?)\n";
      return kRefused;
    }
    std::cout << SavedName(output) << ": " << table.MaxRows() << " rows, " << table.MaxColumns()
              << " columns\n";
  } else if (info->parsed()) {
    uint64_t filled = 0;
    for (uint32_t row = 0; row < table.MaxRows(); ++row) {
      for (uint32_t column = 0; column < table.MaxColumns(); ++column) filled += *table.Get(row, column) != 0;
    }
    std::cout << "rows: " << table.MaxRows() << "\ncolumns: " << table.MaxColumns()
              << "\nnon-empty cells: " << filled << '\n';
  }
  return kSuccess;
}
