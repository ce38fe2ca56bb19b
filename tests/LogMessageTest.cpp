/*
 * Tests LogMessage, which takes a heap-allocated message stream, sends its text with one line feed
 * appended to the logging sink along with the file, line, code and level it was given, and then
 * deletes the stream. The fixture installs NLogRecords::Collect into records_ before each test, so
 * each call that reaches a sink adds exactly one Record. Tests that log more than once either
 * clear records_ per case or count all records at the end.
 */
#include "Tavrel/LogMessage.h"

#include <Tallis/Logging.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Util/TextConv.h"
#include "tests/LogRecords.h"
#include "tests/TestText.h"

namespace {

using NLogRecords::Collect;
using NLogRecords::Record;
using NTestText::Hex;

// A message stream that counts its own destruction.
class CountedStream : public ZMessageStream {
 public:
  // The counter must outlive the stream; the destructor bumps it so a test can count how many
  // streams LogMessage deleted.
  explicit CountedStream(int* destroyed) : destroyed_(destroyed) {}
  ~CountedStream() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

// Each test starts with a sink appending to records_, and TearDown shuts logging down afterwards.
class LogMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { Logging::Initialize(Collect, &records_); }
  void TearDown() override { Logging::Shutdown(); }

  std::vector<Record> records_;
};

TEST_F(LogMessageTest, SendsTheTextWithOneLineFeedAppended) {
  const struct {
    ZText message;
    ZText expected;
  } cases[] = {
      {TAVREL_TEXT(""), TAVREL_TEXT("\n")},
      {TAVREL_TEXT("RegEx error: x"), TAVREL_TEXT("RegEx error: x\n")},
      {TAVREL_TEXT("ends in a line feed\n"), TAVREL_TEXT("ends in a line feed\n\n")},
      {TAVREL_TEXT("\n"), TAVREL_TEXT("\n\n")},
      {TAVREL_TEXT("a\r\nb"), TAVREL_TEXT("a\r\nb\n")},
      {{0x00E9, 0xD83D, 0xDE00, 0x0000, 0x0041}, {0x00E9, 0xD83D, 0xDE00, 0x000A}},
  };
  // The last case shows the text is taken up to its first NUL: the 0x0041 after it is dropped,
  // while the surrogate pair before it passes through unchanged.
  for (const auto& c : cases) {
    records_.clear();
    // LogMessage takes ownership, so each case allocates a fresh stream and never deletes it
    // itself.
    auto* message = new ZMessageStream;
    *message << c.message.c_str();
    LogMessage(message, "Tavrel/BlockLoader.cpp", 222, 256, Logging::kError);
    ASSERT_EQ(records_.size(), 1u) << Hex(c.message);
    // Comparing hex forms makes differences in line feeds, carriage returns or surrogates readable
    // in the failure message.
    EXPECT_EQ(Hex(records_[0].text), Hex(c.expected)) << Hex(c.message);
  }
}

TEST_F(LogMessageTest, PassesFileLineCodeAndLevelUnchanged) {
  const char* file = "Tavrel/Tok\xC3\xA9nizer.cpp";
  LogMessage(new ZMessageStream, file, 222, 256, Logging::kError);
  // The largest line number and a zero code check that both reach the sink without narrowing or
  // substitution.
  LogMessage(new ZMessageStream, file, 0xFFFFFFFF, 0, Logging::kDebug);
  ASSERT_EQ(records_.size(), 2u);
  // The sink receives the caller's own pointer, not just an equal string.
  EXPECT_EQ(records_[0].filePointer, file);
  EXPECT_EQ(records_[0].file, file);
  EXPECT_EQ(records_[0].line, 222u);
  EXPECT_EQ(records_[0].code, 256u);
  EXPECT_EQ(records_[0].level, Logging::kError);
  EXPECT_EQ(records_[1].line, 0xFFFFFFFFu);
  EXPECT_EQ(records_[1].code, 0u);
  EXPECT_EQ(records_[1].level, Logging::kDebug);
}

TEST_F(LogMessageTest, TakesConvertedTextInserted) {
  auto* message = new ZMessageStream;
  *message << TAVREL_TEXT("RegEx error: ") << ANSIToWide("caf\xE9 failed");
  LogMessage(message, "Tavrel", 222, 256, Logging::kError);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(Hex(records_[0].text),
            Hex(ZText(TAVREL_TEXT("RegEx error: caf")) + ZChar(0xE9) + TAVREL_TEXT(" failed\n")));
}

TEST_F(LogMessageTest, EndsTheTextEvenAfterAFailedInsertion) {
  auto* message = new ZMessageStream;
  const ZChar* none = nullptr;
  *message << TAVREL_TEXT("RegEx error: ") << none;
  // Inserting a null pointer adds nothing, yet the line feed is still appended.
  LogMessage(message, "Tavrel", 222, 256, Logging::kError);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(Hex(records_[0].text), Hex(TAVREL_TEXT("RegEx error: \n")));
}

TEST_F(LogMessageTest, ReleasesTheMessageWhetherLoggedOrNot) {
  int destroyed = 0;
  LogMessage(new CountedStream(&destroyed), "Tavrel", 222, 256, Logging::kError);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(records_.size(), 1u);

  // With logging shut down there is no sink: the stream must still be deleted, and records_ stays
  // at one.
  Logging::Shutdown();
  auto* message = new CountedStream(&destroyed);
  *message << TAVREL_TEXT("dropped");
  LogMessage(message, "Tavrel", 222, 256, Logging::kError);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(records_.size(), 1u);
}

TEST_F(LogMessageTest, NullMessageIsIgnored) {
  LogMessage(nullptr, "Tavrel", 222, 256, Logging::kError);
  EXPECT_TRUE(records_.empty());
}

}  // namespace
