/*
 * Reads a setup file within the size limit and passes its bytes to ParseSetup, keeping platform
 * errors apart from damage in the content.
 */
#include "settings/SetupFile_win.h"

#include "fs/WholeFile_win.h"

SetupFileRead ReadSetupFile(const std::wstring& path, SettingValues& values) {
    SetupFileRead read;
    std::string bytes;
    DWORD error = 0;
    switch (ReadWholeFile(path, kSetupMaxBytes, bytes, error)) {
        // A failure without a code still needs a nonzero error to show.
        case WholeFileRead::failed: read.error = error ? error : ERROR_READ_FAULT; return read;
        case WholeFileRead::tooLarge: read.setup.damage = SetupDamage::notASetup; return read;
        case WholeFileRead::ok: break;
    }
    read.setup = ParseSetup(bytes, values);
    return read;
}
