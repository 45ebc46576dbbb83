#pragma once
#include "fs/FileSystem.h"

// The program's one file-system implementation over Win32.
FileSystem& PlatformFileSystem();
