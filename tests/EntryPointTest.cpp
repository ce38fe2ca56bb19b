// Built with the entry point and text conversion alone, as the shared library
// is: conversion must work before anything else has run.

#include <gtest/gtest.h>

#include <string>

#include "Util/TextConv.h"

namespace {

TEST(EntryPointTest, ProviderIsSetAtLoad) {
  // Without a provider the conversion would raise its report and abort.
  EXPECT_TRUE(ANSIToWString("caf\xE9") == TAVREL_TEXT("caf\u00E9"));
  EXPECT_NE(ANSIToWide("x"), nullptr);
}

}  // namespace
