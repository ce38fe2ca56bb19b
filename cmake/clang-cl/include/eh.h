// Stands in for the runtime's eh.h over Wine's, adding _get_terminate and
// _get_unexpected, which Microsoft's standard library calls for
// std::get_terminate and std::get_unexpected and Wine's header leaves out
// (ucrtbase.dll exports them).

#pragma once

#include_next <eh.h>

#ifdef __cplusplus
extern "C" {
#endif

_ACRTIMP terminate_handler __cdecl _get_terminate(void);
_ACRTIMP unexpected_handler __cdecl _get_unexpected(void);

#ifdef __cplusplus
}
#endif
