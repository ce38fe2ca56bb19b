// Stands in for the Windows SDK's sal.h over Wine's: the source annotations
// that Microsoft's standard library uses and Wine's header leaves out. Outside
// Microsoft's code analysis every annotation is empty.

#pragma once

#include_next <sal.h>

#define _Analysis_assume_(expression)
#define _Field_z_
#define _Guarded_by_(lock)
#define _Inout_bytecount_(size)
#define _Pre_satisfies_(condition)
