// Built with the entry point and text conversion alone, as the shared library
// is: conversion must work before anything else has run.

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <Tavrel/Tavrel.h>

#include <filesystem>
#include <fstream>
#else
#include "Util/TextConv.h"
#endif

namespace {

#if defined(_WIN32)
// DllMain runs for a DLL only, so this test goes through Tavrel.dll: loading a
// Windows-1252 file converts its text.
TEST(EntryPointTest, ProviderIsSetAtLoad) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tavrel-entry-point.csv";
  std::ofstream(file, std::ios::binary) << "caf\xE9";
  ZCSVTable table;
  EXPECT_TRUE(table.Load(file.wstring().c_str()));
  EXPECT_TRUE(std::wstring(table.Get(0, 0)) == L"caf\u00E9");
  std::filesystem::remove(file);
}
#else
TEST(EntryPointTest, ProviderIsSetAtLoad) {
  // Without a provider the conversion would raise its report and abort.
  EXPECT_TRUE(ANSIToWString("caf\xE9") == TAVREL_TEXT("caf\u00E9"));
  EXPECT_NE(ANSIToWide("x"), nullptr);
}
#endif

}  // namespace
