// Cell storage, rows and columns, the separator, copying and the factory.

#include <Tavrel/Tavrel.h>

#include <utility>

#include "Tavrel/Separator.h"

namespace {

// What Get returns outside the table; shared by every table, never written.
const ZChar kEmptyText[] = {0};

}  // namespace

ZCSVTable::ZCSVTable() : mSeparator(TAVREL_TEXT(';')) {}

ZCSVTable::ZCSVTable(uint32_t rows, uint32_t columns) : ZCSVTable() { Init(rows, columns); }

ZCSVTable::ZCSVTable(const ZCSVTable& source) : mSeparator(source.mSeparator) {
  mRows.reserve(source.mRows.size());
  for (const auto& row : source.mRows) mRows.push_back(std::make_unique<Row>(*row));
}

ZCSVTable& ZCSVTable::operator=(const ZCSVTable& source) {
  if (this != &source) {
    // Copy first, so a failed copy leaves this table as it was.
    ZCSVTable copy(source);
    mRows.swap(copy.mRows);
    mSeparator = copy.mSeparator;
  }
  return *this;
}

ZCSVTable::~ZCSVTable() = default;

void ZCSVTable::Init(uint32_t rows, uint32_t columns) {
  if (!mRows.empty()) Clear();
  for (uint32_t i = 0; i < rows; ++i) _Reserve(columns);
}

void ZCSVTable::Clear() { mRows.clear(); }

void ZCSVTable::_Reserve(uint32_t columns) {
  // Sized at construction: the row's block of cells is allocated once.
  mRows.push_back(std::make_unique<Row>(columns));
}

void ZCSVTable::AddRow() { _Reserve(MaxColumns()); }

void ZCSVTable::AddColumn() {
  size_t widened = 0;
  try {
    for (auto& row : mRows) {
      row->emplace_back();
      ++widened;
    }
  } catch (...) {
    // Every row must keep the same length: take back the cells already added.
    for (size_t i = 0; i < widened; ++i) mRows[i]->pop_back();
    throw;
  }
}

const ZChar* ZCSVTable::Get(uint32_t row, uint32_t column) {
  if (row >= MaxRows() || column >= MaxColumns()) return kEmptyText;
  return (*mRows[row])[column].c_str();
}

bool ZCSVTable::Set(uint32_t row, uint32_t column, const ZChar* text) {
  if (text == nullptr || row >= mRows.size() || column >= mRows.front()->size()) return false;
  // assign copes with `text` pointing into the cell itself.
  (*mRows[row])[column].assign(text);
  return true;
}

bool ZCSVTable::IsEmpty() { return mRows.empty(); }

uint32_t ZCSVTable::MaxRows() { return static_cast<uint32_t>(mRows.size()); }

uint32_t ZCSVTable::MaxColumns() { return mRows.empty() ? 0 : static_cast<uint32_t>(mRows.front()->size()); }

ZChar ZCSVTable::GetSeparator(int32_t id) { return NSeparator::ForId(id); }

void ZCSVTable::SetSeparator(int32_t id) { mSeparator = GetSeparator(id); }

int32_t ZCSVTable::GetSeparatorID() { return NSeparator::IdOf(mSeparator); }

ZCSVTable* CreateCSVTableObject() { return new ZCSVTable(); }
