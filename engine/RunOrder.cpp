#include "engine/RunOrder.h"

#include <unordered_map>
#include <unordered_set>

#include "base/NameFolding.h"
#include "fs/DirectoryPath.h"

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Short, so that it fits wherever the plan's own names fit, and with a
// prefix the counter of a plan is unlikely to produce.
class TemporaryNames {
public:
    TemporaryNames(FileSystem& fs, const std::wstring& prefix, const std::unordered_set<std::wstring>& planNames)
        : fs_(fs), prefix_(prefix), planNames_(planNames) {}

    // Empty when no free name fits.
    std::wstring Next() {
        for (int tries = 0; tries < 1000; ++tries) {
            std::wstring name = L"~tlx" + std::to_wstring(++counter_) + L".tmp";
            const std::wstring path = prefix_ + name;
            if (!FitsPath(path.size())) return {};
            std::uint32_t attributes = 0;
            if (planNames_.contains(FoldName(name)) || fs_.GetAttributes(path.c_str(), attributes)) continue;
            return name;
        }
        return {};
    }

private:
    FileSystem& fs_;
    const std::wstring& prefix_;
    const std::unordered_set<std::wstring>& planNames_;
    unsigned long counter_ = 0;
};

}  // namespace

RunOrder OrderRun(const Plan& plan, FileSystem& fs) {
    RunOrder order;
    const std::size_t n = plan.pairs.size();
    order.steps.reserve(n);
    if (plan.copyFiles || plan.removeCopies || !SameFolder(fs, plan.sourceDirectory, plan.targetDirectory)) {
        for (std::size_t i = 0; i < n; ++i) order.steps.push_back({plan.pairs[i].oldName, plan.pairs[i].newName, i});
        return order;
    }

    // holder[i]: the pair whose old name pair i takes. New names are unique
    // after the preflight, so every pair is held by at most one other: the
    // pairs form simple chains and cycles.
    std::unordered_map<std::wstring, std::size_t> byOldName;
    std::unordered_set<std::wstring> planNames;
    byOldName.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::wstring folded = FoldName(plan.pairs[i].oldName);
        planNames.insert(folded);
        byOldName.emplace(std::move(folded), i);
        planNames.insert(FoldName(plan.pairs[i].newName));
    }
    std::vector<std::size_t> holder(n, kNone);
    std::vector<bool> held(n, false);
    std::vector<bool> placed(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const PlannedPair& pair = plan.pairs[i];
        if (pair.oldName == pair.newName) {
            placed[i] = true;
            continue;
        }
        const auto it = byOldName.find(FoldName(pair.newName));
        if (it == byOldName.end()) continue;
        holder[i] = it->second;
        held[it->second] = true;
    }

    auto step = [&](std::size_t i, const std::wstring& from, const std::wstring& to) {
        order.steps.push_back({from, to, i});
        placed[i] = true;
    };
    // A chain starts at a pair no other pair waits for; it runs from its
    // far end back, each file leaving the name the one before it takes.
    std::vector<std::size_t> chain;
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start] || held[start]) continue;
        chain.clear();
        // The bound only matters for a plan that skipped the preflight.
        for (std::size_t i = start; i != kNone && !placed[i] && chain.size() < n; i = holder[i]) chain.push_back(i);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) step(*it, plan.pairs[*it].oldName, plan.pairs[*it].newName);
    }

    // What is left are cycles: park the first file, run the rest backwards,
    // then bring the parked file to its name.
    const std::wstring prefix = DirectoryPrefix(plan.sourceDirectory);
    TemporaryNames temporary(fs, prefix, planNames);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start]) continue;
        const std::wstring parked = temporary.Next();
        if (parked.empty()) {
            order.ok = false;
            order.failedPair = start;
            return order;
        }
        chain.clear();
        for (std::size_t i = holder[start]; i != start && i != kNone && chain.size() < n; i = holder[i]) chain.push_back(i);
        step(start, plan.pairs[start].oldName, parked);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) step(*it, plan.pairs[*it].oldName, plan.pairs[*it].newName);
        order.steps.push_back({parked, plan.pairs[start].newName, start});
    }
    return order;
}
