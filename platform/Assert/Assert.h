// The assertion report: how the library reports a broken precondition.
// On Windows it is the C runtime's _wassert; elsewhere a report on standard
// error followed by abort(). Tests may install a handler that returns.

#ifndef TAVREL_PLATFORM_ASSERT_ASSERT_H_
#define TAVREL_PLATFORM_ASSERT_ASSERT_H_

namespace NAssert {

// Receives the expression text, the source file and the line of a report.
using Handler = void (*)(const wchar_t* expression, const wchar_t* file, unsigned line);

// Reports a failed assertion through the installed handler, or by default
// writes "Assertion failed: <expression>, file <file>, line <line>" to
// standard error and aborts (the C runtime's report on Windows).
void Report(const wchar_t* expression, const wchar_t* file, unsigned line);

// Installs `handler` in place of the default report (null restores it) and
// returns the one installed before.
Handler SetHandler(Handler handler);

}  // namespace NAssert

#define TAVREL_WIDE_(literal) L##literal
#define TAVREL_WIDE(literal) TAVREL_WIDE_(literal)

// Reports `expression` (its text, not its value) as failed at `line` of the
// current source file. Callers pass the line their reports are known by.
#define TAVREL_REPORT(expression, line) \
  ::NAssert::Report(TAVREL_WIDE(#expression), TAVREL_WIDE(__FILE__), line)

#endif  // TAVREL_PLATFORM_ASSERT_ASSERT_H_
