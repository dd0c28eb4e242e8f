#pragma once
// Checks made before a library file is handed to the platform's loader, and the size of an
// exported data symbol. A loader maps a file's segments as its headers describe them: a file
// cut short faults when a missing page is touched, and opening a FIFO waits for a writer.

#include <string>

#include "eqxcore/export.h"

namespace eqx {

// True when `path` names a regular file whose headers fit in it (for an ELF file: every
// program header and every loaded segment lies inside the file). Otherwise false with the
// reason; nothing but a regular file is ever opened.
EQX_API bool checkLibraryFile(const std::string& path, std::string& error);

// Checks the file `path` names and hands exactly that file to the platform's loader. A bare
// file name means the file in the working folder, as it does for the check: the loader would
// otherwise look for the name along its own search path and could load another file, or one
// it had loaded already. The handle, or null with the reason (the check's, or the loader's
// message, which names the file).
EQX_API void* openCheckedLibrary(const std::string& path, std::string& error);

// The size in bytes of the exported data symbol at `address`, or -1 when the platform cannot
// tell.
EQX_API long long exportedSymbolSize(const void* address);

}  // namespace eqx
