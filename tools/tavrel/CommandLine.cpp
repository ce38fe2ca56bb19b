/*
 * Builds the tavrel command line with CLI11 and reads argv into a ZRequest. ReadCommandLine
 * registers the show, convert, info and check subcommands. It binds their options straight to
 * fields of the request, or to a local file string for the one-file commands. It then parses,
 * records which subcommand was parsed, and moves that file into request->files. Validators turn
 * separator words into IDs and column ranges into the selection while parsing. AcceptOutputName
 * checks convert's output name on its own, after parsing.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

#include "Diagnosis.h"
#include "Failure.h"
#include "Input.h"
#include "LargeTable.h"
#include "Text.h"

namespace NTool {
namespace {

// Help that shows an option's value by the name its description uses
// (option_text), and neither the value's type nor "REQUIRED": "-s,--separator
// SEP", "FILE".
class ZHelpFormatter : public CLI::Formatter {
 public:
  // Gives the option text with a leading space, or nothing when none is set, so a flag shows no
  // value and "--separator" shows "SEP" instead of a type and "REQUIRED".
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
  }
};

// The heading of the commands in the help.
const char kCommandGroup[] = "Commands";

const char kFileHelp[] = "CSV file to load, or - for standard input";

// The exit statuses of a command that loads a file; `largeTable` when it
// loads a large table only with --force.
std::string LoadExitStatus(bool largeTable) {
  // The parenthesis opened at "(missing" closes after the optional clause. With largeTable it
  // reads "...too large, a large table without --force), no separator..."; without it, "...too
  // large), no separator...".
  return std::string(
             "Exit status: 0 done (also when a reader such as head stops reading early); 2 a file that could "
             "not be read or loaded (missing, unreadable, a directory, empty, refused by the library, too "
             "large") +
         (largeTable ? ", a large table without --force" : "") +
         "), no separator found by --separator auto, output that could not be written, or a wrong command "
         "line.";
}

// Turns a separator name or ID given on the command line, or auto, into its
// ID (kAutoSeparator for auto).
CLI::Validator SeparatorValidator() {
  // This is used as a transform, so it rewrites the value in place and CLI11 then stores the
  // rewritten text into the int option. An empty returned string accepts the value, and any other
  // string is the error shown.
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const int id = SeparatorIdOf(value);
        // A name or ID the catalogue knows gives an id of 0 or more, which replaces the word.
        // "auto" gives a negative id and becomes kAutoSeparator instead.
        if (id >= 0 || value == "auto") {
          value = std::to_string(id >= 0 ? id : kAutoSeparator);
          return std::string();
        }
        return "'" + value +
               "' is not a separator; use one of , ; | : # tab or its ID 0 to 5 (a tab also as \\t or a tab "
               "character), or auto";
      },
      std::string());
}

// --force, for the commands that refuse a large table.
void AddForceOption(CLI::App* command, bool* force) {
  // The help text is built from kLargeTableFactor, so it always states the factor that
  // AcceptTableSize-style checks use.
  command->add_flag("--force", *force,
                    "load the file even when its table takes more than " + std::to_string(kLargeTableFactor) +
                        " times the file's size in memory");
}

void AddSeparatorOption(CLI::App* command, int* separatorId) {
  // transform, not check, because the int option must receive the rewritten ID rather than the
  // word typed.
  command
      ->add_option(
          "--separator,-s", *separatorId,
          "field separator: , ; | : # tab (also \\t or a tab character), or its ID 0 to 5, or auto: in "
          "each file the one under which every record has the same number of fields, two or more "
          "(default ;)")
      ->transform(SeparatorValidator())
      ->option_text("SEP");
}

// Reads --columns into `selection`; a range it cannot read is a usage error.
CLI::Validator ColumnRangeValidator(ZSelection* selection) {
  // The lambda fills *selection as a side effect and leaves the value as typed. It is attached
  // with check() to an option bound to no variable, and `selection` must outlive the parse.
  return CLI::Validator(
      [selection](std::string& value) -> std::string {
        if (ParseColumnRange(value, selection)) return std::string();
        return "'" + value +
               "' is not a column range; use A-B, A- or A, column numbers from 0, A no greater than B";
      },
      std::string());
}

// A command that loads one file, named `fileName` in the help, into `file`,
// at the separator --separator names; `footer` ends its help.
CLI::App* AddFileCommand(CLI::App& app, const char* name, const char* description, const char* fileName,
                         const std::string& footer, std::string* file, ZRequest* request) {
  CLI::App* command = app.add_subcommand(name, description)->group(kCommandGroup);
  command->footer(footer);
  // show, convert and info all bind their positional to the same `file` string. That is harmless
  // because require_subcommand(1) lets exactly one of them parse.
  command->add_option(fileName, *file, kFileHelp)->required();
  AddSeparatorOption(command, &request->separatorId);
  return command;
}

CLI::App* AddShowCommand(CLI::App& app, std::string* file, ZRequest* request) {
  CLI::App* show = AddFileCommand(
      app, "show", "print the table as a grid, or as JSON", "FILE",
      "Rows and columns are numbered from 0, each cell on one line: \\n \\r \\t \\\\ and \\uXXXX stand for "
      "line breaks, tabs, backslashes and other controls.\n\n" +
          LoadExitStatus(true),
      file, request);
  show->add_option("--rows,-n", request->selection.rows, "show only the first N rows")->option_text("N");
  // The option itself stores nothing: ColumnRangeValidator writes the range into
  // request->selection.
  show->add_option("--columns,-c", "show only columns A to B (A- to the last, A alone), numbered from 0")
      ->check(ColumnRangeValidator(&request->selection))
      ->option_text("A-B");
  show->add_flag("--full,-f", request->full,
                 "show every column, cells whole, instead of the columns that fit the terminal width");
  show->add_flag("--json", request->json, "print a JSON array of rows, each an array of strings");
  AddForceOption(show, &request->force);
  return show;
}

CLI::App* AddConvertCommand(CLI::App& app, std::string* file, ZRequest* request) {
  CLI::App* convert =
      AddFileCommand(app, "convert", "save IN as UTF-16LE CSV, every field quoted, ';' between fields", "IN",
                     LoadExitStatus(true), file, request);
  convert
      ->add_option("OUT", request->output,
                   "file to write ('.csv' is added unless OUT ends in it), or - to write the same bytes to "
                   "standard output")
      ->required();
  AddForceOption(convert, &request->force);
  return convert;
}

CLI::App* AddInfoCommand(CLI::App& app, std::string* file, ZRequest* request) {
  return AddFileCommand(
      app, "info", "print the size of the table and how many of its cells hold text", "FILE",
      "Prints the number of rows and columns and the bytes the table takes in memory (before "
      "loading it), then the number of non-empty cells, the encoding Load chose and why, the line ends "
      "found and, when the records have different widths, a separator that gives them all the same.\n\n" +
          LoadExitStatus(false),
      file, request);
}

CLI::App* AddCheckCommand(CLI::App& app, ZRequest* request) {
  CLI::App* check =
      app.add_subcommand("check", "report what a Load of each FILE would do that you may not expect")
          ->group(kCommandGroup);
  check->footer(
      "Reports text a Load drops, the record where it stops, lines cut at a NUL byte, an encoding or line "
      "ends it misreads, records of fewer fields than the first and blank lines, which it pads with empty "
      "cells, a better separator; each with its line in the file and its row and column in the "
      "table. Files are reported in the order given, each finding led by its file's name; "
      "`tavrel check DIR/*.csv` checks a directory.\n\n"
      "Exit status: 0 nothing to report; 1 findings; 2 a file that could not be read (missing, unreadable, a "
      "directory), no separator found by --separator auto, output that could not be written, or a wrong "
      "command line. check goes on past a file it cannot read, and exits 2 if any could not be read.");
  // check alone binds its positional to request->files, taking any number of files. The "..." text
  // marks that the argument repeats.
  check->add_option("FILE", request->files, "CSV files to check, - for standard input")
      ->required()
      ->option_text("...");
  AddSeparatorOption(check, &request->separatorId);
  check->add_flag("--json", request->json,
                  "print the findings of all files as one JSON array of objects, each with its \"file\"");
  return check;
}

// What a bare `tavrel` prints on standard error: each command with what it
// does, and where to read more.
void ListCommands(const CLI::App& app) {
  std::cerr << "tavrel: name a command:\n";
  // The always-true filter lists every subcommand in the order it was added. Each name is padded
  // to a column 10 characters wide before its description.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    std::cerr << "  " << command->get_name() << std::string(10 - command->get_name().size(), ' ')
              << command->get_description() << '\n';
  }
  std::cerr << "`tavrel --help` tells more, `tavrel COMMAND --help` all about one.\n";
}

}  // namespace

bool ReadCommandLine(int argc, char** argv, std::ostream& out, ZRequest* request, int* exitStatus) {
  CLI::App app("Shows, inspects and converts CSV files with the Tavrel library.", "tavrel");
  // Swapping in ZHelpFormatter changes how option values appear in every command's help. label
  // renames CLI11's "SUBCOMMAND" heading to "COMMAND".
  const auto formatter = std::make_shared<ZHelpFormatter>();
  formatter->label("SUBCOMMAND", "COMMAND");
  app.formatter(formatter);
  app.set_version_flag("--version", "tavrel " TAVREL_VERSION);
  // Exactly one subcommand must be given, so naming none or two is a parse error that exits 2.
  app.require_subcommand(1);
  app.footer(
      "A FILE given as - is standard input. Exit status, for every command: 0 done (also when a reader such "
      "as head stops reading early); 1 check found something; 2 a file that could not be read or loaded, "
      "output that could not be written, or a wrong command line. `tavrel COMMAND --help` tells all about "
      "one command.");
  // The file of show, convert and info; check takes its files into the request at once.
  std::string file;
  // The commands are registered before the argc test so that ListCommands has them to list.
  const std::pair<CLI::App*, ZCommand> commands[] = {
      {AddShowCommand(app, &file, request), ZCommand::kShow},
      {AddConvertCommand(app, &file, request), ZCommand::kConvert},
      {AddInfoCommand(app, &file, request), ZCommand::kInfo},
      {AddCheckCommand(app, request), ZCommand::kCheck},
  };
  // A bare `tavrel` prints the command list rather than CLI11's missing-subcommand error, and
  // still exits 2.
  if (argc < 2) {
    ListCommands(app);
    *exitStatus = kTrouble;
    return false;
  }
  try {
    // --help and --version also end here as ParseErrors, for which app.exit prints to `out` and
    // returns 0. Real errors return nonzero and become kTrouble.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // The messages may quote the command line's words, which are shown.
    std::ostringstream messages;
    *exitStatus = app.exit(error, out, messages) == 0 ? kSuccess : kTrouble;
    std::cerr << ShownLines(messages.str());
    return false;
  }
  for (const auto& command : commands) {
    // Only the one parsed subcommand matches, so request->command is set exactly once.
    if (command.first->parsed()) request->command = command.second;
  }
  // For the one-file commands, `file` becomes the sole entry of files, which CommandLine.h's
  // ZRequest promises.
  if (request->command != ZCommand::kCheck) request->files.push_back(file);
  return true;
}

bool AcceptOutputName(ZRequest* request) {
  const std::string& output = request->output;
  // "-" means standard output: it needs no UTF-16 form or file-name test, and wideOutput stays
  // empty.
  if (output == kStandardStream) return true;
  // The name is converted first, so a name that is not UTF-8 is refused before WhyNotAFileName
  // ever sees it.
  if (!NInspect::Utf16FromUtf8(output, &request->wideOutput)) {
    SayCannot("write", Shown(output), kNameNotUtf8);
    return false;
  }
  // WhyNotAFileName receives both the UTF-8 and UTF-16 forms. An empty reason means the name is
  // accepted.
  const std::string reason = WhyNotAFileName(output, request->wideOutput);
  if (reason.empty()) return true;
  SayCannot("write", Shown(output), reason);
  return false;
}

// Every command but check loads its file, so all of them share "load".
const char* Verb(ZCommand command) { return command == ZCommand::kCheck ? "check" : "load"; }

}  // namespace NTool
