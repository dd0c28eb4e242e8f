#pragma once
// Checks made before a library file is handed to the platform's loader, and the size of an
// exported data symbol. A loader maps a file's segments as its headers describe them: a file
// cut short faults when a missing page is touched, and opening a FIFO waits for a writer.

#include <string>

#include "eqxcore/export.h"

namespace eqx {

// True when `path` names a regular file whose headers fit in it (for an ELF file: every
// program header, every loaded segment, and the section headers and every section they
// describe lie inside the file). Otherwise false with the reason; nothing but a regular file is
// ever opened.
EQX_API bool checkLibraryFile(const std::string& path, std::string& error);

// Opens the file `path` names once, checks it through that descriptor and hands the platform's
// loader that very file, so a path replaced meanwhile (renamed over, a symbolic link swapped)
// gives the library that was checked or a refusal, never a file the check did not see. A bare
// file name means the file in the working folder, as it does for the check: the loader would
// otherwise look for the name along its own search path and could load another file, or one
// it had loaded already. The handle, or null with the reason (the check's, or the loader's
// message, which names the file). `descriptor`, when given, receives a descriptor of the loaded
// file that stays open for the life of the process (-1 where the platform has none), so that
// what the loader does not give (the exported names) is read from the same file.
EQX_API void* openCheckedLibrary(const std::string& path, std::string& error, int* descriptor = nullptr);

// The size in bytes of the exported data symbol at `address`, or -1 when the platform cannot
// tell.
EQX_API long long exportedSymbolSize(const void* address);

}  // namespace eqx
