#pragma once
// tlx, the command line over the dialog's engine: the same plan, checked
// as a whole, the same journal and history, the same run lock.
#include <windows.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "fs/FileSystem.h"
#include "settings/RegistryBackend.h"

// Exit codes, which scripts rely on.
enum TlxExit : int {
    kTlxDone = 0,
    kTlxBadArgument = 1,  // a bad argument or setup; nothing was done
    kTlxRefused = 2,      // the plan was refused; nothing was touched
    kTlxPartWay = 3,      // a run or undo stopped or failed part way; its journal is kept
    kTlxBusy = 4,         // another run or undo holds the run lock
};

// Where tlx writes: text goes out as UTF-8 without a byte-order mark.
class TlxOutput {
public:
    virtual void Write(std::string_view utf8) = 0;
    void Write(std::wstring_view text);
    virtual void Flush() {}

protected:
    ~TlxOutput() = default;
};

// What tlx works with; the program hands it the platform's, a test its own.
struct TlxContext {
    FileSystem& fs;
    RegistryBackend& registry;
    std::wstring journalFolder;
    TlxOutput& out;
    TlxOutput& err;
    // Set by Ctrl+C or Ctrl+Break: the run stops after its current file.
    std::atomic<bool>& stop;
    // Progress as one line on stderr, for a console.
    bool showProgress = false;
};

// The arguments after the program's name; returns the exit code.
int RunTlx(const std::vector<std::wstring>& arguments, TlxContext& context);
