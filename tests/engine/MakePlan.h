#pragma once
// A plan made by hand, as a test needs it, without a listing.

#include <string>
#include <utility>
#include <vector>

#include "engine/Plan.h"

inline Plan MakePlan(const std::wstring& source, const std::wstring& target, bool copy, std::vector<PlannedPair> pairs) {
    Plan plan;
    plan.sourceDirectory = source;
    plan.targetDirectory = target;
    plan.copyFiles = copy;
    plan.pairs = std::move(pairs);
    return plan;
}
