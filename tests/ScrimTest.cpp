/*
 * Checks the scratch wide-character buffer that GetTextConvBuffers lends: it is at least as large
 * as asked, is reused while its capacity suffices, grows past it, shrinks when a small request
 * follows a huge one, and is separate for each thread.
 */
#include <Scrim/Buffers.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ScrimTest, LendsAWritableBufferOfAtLeastTheSizeAsked) {
  NBuffers::IBuffers& buffers = NBuffers::GetTextConvBuffers();
  // The counts rise and then fall to 10, so a request below the current capacity must also be
  // served.
  for (int32_t count : {0, 1, 300, 5000, 10}) {
    ZChar* buffer = buffers.GetWideCharBuffer(count);
    ASSERT_NE(buffer, nullptr) << count;
    EXPECT_GE(buffers.GetWideCharCapacity(), count);
    // The sanitizer sees a write past what was lent.
    for (int32_t i = 0; i < count; ++i) buffer[i] = ZChar(i);
  }
  // A negative count is refused with null.
  EXPECT_EQ(buffers.GetWideCharBuffer(-1), nullptr);
}

TEST(ScrimTest, ReusesTheBufferUntilALargerOneIsNeeded) {
  NBuffers::IBuffers& buffers = NBuffers::GetTextConvBuffers();
  ZChar* first = buffers.GetWideCharBuffer(1);
  const int32_t capacity = buffers.GetWideCharCapacity();
  // Asking for exactly the current capacity must hand back the same buffer; one unit more forces a
  // larger one.
  EXPECT_EQ(buffers.GetWideCharBuffer(capacity), first);
  buffers.GetWideCharBuffer(capacity + 1);
  EXPECT_GT(buffers.GetWideCharCapacity(), capacity);
}

TEST(ScrimTest, GivesBackALargeBufferForASmallRequest) {
  NBuffers::IBuffers& buffers = NBuffers::GetTextConvBuffers();
  buffers.GetWideCharBuffer(8 << 20);
  ASSERT_GE(buffers.GetWideCharCapacity(), 8 << 20);
  // A request that still needs a good part of it keeps the buffer.
  buffers.GetWideCharBuffer(3 << 20);
  EXPECT_GE(buffers.GetWideCharCapacity(), 8 << 20);
  // After 8 << 20 and 3 << 20, a request for 100 must release the large buffer and leave under 1
  // << 20; writing unit 99 then shows that all 100 were lent.
  ZChar* small = buffers.GetWideCharBuffer(100);
  EXPECT_LT(buffers.GetWideCharCapacity(), 1 << 20);
  small[99] = 1;
}

TEST(ScrimTest, EachThreadHasABufferOfItsOwn) {
  NBuffers::IBuffers& buffers = NBuffers::GetTextConvBuffers();
  ZChar* mine = buffers.GetWideCharBuffer(16);
  ZChar* theirs = nullptr;
  int32_t theirCapacityBefore = -1;
  std::thread([&] {
    theirCapacityBefore = buffers.GetWideCharCapacity();
    theirs = buffers.GetWideCharBuffer(16);
    theirs[15] = 1;
  }).join();
  // A fresh thread starts at capacity 0 and gets its own buffer, and the main thread's buffer
  // stays where it was.
  EXPECT_EQ(theirCapacityBefore, 0);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(buffers.GetWideCharBuffer(16), mine);
}

}  // namespace
