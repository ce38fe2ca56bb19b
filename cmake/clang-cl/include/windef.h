// Stands in for the Windows SDK's windef.h over Wine's, which makes `inline`
// a macro for Microsoft's compiler; C++ has the keyword, and Microsoft's
// standard library refuses to see it redefined.

#pragma once

#include_next <windef.h>

#ifdef __cplusplus
#undef inline
#endif
