/*
 * Checks that the logging library hands messages to a sink only between Initialize and Shutdown,
 * and that with no sink each message reaches stderr as one UTF-8 line of file, line, level name,
 * number and text. The expected lines show that trailing line breaks are dropped, that an inner
 * line feed is written as a backslash and n, that unpaired surrogates are replaced, and that an
 * unknown level is named "level".
 */
#include <Tallis/Logging.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/TestText.h"

namespace {

// A sink that ignores the message and adds one to the int that `context` points to.
void CountCall(void* context, const char*, uint32_t, uint32_t, Logging::ZLevel, const ZChar*) {
  ++*static_cast<int*>(context);
}

TEST(TallisTest, LogsOnlyBetweenInitializeAndShutdown) {
  int calls = 0;
  EXPECT_FALSE(Logging::LoggingIsInitialized());
  // Logged before Initialize, so no sink may see it; `calls` must stay 0 here.
  Logging::Log("f", 1, 2, Logging::kError, TAVREL_TEXT("before"));
  Logging::Initialize(CountCall, &calls);
  EXPECT_TRUE(Logging::LoggingIsInitialized());
  Logging::Log("f", 1, 2, Logging::kError, TAVREL_TEXT("during"));
  Logging::Shutdown();
  EXPECT_FALSE(Logging::LoggingIsInitialized());
  // Logged after Shutdown and dropped, so only "during" is counted and `calls` ends at 1.
  Logging::Log("f", 1, 2, Logging::kError, TAVREL_TEXT("after"));
  EXPECT_EQ(calls, 1);
}

TEST(TallisTest, NullSinkWritesOneUtf8LinePerMessage) {
  const struct {
    Logging::ZLevel level;
    ZText text;
    std::string expected;
  } cases[] = {
      {Logging::kError, TAVREL_TEXT("RegEx error: x\n"), "T.cpp:222: error 256: RegEx error: x\n"},
      {Logging::kError, TAVREL_TEXT("\n"), "T.cpp:222: error 256: \n"},
      {Logging::kWarning, TAVREL_TEXT("a\nb\r\n\n"), "T.cpp:222: warning 256: a\\nb\n"},
      {Logging::kInfo,
       {0x0063, 0x00E9, 0x20AC, 0xD83D, 0xDE00},
       "T.cpp:222: info 256: c\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n"},
      {Logging::kDebug,
       {0xD83D, 0x0041, 0xDE00},
       "T.cpp:222: debug 256: \xEF\xBF\xBD"
       "A\xEF\xBF\xBD\n"},
      {static_cast<Logging::ZLevel>(9), TAVREL_TEXT("x"), "T.cpp:222: level 256: x\n"},
  };
  // A null sink makes Log write to stderr, which each case captures.
  Logging::Initialize(nullptr, nullptr);
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    Logging::Log("T.cpp", 222, 256, c.level, c.text.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
  }
  Logging::Shutdown();
}

}  // namespace
