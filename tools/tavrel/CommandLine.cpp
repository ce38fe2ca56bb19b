#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <utility>

#include "Check.h"
#include "Diagnosis.h"

namespace NTool {
namespace {

// Turns a separator name or ID given on the command line into its ID.
CLI::Validator SeparatorValidator() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const int id = SeparatorIdOf(value);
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
                    "load the file even when its table takes more than " + std::to_string(kLargeTableFactor) +
                        " times the file's size in memory");
}

void AddSeparatorOption(CLI::App* command, int* separatorId) {
  command
      ->add_option(
          "--separator,-s", *separatorId,
          "field separator: , ; | : # tab (also \\t or a tab character), or its ID 0 to 5 (default ;)")
      ->transform(SeparatorValidator())
      ->type_name("SEP");
}

// Reads --columns into `selection`; a range it cannot read is a usage error.
CLI::Validator ColumnRangeValidator(ZSelection* selection) {
  return CLI::Validator(
      [selection](std::string& value) -> std::string {
        if (ParseColumnRange(value, selection)) return std::string();
        return "'" + value +
               "' is not a column range; use A-B, A- or A, column numbers from 0, A no greater than B";
      },
      "A-B");
}

// A command that loads or checks one file, named `fileName` in the help,
// at the separator --separator names.
CLI::App* AddFileCommand(CLI::App& app, const char* name, const char* description, const char* fileName,
                         const char* fileHelp, ZRequest* request) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option(fileName, request->file, fileHelp)->required();
  AddSeparatorOption(command, &request->separatorId);
  return command;
}

CLI::App* AddShowCommand(CLI::App& app, ZRequest* request) {
  CLI::App* show = AddFileCommand(
      app, "show",
      "print the table as a grid, rows and columns numbered from 0, each cell on one line: "
      "\\n \\r \\t \\\\ and \\uXXXX stand for line breaks, tabs, backslashes and other controls",
      "FILE", "CSV file to load", request);
  show->add_option("--rows,-n", request->selection.rows, "show only the first N rows");
  show->add_option("--columns,-c", "show only columns A to B (A- to the last, A alone), numbered from 0")
      ->check(ColumnRangeValidator(&request->selection))
      ->type_name("A-B");
  show->add_flag("--full,-f", request->full,
                 "show every column, cells whole, instead of the columns that fit the terminal width");
  show->add_flag("--json", request->json, "print a JSON array of rows, each an array of strings");
  AddForceOption(show, &request->force);
  return show;
}

CLI::App* AddConvertCommand(CLI::App& app, ZRequest* request) {
  CLI::App* convert =
      AddFileCommand(app, "convert", "save IN as UTF-16LE CSV, every field quoted, ';' between fields", "IN",
                     "CSV file to load", request);
  convert->add_option("OUT", request->output, "file to write; '.csv' is added unless OUT ends in it")
      ->required();
  AddForceOption(convert, &request->force);
  return convert;
}

CLI::App* AddInfoCommand(CLI::App& app, ZRequest* request) {
  return AddFileCommand(
      app, "info",
      "print the number of rows and columns and the bytes the table takes in memory (before loading it), "
      "then the number of non-empty cells",
      "FILE", "CSV file to load", request);
}

CLI::App* AddCheckCommand(CLI::App& app, ZRequest* request) {
  CLI::App* check = AddFileCommand(
      app, "check",
      "report what a Load of FILE would do that you may not expect: text it drops, the record where it "
      "stops, lines cut at a NUL byte, an encoding or line ends it misreads, a better separator; each with "
      "its line in the file and its row and column in the table. Exit status 0: nothing to report, 1: "
      "findings",
      "FILE", "CSV file to check", request);
  check->add_flag("--json", request->json, "print the findings as a JSON array of objects");
  return check;
}

// Checks the name convert is to write: it must be UTF-8 and name a file.
// Stores its UTF-16 form in `wideOutput`; says what is wrong and returns
// false otherwise.
bool AcceptOutputName(const std::string& output, ZText* wideOutput) {
  if (!NInspect::Utf16FromUtf8(output, wideOutput)) {
    std::cerr << "tavrel: cannot write " << output << ": its name is not UTF-8\n";
    return false;
  }
  const std::string reason = WhyNotAFileName(output, *wideOutput);
  if (reason.empty()) return true;
  std::cerr << "tavrel: cannot write " << output << ": " << reason << '\n';
  return false;
}

}  // namespace

bool ReadCommandLine(int argc, char** argv, std::ostream& out, ZRequest* request, int* exitStatus) {
  CLI::App app("Shows, inspects and converts CSV files with the Tavrel library.", "tavrel");
  app.set_version_flag("--version", "tavrel " TAVREL_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 done (also when a reader such as head stops reading early), 1 a file the library "
      "refused or output that could not be written, 2 a usage error, or a table that show or convert load "
      "only with --force.");
  const std::pair<CLI::App*, ZCommand> commands[] = {
      {AddShowCommand(app, request), ZCommand::kShow},
      {AddConvertCommand(app, request), ZCommand::kConvert},
      {AddInfoCommand(app, request), ZCommand::kInfo},
      {AddCheckCommand(app, request), ZCommand::kCheck},
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    *exitStatus = app.exit(error, out, std::cerr) == 0 ? kSuccess : kUsage;
    return false;
  }
  for (const auto& command : commands) {
    if (command.first->parsed()) request->command = command.second;
  }
  return true;
}

bool AcceptNames(ZRequest* request) {
  if (request->command == ZCommand::kConvert && !AcceptOutputName(request->output, &request->wideOutput)) {
    return false;
  }
  if (NInspect::Utf16FromUtf8(request->file, &request->wideFile)) return true;
  std::cerr << "tavrel: cannot " << Verb(*request) << " " << request->file << ": its name is not UTF-8\n";
  return false;
}

const char* Verb(const ZRequest& request) { return request.command == ZCommand::kCheck ? "check" : "load"; }

}  // namespace NTool
