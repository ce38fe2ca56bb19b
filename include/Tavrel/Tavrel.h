// Tavrel: CSV tables for host applications.
//
// A ZCSVTable is a rectangle of text cells: rows in order, every row with the
// same number of cells, each cell a NUL-terminated string of UTF-16 code units.
// Load reads a CSV file into it (UTF-8 or UTF-16 with a byte-order mark, else
// Windows-1252); Save writes it as UTF-16LE with every field quoted.
//
// All calls on one table must come from one thread at a time.
//
// Exceptions: no call catches std::bad_alloc or std::length_error; they
// reach the caller. After one, Init and AddRow leave the rows appended before
// it, AddColumn, Set, assignment and Load leave the table as it was, and
// Save, the table unchanged, leaves its file as a failed Save does. Nothing
// else is thrown.

#ifndef TAVREL_TAVREL_H_
#define TAVREL_TAVREL_H_

#include <Tavrel/Char.h>
#include <Tavrel/TavrelExport.h>
#include <Tavrel/Version.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Microsoft's compiler warns (C4251, level 1) that the private members below,
// standard-library types, have no dll-interface. No host reaches them: every
// member function, inline none, lives in the library, so the warning would
// only stop hosts built with /WX.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)
#endif

// Creating and destroying a table: a host makes one with
// CreateCSVTableObject, or as an automatic or member object. `new ZCSVTable`
// is for hosts that share the library's C++ runtime only (the same runtime
// DLL): `delete` runs the library's own deleting destructor, which frees the
// memory through the library's runtime, and a host whose `new` took it from
// another heap (a /MT host, a debug /MDd host beside the release library)
// corrupts its heap.
class TAVREL_API ZCSVTable {
 public:
  // A table without rows; separator ";".
  ZCSVTable();
  // A table of `rows` rows of `columns` empty cells; separator ";".
  ZCSVTable(uint32_t rows, uint32_t columns);
  // Independent copies: changing or destroying one table leaves the other intact.
  ZCSVTable(const ZCSVTable& source);
  ZCSVTable& operator=(const ZCSVTable& source);
  virtual ~ZCSVTable();

  // Discards every row, then appends `rows` rows of `columns` empty cells.
  // Keeps the separator. Init(0, n) leaves no rows; Init(n, 0) n rows of no cells.
  void Init(uint32_t rows, uint32_t columns);
  // Discards every row and cell. Keeps the separator.
  void Clear();
  // Appends one row of MaxColumns() empty cells (no cells on a table without
  // rows). Existing rows and cells do not move: pointers from Get stay valid.
  void AddRow();
  // Appends one empty cell to every row; does nothing on a table without rows.
  void AddColumn();

  // The cell's text, or a shared empty string outside the table; never null.
  // The pointer stays valid until the cell is Set, or AddColumn, Init, Clear,
  // Load, assignment or destruction runs on the table.
  const ZChar* Get(uint32_t row, uint32_t column);
  // Stores a copy of `text` (which may point into this table, even into the
  // same cell). Returns false and changes nothing outside the table or when
  // `text` is null.
  bool Set(uint32_t row, uint32_t column, const ZChar* text);

  // True exactly when the table has no rows.
  bool IsEmpty();
  uint32_t MaxRows();
  // The number of cells in row 0; 0 without rows.
  uint32_t MaxColumns();

  // Replaces the table with the CSV file at `path`, read to its end (a pipe or
  // FIFO too; one without a writer reads as empty, at once; one another
  // program holds against reading is waited for about a second). Returns false,
  // leaving the table unchanged, for a null, empty or unopenable path, a
  // directory or character device (logged), a read error, an empty file or a
  // regular-expression failure (logged); returns false with the table partly
  // filled when a record has more fields than the first. Throws
  // std::bad_alloc, the table unchanged, before building a table larger than
  // the process can ever obtain (logged as "Table too large: ...").
  bool Load(const ZChar* path);
  // Writes the table to `path` (".csv" appended unless it ends so, in any
  // case) as UTF-16LE with a byte-order mark, every field quoted, ";" between
  // fields, CR after every row; the table's separator plays no part. A
  // regular file is replaced whole, through a new file beside it; one that
  // another program holds open (on Windows) is written in place once it has
  // been held for about a second. Returns false, creating nothing, for a null
  // or empty path or one that cannot be opened (a FIFO without a reader is
  // refused rather than waited on); returns false too when any byte cannot be
  // written or the file cannot be flushed and closed (a full disk), leaving
  // the old file whole where it was replaced, else what reached it.
  bool Save(const ZChar* path);

  // The separator catalogue: 0 ",", 1 ";", 2 "|", 3 ":", 4 "#", 5 TAB.
  // GetSeparator depends on `id` alone; an ID outside 0..5 raises an assertion
  // report and, if the report returns, answers ";".
  ZChar GetSeparator(int32_t id);
  // Sets the separator Load splits fields at to GetSeparator(id).
  void SetSeparator(int32_t id);
  // The catalogue ID of the table's separator.
  int32_t GetSeparatorID();

 private:
  typedef std::vector<ZText> Row;

  // Appends one row of `columns` empty cells, allocating its cells once.
  void _Reserve(uint32_t columns);

  // Rows are held by pointer so that appending a row never moves a cell.
  std::vector<std::unique_ptr<Row>> mRows;
  ZChar mSeparator;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

// A new table made by the default constructor, in the library's heap;
// release it with delete, in any host.
TAVREL_API ZCSVTable* CreateCSVTableObject();

#endif  // TAVREL_TAVREL_H_
