#include <eventtoken.h>  // The SDK's header asks for this name; mingw-w64 spells it in lower case.
