#pragma once
#include "settings/RegistryBackend.h"

// The program's one key store: the registry under HKEY_CURRENT_USER.
RegistryBackend& PlatformRegistry();
