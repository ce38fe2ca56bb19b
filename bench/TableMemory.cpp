// What a loaded table takes in a Windows host, measured through the DLL as a
// host uses it:
//
//     tavrel_table_memory FILE
//
// loads FILE (separator ";") and prints, as one JSON line, the heap the table
// holds per row and per cell, and how that divides into what Init(rows, 0)
// takes (a row without cells), what Init(rows, columns) adds (empty cells)
// and what the texts add. A 32-bit process also says how much address space
// it could still reserve before the Load: the bound on the table.

#include <Tavrel/Tavrel.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Bytes of all busy heap blocks of the process, their headers included.
double HeapBytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  double bytes = 0;
  for (HANDLE heap : heaps) {
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData + entry.cbOverhead;
    }
  }
  return bytes;
}

// How much address space a 32-bit process can still reserve, and its largest
// piece: reserves ever smaller pieces until none is left, then gives them back.
void ReservableAddressSpace(double& total, double& largest) {
  std::vector<void*> reserved;
  reserved.reserve(4096);
  total = largest = 0;
  for (size_t size = size_t(1) << 30; size >= (64 << 10); size /= 2) {
    while (reserved.size() < reserved.capacity()) {
      void* piece = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
      if (piece == nullptr) break;
      reserved.push_back(piece);
      total += size;
      if (size > largest) largest = size;
    }
  }
  for (void* piece : reserved) VirtualFree(piece, 0, MEM_RELEASE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrel_table_memory FILE\n");
    return 2;
  }
  const std::filesystem::path file = argv[1];
  // A 64-bit address space is too large to reserve piece by piece.
  double reservable = 0, largest = 0;
  if (sizeof(void*) == 4) ReservableAddressSpace(reservable, largest);

  ZCSVTable table;
  const double heapBefore = HeapBytes();
  if (!table.Load(file.wstring().c_str())) {
    std::fprintf(stderr, "tavrel_table_memory: cannot load %s\n", argv[1]);
    return 1;
  }
  const double loaded = HeapBytes() - heapBefore;
  const uint32_t rows = table.MaxRows();
  const uint32_t columns = table.MaxColumns();
  table.Init(rows, 0);
  const double withoutCells = HeapBytes() - heapBefore;
  table.Init(rows, columns);
  const double emptyCells = HeapBytes() - heapBefore;

  const double cells = double(rows) * columns;
  std::printf(
      "{\"file_bytes\": %.0f, \"rows\": %u, \"columns\": %u, \"reservable_mb\": %.1f, \"largest_piece_mb\": "
      "%.1f, "
      "\"heap_per_row\": %.1f, \"heap_per_cell\": %.2f, \"heap_per_file_byte\": %.2f, \"row_without_cells\": "
      "%.1f, "
      "\"empty_cell\": %.2f, \"text_per_cell\": %.2f}\n",
      double(std::filesystem::file_size(file)), rows, columns, reservable / 1048576, largest / 1048576,
      loaded / rows, loaded / cells, loaded / std::filesystem::file_size(file), withoutCells / rows,
      (emptyCells - withoutCells) / cells, (loaded - emptyCells) / cells);
  return 0;
}
